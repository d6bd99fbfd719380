// The 3D model with no window: transform chains, the camera's projection both ways, ray
// casts through screen points against boxes and meshes, the builders' faces, materials, the
// character rig under its Animator, and the redraw rule for 3D objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Physics.h"
#include "platform/engine/TestHost.h"

namespace tp::engine::test {
namespace {

// Each axis is checked on its own, so a failure names the one that is off. The tolerance is
// absolute, not relative, which suits the small coordinates used here. A failure is reported at
// these lines and not at the caller, so loops that call this add a SCOPED_TRACE to tell which case
// failed.
void ExpectNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Each test gets a fresh host, since gtest builds a new fixture for every test. The helpers don't
// step the host, so the ray tests query boxes and cameras that no frame has run over: physics has
// to see an object as it stands at the call, not as it was at the last frame.
class Scene3dTest : public ::testing::Test {
protected:
    // The main camera at the origin looking along +z.
    Camera& MakeCamera(Vec3 at = {}, Quat turn = {}) {
        GameObject* o = GameObject::Create("cam");
        // The redraw test gets at this camera through Camera::main() and not through the returned
        // reference.
        o->SetTag("MainCamera");
        o->transform.SetLocalPosition(at);
        o->transform.SetLocalRotation(turn);
        return o->AddComponent<Camera>();
    }
    // One string serves as both name and tag, so a test can tell which box was hit from hit.tag()
    // alone. The size is the full edge length: a unit box at z = 5 has its front face at 4.5.
    GameObject* MakeBox(const std::string& tag, Vec3 at, Vec3 size = {1, 1, 1}) {
        GameObject* o = GameObject::Create(tag);
        o->SetTag(tag);
        o->transform.SetLocalPosition(at);
        auto& box = o->AddComponent<BoxCollider>();
        box.size = size;
        return o;
    }
    TestHost host;
};

// The grandchild has no offset of its own, so it must land exactly where the child does. That
// makes it a check that a change at the top reaches two levels down.
TEST_F(Scene3dTest, ChildrenFollowTheirParentsRotationScaleAndPlace) {
    struct Case {
        const char* what;
        Vec3 parentAt;
        Quat parentTurn;
        Vec3 parentScale;
        Vec3 childAt;
        Vec3 world;
    };
    // The expected places follow from scale, then turn, then offset. In "scale before the turn"
    // the child's (0, 0, 1) is doubled to (0, 0, 2), the yaw of 90 turns it to (2, 0, 0), and the
    // parent's (1, 0, 0) makes it (3, 0, 0).
    const Case cases[] = {
        {"plain offset", {1, 2, 3}, {}, {1, 1, 1}, {0, 0, 1}, {1, 2, 4}},
        {"yaw 90 turns +z to +x",
         {1, 0, 0},
         Quat::AxisAngle({0, 1, 0}, 90),
         {1, 1, 1},
         {0, 0, 1},
         {2, 0, 0}},
        {"scale before the turn",
         {1, 0, 0},
         Quat::AxisAngle({0, 1, 0}, 90),
         {2, 2, 2},
         {0, 0, 1},
         {3, 0, 0}},
        {"non-uniform scale", {}, {}, {1, 3, 1}, {1, 1, 1}, {1, 3, 1}},
        {"pitch 90 turns +z to -y",
         {},
         Quat::AxisAngle({1, 0, 0}, 90),
         {1, 1, 1},
         {0, 0, 2},
         {0, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", parent);
        GameObject* grandchild = GameObject::Create("grandchild", child);
        child->transform.SetLocalPosition(c.childAt);
        // Asked once before the parent moves: the cached matrices must not go stale.
        (void)grandchild->transform.position();
        // Place, turn and scale are set one after the other with no read between them, and each
        // belongs to the parent, while the matrices that must be renewed belong to its
        // descendants.
        parent->transform.SetLocalPosition(c.parentAt);
        parent->transform.SetLocalRotation(c.parentTurn);
        parent->transform.SetLocalScale(c.parentScale);
        ExpectNear(child->transform.position(), c.world);
        ExpectNear(grandchild->transform.position(), c.world);
        // And back: a world point set through the chain lands there.
        grandchild->transform.SetPosition({5, -1, 2});
        // The setter has to undo the whole chain, scale included. In the non-uniform case the
        // child is at (1, 3, 1), so reaching (5, -1, 2) takes a local offset of (4, -4/3, 1): the
        // y difference of -4 is divided by the parent's 3.
        ExpectNear(grandchild->transform.position(), {5, -1, 2});
        // This uses the child and not the grandchild, so it also shows that setting a world place
        // on the grandchild left its parent where it was.
        ExpectNear(parent->transform.InverseTransformPoint(child->transform.position()), c.childAt);
    }
}

TEST_F(Scene3dTest, ReparentingKeepsTheLocalPlaceAndMovesInTheWorld) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform.SetLocalPosition({10, 0, 0});
    b->transform.SetLocalRotation(Quat::AxisAngle({0, 1, 0}, 180));
    GameObject* c = GameObject::Create("c", a);
    c->transform.SetLocalPosition({0, 0, 1});
    // Besides checking the start, this read makes the world place under the old parent known
    // before the move, so a stale value would show up after SetParent.
    ExpectNear(c->transform.position(), {0, 0, 1});
    c->SetParent(b);
    // The local (0, 0, 1) is kept and seen through the new parent: the half turn makes it (0, 0,
    // -1), and the offset of 10 in x gives (10, 0, -1).
    ExpectNear(c->transform.position(), {10, 0, -1});
    ExpectNear(c->transform.forward(), {0, 0, -1});
}

TEST_F(Scene3dTest, LookAtPointsForwardAtTheTarget) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is rolled, so LookAt can't simply store the world rotation as the local one: it
    // must take the parent's turn out first, or forward would be off by 35 degrees of roll.
    parent->transform.SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 35));
    GameObject* o = GameObject::Create("o", parent);
    o->transform.SetPosition({1, 1, 1});
    // Seen from (1, 1, 1) the targets lie sideways, straight back, straight up and at a slant.
    // Straight up is the edge case, because forward is then parallel to the world's up axis and
    // can't be crossed with it to find a right axis. None of them is the object's own place, which
    // would give no direction.
    for (Vec3 target : {Vec3{4, 5, 1}, Vec3{1, 1, -7}, Vec3{1, 9, 1}, Vec3{-2, 0, 3}}) {
        o->transform.LookAt(target);
        ExpectNear(o->transform.forward(), Normalized(target - Vec3{1, 1, 1}));
    }
}

TEST_F(Scene3dTest, ScreenPointsAndRaysRoundTrip) {
    // A camera that is moved and turned about all three axes, with an off-centre viewport, keeps
    // errors from cancelling out. With the camera at the origin and a full view, a forgotten
    // offset or a swapped rotation could still pass.
    Camera& cam = MakeCamera({2, 3, -4}, Quat::Euler({20, -30, 5}));
    cam.viewportX = 0.25f;
    cam.viewportY = 0.1f;
    cam.viewportW = 0.5f;
    cam.viewportH = 0.6f;
    cam.fieldOfView = 50;
    const ScreenProjection p = cam.projection();
    // The fractions run over the view's rectangle, with 0 and 1 on its very edges, so the pixel
    // points are measured from the viewport's corner and not from the canvas corner.
    for (float fx : {0.0f, 0.3f, 0.5f, 1.0f})
        for (float fy : {0.0f, 0.5f, 0.9f}) {
            const float x = p.x + fx * p.w, y = p.y + fy * p.h;
            const Ray r = cam.ScreenPointToRay(x, y);
            EXPECT_NEAR(Length(r.direction), 1.0f, 1e-5f);
            // Every point along one ray must project back to the pixel it came from, whatever its
            // depth. The far point tests the divide by depth, where a small error in direction
            // grows with distance.
            for (float d : {0.5f, 7.0f, 60.0f}) {
                const Vec3 s = cam.WorldToScreenPoint(r.At(d));
                EXPECT_NEAR(s.x, x, 1e-2f) << fx << "," << fy << " at " << d;
                EXPECT_NEAR(s.y, y, 1e-2f) << fx << "," << fy << " at " << d;
                EXPECT_GT(s.z, 0);
            }
        }
    // The view's top edge is half the field of view up from the forward axis.
    const Ray top = cam.ScreenPointToRay(p.cx, p.y);
    // Both vectors have length one, so their dot product is the cosine of the angle between them.
    // The field of view of 50 is the full vertical angle, so the edge is at 25 degrees, about
    // 0.906.
    EXPECT_NEAR(Dot(top.direction, cam.gameObject().transform.forward()), std::cos(25 * kDegToRad),
                1e-4f);
    // The cosine is the same for 25 degrees up and 25 degrees down. This sign check shows that p.y
    // is the upper edge, so screen y grows downwards.
    EXPECT_GT(Dot(top.direction, cam.gameObject().transform.up()), 0);
    // Behind the camera: not on the screen.
    EXPECT_LE(cam.WorldToScreenPoint(cam.gameObject().transform.TransformPoint({0, 0, -3})).z, 0);
}

TEST_F(Scene3dTest, RaysThroughScreenPointsHitTheNearestBox) {
    Camera& cam = MakeCamera();
    MakeBox("far", {0, 0, 10}, {4, 4, 1});
    MakeBox("near", {0, 0, 5});
    MakeBox("right", {3, 0, 5});
    struct Case {
        float x, y;
        const char* tag;  // nullptr: no hit
        float distance;
    };
    // The focal length turns a slope into pixels: a point at (X, Y, Z) before this camera appears
    // focal * X / Z to the right of the centre and focal * Y / Z above it.
    const ScreenProjection p = cam.projection();
    // The second ray rises 0.12 per unit of depth. At the near box's front, z = 4.5, it is 0.54
    // high and clears the top at 0.5; at the far box's front, z = 9.5, it is 1.14 high and under
    // the top at 2. The last ray is 4.3 to the left by then, beyond the far box's side at 2.
    const Case cases[] = {
        {p.cx, p.cy, "near", 4.5f},                   // both boxes on the ray: the nearer one
        {p.cx, p.cy - p.focal * 0.12f, "far", 9.5f},  // over the near box, on the far one
        {p.cx + p.focal * 3 / 5.0f, p.cy, "right", 4.5f},
        {p.cx, 5, nullptr, 0},  // above everything
        {p.cx - p.focal * 0.45f, p.cy, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        RaycastHit hit;
        // No ray can give a negative distance, so this value shows whether a miss wrote to the
        // field.
        hit.distance = -7;
        const bool got = Physics::Raycast(cam, c.x, c.y, hit);
        if (!c.tag) {
            EXPECT_FALSE(got) << hit.tag();
            EXPECT_EQ(hit.gameObject, nullptr);
            EXPECT_EQ(hit.distance, -7);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.tag(), c.tag);
        // The ray starts on the near plane; the distance is from there.
        const float along = Dot(hit.point - cam.gameObject().transform.position(), {0, 0, 1});
        // Measured along the view axis, because hit.distance runs along the slanted ray. The right
        // box is hit at (2.7, 0, 4.5), about 5.25 from the camera in a straight line but 4.5 deep.
        EXPECT_NEAR(along, c.distance, 1e-3f);
    }
}

TEST_F(Scene3dTest, NearestWinsWhicheverWasMadeFirstAndHiddenOnesAreSkipped) {
    Camera& cam = MakeCamera();
    const ScreenProjection p = cam.projection();
    // The farther box is made first, so a ray cast that returned the first hit in creation order
    // would fail here.
    GameObject* back = MakeBox("pother2", {0, 0, 8});
    GameObject* front = MakeBox("pother1", {0, 0, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam, p.cx, p.cy, hit));
    EXPECT_EQ(hit.tag(), "pother1");
    front->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(cam, p.cx, p.cy, hit));
    EXPECT_EQ(hit.tag(), "pother2");
    // Hiding works at two levels: the front box went out with its whole object, while this one
    // loses only its collider and its object stays active.
    back->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(cam, p.cx, p.cy, hit));
    // Beyond the far plane is out of reach.
    cam.farClip = 10;
    // Enabled again before the cast, so that distance alone explains the miss: the box's front is
    // then at 19.5, past the far plane at 10.
    back->GetComponent<BoxCollider>()->SetEnabled(true);
    back->transform.SetLocalPosition({0, 0, 20});
    EXPECT_FALSE(Physics::Raycast(cam, p.cx, p.cy, hit));
}

TEST_F(Scene3dTest, BoxesUnderATurnedAndScaledParentAreHitWhereTheyAre) {
    Camera& cam = MakeCamera();
    GameObject* holder = GameObject::Create("holder");
    holder->transform.SetLocalPosition({0, 0, 6});
    holder->transform.SetLocalRotation(Quat::AxisAngle({0, 1, 0}, 45));
    // The collider keeps its default size and its object has no transform of its own, so place,
    // turn and scale all have to come from the parent.
    holder->transform.SetLocalScale({2, 2, 2});
    GameObject* box = GameObject::Create("user", holder);
    box->SetTag("user");
    box->AddComponent<BoxCollider>();
    const ScreenProjection p = cam.projection();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam, p.cx, p.cy, hit));
    EXPECT_EQ(hit.tag(), "user");
    // A cube of side 2 turned 45 degrees shows its edge: sqrt(2) in front of its centre.
    EXPECT_NEAR(hit.point.z, 6 - std::sqrt(2.0f), 1e-3f);
    // Just past the edge's reach at that depth: nothing.
    const float edge = std::sqrt(2.0f) / 6.0f * p.focal;
    // The cube's side edges are sqrt(2) off the axis at the centre's depth of 6. One ray passes 5
    // percent outside them and one 10 percent inside, which pins the width as well as the front.
    EXPECT_FALSE(Physics::Raycast(cam, p.cx + edge * 1.05f, p.cy, hit));
    EXPECT_TRUE(Physics::Raycast(cam, p.cx + edge * 0.9f, p.cy, hit));
}

TEST_F(Scene3dTest, MeshCollidersHitTheSurfaceNotTheBounds) {
    Camera& cam = MakeCamera();
    const ScreenProjection p = cam.projection();
    // Flat triangles cut slightly inside the true ball, so the hit at z = 4 below is given a
    // tolerance of 0.01, wider than for the boxes.
    auto sphere = std::make_shared<Mesh>(Mesh::Sphere(1.0f, 24, 48));
    GameObject* ball = GameObject::Create("ball");
    ball->SetTag("Female");
    ball->transform.SetLocalPosition({0, 0, 5});
    ball->AddComponent<MeshRenderer>(sphere, std::make_shared<Material>());
    ball->AddComponent<MeshCollider>();  // takes the renderer's mesh
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam, p.cx, p.cy, hit));
    EXPECT_EQ(hit.tag(), "Female");
    EXPECT_NEAR(hit.point.z, 4.0f, 0.01f);
    // Inside the bounding box's corner but off the ball.
    const float corner = 0.9f / 4.1f * p.focal;
    // The ray reaches (0.9, 0.9) at a depth of 4.1, inside the cube around the ball. Its closest
    // approach to the centre is about 1.48, well beyond the radius of 1, so a test on bounds alone
    // would wrongly report a hit.
    EXPECT_FALSE(Physics::Raycast(cam, p.cx + corner, p.cy - corner, hit));
    // A mesh of its own, given to the collider, with a broken triangle that must be skipped.
    auto tri = std::make_shared<Mesh>();
    tri->positions = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
    // The second triangle names corner 7 while there are only three positions. It has to be left
    // out without reading past the array, and the good triangle before it must still count.
    tri->indices = {0, 1, 2, 0, 1, 7};
    GameObject* sheet = GameObject::Create("sheet");
    sheet->SetTag("Male");
    sheet->transform.SetLocalPosition({0, 0, 3});
    sheet->AddComponent<MeshCollider>().mesh = tri;
    ASSERT_TRUE(Physics::Raycast(cam, p.cx, p.cy, hit));
    EXPECT_EQ(hit.tag(), "Male");
    // The sheet stands at 3, in front of the ball's surface at 4. The ray runs straight down the
    // view axis, so its length is that depth less the near plane it starts from.
    EXPECT_NEAR(hit.distance, 3.0f - cam.nearClip, 1e-3f);
    // Seen from behind it is still hit (both sides count).
    sheet->transform.SetLocalRotation(Quat::AxisAngle({0, 1, 0}, 180));
    EXPECT_TRUE(Physics::Raycast(cam, p.cx, p.cy, hit));
    EXPECT_EQ(hit.tag(), "Male");
    // An empty mesh and a collider with no mesh at all hit nothing and do not crash.
    sheet->GetComponent<MeshCollider>()->mesh = std::make_shared<Mesh>();
    // The ball is still behind the sheet and would be hit once the sheet's mesh is empty, so it
    // has to go first.
    ball->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(cam, p.cx, p.cy, hit));
    // This object has no renderer either, so there is no mesh for the collider to fall back on.
    GameObject::Create("bare")->AddComponent<MeshCollider>();
    EXPECT_FALSE(Physics::Raycast(cam, p.cx, p.cy, hit));
    // A ray with no direction hits nothing.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}, hit));
}

// Back-face culling keeps the faces whose corners run clockwise seen from outside, so every
// builder must wind its faces outwards.
TEST(MeshTest, BuiltSolidsFaceOutwards) {
    // The centre is a point inside the solid. These solids are convex, so a face points outwards
    // exactly when its normal points away from that centre.
    struct Case {
        const char* what;
        Mesh mesh;
        Vec3 centre;
    };
    // The cylinder and the cone stand on y = 0 with a height of 2, so their middle is at y = 1,
    // while the box and the sphere are built around the origin.
    const Case cases[] = {
        {"box", Mesh::Box({2, 1, 3}), {}},
        {"cylinder", Mesh::Cylinder(1, 2, 12), {0, 1, 0}},
        {"cone", Mesh::Cylinder(1, 2, 12, 0.3f), {0, 1, 0}},
        {"sphere", Mesh::Sphere(1, 8, 12), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.mesh.triangleCount(), 0u);
        // Normals are looked up with the same indices as positions, so the two arrays must be
        // equally long before the loop may read them.
        ASSERT_EQ(c.mesh.normals.size(), c.mesh.positions.size());
        for (size_t t = 0; t < c.mesh.triangleCount(); ++t) {
            const Vec3& a = c.mesh.positions[c.mesh.indices[3 * t]];
            const Vec3& b = c.mesh.positions[c.mesh.indices[3 * t + 1]];
            const Vec3& d = c.mesh.positions[c.mesh.indices[3 * t + 2]];
            // The cross product follows the winding, so swapping two corners flips it. A triangle
            // with no area gives a zero vector and fails the strict check below, so the builders
            // may not emit such faces, for instance at a sphere's poles.
            const Vec3 n = Cross(b - a, d - a), mid = (a + b + d) * (1.0f / 3);
            EXPECT_GT(Dot(n, mid - c.centre), 0) << "triangle " << t;
            // Only the sign is compared: on a rounded side the stored normal may lean away from
            // the flat face's own.
            EXPECT_GT(Dot(c.mesh.normals[c.mesh.indices[3 * t]], n), 0) << "normal of " << t;
        }
    }
    const Mesh plane = Mesh::Plane(2, 2);
    // A plane has no inside to point away from, so it is tested for facing up. This reads the
    // first three positions directly and not through the indices, so it relies on the order in
    // which the builder lists its corners.
    const Vec3 n =
        Cross(plane.positions[1] - plane.positions[0], plane.positions[2] - plane.positions[0]);
    EXPECT_GT(n.y, 0);
}

TEST(MaterialTest, ModeFollowsTheModeProperty) {
    Material m;
    EXPECT_FALSE(m.transparent());
    m.SetFloat("_Mode", 3);
    EXPECT_TRUE(m.transparent());
    EXPECT_EQ(m.GetFloat("_Mode"), 3);
    // The value is 0 while the mode is 3, so a setter that overlooked the property's name would
    // switch transparency off and be caught on the next line.
    m.SetFloat("_Glossiness", 0);  // not a mode: ignored
    EXPECT_TRUE(m.transparent());
    m.SetFloat("_Mode", 0);
    EXPECT_FALSE(m.transparent());
    EXPECT_EQ(m.GetFloat("_Mode"), 0);
}

TEST_F(Scene3dTest, TheAnimatorsStateParameterPosesTheCharacter) {
    GameObject* person = GameObject::Create("person");
    person->transform.SetLocalRotation(Quat::AxisAngle({0, 1, 0}, 90));  // faces +x
    CharacterRig& rig = BuildCharacterRig(*person);
    // The test adds no Animator itself: building the rig has to bring one along.
    auto* anim = person->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    // Reads the world place afresh at each call, so the same joint can be compared between poses.
    // The joint is used without a null check, so a name must be one the rig has.
    auto at = [&](const char* joint) { return rig.joint(joint)->transform.position(); };
    host.Step(0.1);
    EXPECT_EQ(rig.posed(), "idle");
    // Standing: the knee is under the hip.
    EXPECT_NEAR(at("shin.L").x, at("thigh.L").x, 0.05f);
    EXPECT_LT(at("shin.L").y, at("thigh.L").y - 0.3f);

    // Setting the parameter doesn't pose anything by itself; the pose is read only after the next
    // step has run.
    anim->SetInteger(kCharacterStateParameter, static_cast<int>(CharacterState::Seated));
    host.Step(0.1);
    EXPECT_EQ(rig.posed(), "seated");
    // Seated: the knee is ahead of the hip (the figure faces +x) at about its height, the
    // foot below the knee.
    EXPECT_GT(at("shin.L").x, at("thigh.L").x + 0.3f);
    EXPECT_NEAR(at("shin.L").y, at("thigh.L").y, 0.1f);
    EXPECT_LT(at("foot.L").y, at("shin.L").y - 0.3f);

    anim->SetInteger(kCharacterStateParameter, static_cast<int>(CharacterState::Win));
    host.Step(0.1);
    EXPECT_EQ(rig.posed(), "win");
    EXPECT_GT(at("hand.L").y, at("head").y);
    EXPECT_GT(at("hand.R").y, at("head").y);

    anim->SetInteger(kCharacterStateParameter, static_cast<int>(CharacterState::Pack));
    host.Step(0.1);
    EXPECT_EQ(rig.posed(), "pack");
    EXPECT_LT(at("hand.L").y, at("chest").y);

    // The idle clip moves with the clock (a live table breathes).
    anim->SetInteger(kCharacterStateParameter, static_cast<int>(CharacterState::Idle));
    // One step brings the figure out of the pack pose before the first sample is taken. Otherwise
    // the change of pose would pass for movement within the idle clip.
    host.Step(0.05);
    // A point one unit before the face moves when the head shifts and also when it only turns,
    // which its position alone wouldn't show.
    const Vec3 head0 = at("head") + rig.joint("head")->transform.forward();
    host.RunFor(0.7, 0.05);
    const Vec3 head1 = at("head") + rig.joint("head")->transform.forward();
    EXPECT_GT(Length(head1 - head0), 0.01f);
}

TEST_F(Scene3dTest, RootMotionMovesTheRootOnlyWhileOn) {
    GameObject* root = GameObject::Create("root");
    GameObject* hips = GameObject::Create("hips", root);
    hips->transform.SetLocalPosition({0, 1, 0});
    auto& rig = root->AddComponent<CharacterRig>();
    rig.AddJoint("hips", *hips);
    // Over 2 seconds the hips turn from 0 to 90 degrees while the root track goes from 0 to 2
    // along z. Halfway, at 1 second, that gives a yaw of 45 degrees, whose forward is (1, 0, 1)
    // made unit length, and an offset of 1.
    rig.AddClip({"walk",
                 2.0f,
                 false,
                 {{"hips", {{0, {0, 0, 0}}, {2, {0, 90, 0}}}}},
                 {{0, {0, 0, 0}}, {2, {0, 0, 2}}}});
    rig.Sample("walk", 1.0f);
    // The offset is added to the joint's own place of (0, 1, 0), and it goes along z without being
    // turned by the hips' yaw.
    ExpectNear(hips->transform.localPosition(), {0, 1, 1});
    ExpectNear(hips->transform.forward(), Normalized({1, 0, 1}));
    rig.applyRootMotion = false;
    rig.Sample("walk", 1.0f);
    // The same sample without root motion puts the hips back at their own place, so an offset from
    // an earlier sample may not linger or add up.
    ExpectNear(hips->transform.localPosition(), {0, 1, 0});
    ExpectNear(hips->transform.forward(), Normalized({1, 0, 1}));  // turns still apply
    rig.Sample("no such clip", 1.0f);
    // An unknown clip leaves no trace of the last pose: the joint returns to its unturned state
    // and no clip is named as posed.
    ExpectNear(hips->transform.forward(), {0, 0, 1});
    EXPECT_EQ(rig.posed(), "");
}

TEST_F(Scene3dTest, MovingOrRepaintingA3dObjectRedrawsTheWholeCanvas) {
    Engine& e = host.engine();
    MakeCamera();
    GameObject* o = GameObject::Create("cube");
    auto& r = o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Mesh::Box({1, 1, 1})),
                                            std::make_shared<Material>());
    GameObject* ui = GameObject::Create("ui");
    // A small flat object shares the scene, so the later checks can tell a full redraw from one
    // limited to a rectangle like this.
    ui->rect = {10, 10, 20, 20};
    e.NeedsRedraw();
    // The set-up itself calls for a redraw. Marking it drawn gives a quiet start, so whatever is
    // asked for later comes from the change under test.
    e.MarkDrawn();
    EXPECT_FALSE(e.NeedsRedraw());
    // The changes run in order and aren't undone. The colour and the field of view are set by
    // plain assignment on the material and the camera, with no word to the engine, and must be
    // noticed all the same.
    const std::vector<std::function<void()>> changes = {
        [&] {
            o->transform.SetLocalPosition({0, 0.5f, 3});
        },
        [&] {
            o->transform.Rotate({0, 1, 0}, 10);
        },
        [&] {
            r.material->color = {1, 0, 0, 1};
        },
        [&] { r.material->SetFloat("_Mode", 3); },
        [&] { Camera::main()->fieldOfView = 40; },
        [&] {
            Camera::main()->gameObject().transform.SetLocalPosition({0, 1, 0});
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        ASSERT_TRUE(e.NeedsRedraw());
        RectTransform area;
        ASSERT_TRUE(e.RedrawArea(area));
        // The four bounds ask that the area covers the canvas, not that it equals it, so a larger
        // area passes too.
        EXPECT_LE(area.x, 0);
        EXPECT_LE(area.y, 0);
        EXPECT_GE(area.x + area.w, kCanvasWidth);
        EXPECT_GE(area.y + area.h, kCanvasHeight);
        e.MarkDrawn();
        EXPECT_FALSE(e.NeedsRedraw());
    }
}

}  // namespace
}  // namespace tp::engine::test
