// 3D drawing in off-screen frames, for both ways of filling (the depth buffer and the
// painter's sort): depth order where objects overlap, back faces, transparency after the
// opaque surfaces, near-plane clipping with the camera inside or above geometry, textures,
// light, the UI over the scene, and broken meshes and cameras that must draw nothing wrong.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SdlTestUtil.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraView.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Physics.h"

namespace tp::sdl::test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Quat;
using engine::Vec3;

constexpr Px kClear{0, 0, 0};

class Scene3dWindow : public WindowTest {
protected:
    // A small window: a quarter of the canvas in each direction.
    void Start(DepthMethod method) {
        Open(320, 180);
        window->scene3d().SetMethod(method);
        GameObject* o = GameObject::Create("camera");
        o->SetTag("MainCamera");
        camera = &o->AddComponent<engine::Camera>();
        camera->clearColor = {0, 0, 0, 1};
        camera->fieldOfView = 60;
    }
    MeshRenderer& Add(const std::string& name, Mesh mesh, Color colour, Vec3 at,
                      bool unlit = true) {
        GameObject* o = GameObject::Create(name);
        o->transform.SetLocalPosition(at);
        auto mat = std::make_shared<Material>();
        mat->color = colour;
        mat->unlit = unlit;
        if (colour.a < 1) mat->SetFloat("_Mode", 3);
        return o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), mat);
    }
    // The output pixel at a canvas point.
    Px At(const SDL_Surface* s, float cx, float cy) {
        const Viewport v = window->viewport();
        return PixelAt(s, static_cast<int>(v.offsetX + cx * v.scale),
                       static_cast<int>(v.offsetY + cy * v.scale));
    }
    // Where a world point lands on the canvas.
    Px AtWorld(const SDL_Surface* s, Vec3 p) {
        const Vec3 c = camera->WorldToScreenPoint(p);
        return At(s, c.x, c.y);
    }
    engine::Camera* camera = nullptr;
};

class Draw3dTest : public Scene3dWindow, public ::testing::WithParamInterface<DepthMethod> {
protected:
    void SetUp() override { Start(GetParam()); }
};

// What only the depth buffer draws right: the painter's order paints every transparent
// surface over all opaque ones, and whole triangles have no order where surfaces cross.
class DepthBufferTest : public Scene3dWindow {
protected:
    void SetUp() override { Start(DepthMethod::DepthBuffer); }
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

TEST_P(Draw3dTest, TheNearerOfTwoOverlappingBoxesShowsWhicheverWasMadeFirst) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        MeshRenderer* nearBox = nullptr;
        MeshRenderer* farBox = nullptr;
        if (nearFirst) nearBox = &Add("near", Mesh::Box({2, 2, 2}), kRed, {0, 0, 6});
        farBox = &Add("far", Mesh::Box({6, 6, 1}), kBlue, {0, 0, 10});
        if (!nearFirst) nearBox = &Add("near", Mesh::Box({2, 2, 2}), kRed, {0, 0, 6});
        auto s = Frame();
        EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 5}), {255, 0, 0}))
            << Show(AtWorld(s.get(), {0, 0, 5}));
        EXPECT_TRUE(Near(AtWorld(s.get(), {2.2f, 0, 9.5f}), {0, 0, 255}));
        EXPECT_TRUE(Near(At(s.get(), 4, 4), kClear));
        // Moved behind, the red box is hidden.
        nearBox->gameObject().transform.SetLocalPosition({0, 0, 14});
        s = Frame();
        EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 9.5f}), {0, 0, 255}))
            << Show(AtWorld(s.get(), {0, 0, 9.5f}));
        GameObject::Destroy(&nearBox->gameObject());
        GameObject::Destroy(&farBox->gameObject());
        host.Step();
    }
}

TEST_P(Draw3dTest, BackFacesAreCulledUnlessTheMaterialIsDoubleSided) {
    // A plane facing +y seen from below shows its back.
    MeshRenderer& sheet = Add("sheet", Mesh::Plane(4, 4), kGreen, {0, 1, 5});
    auto s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 1, 5}), kClear)) << Show(AtWorld(s.get(), {0, 1, 5}));
    EXPECT_GT(window->scene3d().stats().culled, 0);
    sheet.gameObject().transform.SetLocalPosition({0, -1, 5});
    s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, -1, 5}), {0, 255, 0}));
    sheet.gameObject().transform.SetLocalPosition({0, 1, 5});
    sheet.material->doubleSided = true;
    s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 1, 5}), {0, 255, 0}));
}

TEST_P(Draw3dTest, TransparentSurfacesBlendOverTheOpaqueOnesBehindThem) {
    // The veil is made first and nearest: it must still be drawn after the box.
    Add("veil", Mesh::Box({3, 3, 0.1f}), {1, 1, 1, 0.5f}, {0, 0, 4});
    MeshRenderer& box = Add("box", Mesh::Box({1, 1, 1}), kRed, {0, 0, 8});
    auto s = Frame();
    const Px mixed = AtWorld(s.get(), {0, 0, 7.5f});
    EXPECT_TRUE(Near(mixed, {255, 128, 128}, 10)) << Show(mixed);
    const Px veilOnly = AtWorld(s.get(), {1.2f, 1.2f, 4});
    EXPECT_TRUE(Near(veilOnly, {128, 128, 128}, 10)) << Show(veilOnly);
    (void)box;
}

TEST_F(DepthBufferTest, ATransparentSurfaceBehindAnOpaqueOneIsHiddenByIt) {
    Add("veil", Mesh::Box({3, 3, 0.1f}), {1, 1, 1, 0.5f}, {0, 0, 4});
    Add("box", Mesh::Box({0.5f, 0.5f, 0.5f}), kRed, {0, 0, 2.5f});
    auto s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 2.25f}), {255, 0, 0}))
        << Show(AtWorld(s.get(), {0, 0, 2.25f}));
    EXPECT_TRUE(Near(AtWorld(s.get(), {1.2f, 1.2f, 4}), {128, 128, 128}, 10));
}

TEST_P(Draw3dTest, GeometryReachingBehindTheCameraIsClippedNotFlipped) {
    // A floor running from behind the camera far ahead: below the horizon only.
    Add("floor", Mesh::Plane(40, 60), kGreen, {0, -1, 0});
    auto s = Frame();
    EXPECT_GT(window->scene3d().stats().clipped, 0);
    for (float x : {10.0f, 640.0f, 1270.0f}) {
        EXPECT_TRUE(Near(At(s.get(), x, 700), {0, 255, 0})) << x << Show(At(s.get(), x, 700));
        EXPECT_TRUE(Near(At(s.get(), x, 300), kClear)) << x << Show(At(s.get(), x, 300));
    }
    // With the camera inside a closed box every face is seen from behind: nothing is drawn,
    // and the floor still shows where it is.
    Add("room", Mesh::Box({3, 3, 3}), kRed, {0, 0, 0});
    s = Frame();
    EXPECT_TRUE(Near(At(s.get(), 640, 300), kClear)) << Show(At(s.get(), 640, 300));
    EXPECT_TRUE(Near(At(s.get(), 640, 700), {0, 255, 0}));
}

TEST_P(Draw3dTest, BrokenMeshesAndCamerasDrawNothingWrong) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Mesh badIndices;
    badIndices.positions = {{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}};
    badIndices.indices = {0, 1, 9, 2, 1};  // past the vertices, and a short tail
    Mesh notANumber;
    notANumber.positions = {{nan, 0, 5}, {0, 1, 5}, {1, -1, 5}};
    notANumber.indices = {0, 1, 2};
    Mesh flat;  // all corners on one line
    flat.positions = {{-1, 0, 5}, {0, 0, 5}, {1, 0, 5}};
    flat.indices = {0, 1, 2, 0, 0, 0};
    Mesh huge;  // far past the far plane and vast
    huge.positions = {{-1e30f, -1e30f, 1e30f}, {0, 1e30f, 1e30f}, {1e30f, -1e30f, 1e30f}};
    huge.indices = {2, 1, 0};
    Add("bad", badIndices, kRed, {});
    Add("nan", notANumber, kRed, {});
    Add("flat", flat, kRed, {});
    Add("huge", huge, kRed, {});
    Add("empty", Mesh{}, kRed, {});
    GameObject::Create("no mesh")->AddComponent<MeshRenderer>();
    GameObject::Create("no material")->AddComponent<MeshRenderer>().material.reset();
    auto s = Frame();
    EXPECT_EQ(DistinctColours(s.get(), 0, 0, s->w, s->h), 1);
    EXPECT_TRUE(Near(At(s.get(), 640, 360), kClear));
    EXPECT_GE(window->scene3d().stats().skipped, 4);
    // Cameras with no view at all.
    for (auto setup : {+[](engine::Camera& c) { c.viewportW = 0; },
                       +[](engine::Camera& c) { c.fieldOfView = 0; },
                       +[](engine::Camera& c) {
                           c.nearClip = -1;
                           c.farClip = -5;
                       },
                       +[](engine::Camera& c) {
                           c.gameObject().transform.SetLocalScale({0, 0, 0});
                       }}) {
        setup(*camera);
        Add("box", Mesh::Box({1, 1, 1}), kBlue, {0, 0, 5});
        (void)Frame();  // must not crash
    }
}

TEST_P(Draw3dTest, TexturesAreSampledAcrossTheFace) {
    // An unknown art id paints the placeholder: magenta with a black cross.
    MeshRenderer& card = Add("card", Mesh::Box({4, 4, 0.01f}), {1, 1, 1, 1}, {0, 0, 5});
    card.material->texture = "no such picture";
    window->ui().SetWarningSink([](const std::string&) {});
    auto s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 4.99f}), {0, 0, 0}, 40))
        << Show(AtWorld(s.get(), {0, 0, 4.99f}));
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 1.4f, 4.99f}), {255, 0, 255}, 40))
        << Show(AtWorld(s.get(), {0, 1.4f, 4.99f}));
}

TEST_P(Draw3dTest, FacesTowardsTheLightAreBrighterAndUnlitOnesKeepTheirColour) {
    camera->gameObject().transform.SetLocalPosition({0, 4, 0});
    camera->gameObject().transform.LookAt({0, 0, 6});
    MeshRenderer& box = Add("box", Mesh::Box({2, 2, 2}), {0.8f, 0.8f, 0.8f, 1}, {0, 0, 6}, false);
    auto s = Frame();
    const Px top = AtWorld(s.get(), {0, 1, 6}), front = AtWorld(s.get(), {0, 0, 5});
    EXPECT_GT(top.r, front.r + 30) << Show(top) << " vs " << Show(front);
    EXPECT_GT(front.r, 40) << "ambient light reaches faces in shade";
    box.material->unlit = true;
    s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 5}), {204, 204, 204}));
}

TEST_P(Draw3dTest, TheUiIsDrawnOverTheScene) {
    Add("box", Mesh::Box({4, 4, 1}), kRed, {0, 0, 5});
    GameObject* panel = GameObject::Create("panel");
    panel->rect = {600, 320, 80, 80};
    panel->AddComponent<engine::Image>().color = {0, 1, 0, 1};
    auto s = Frame();
    EXPECT_TRUE(Near(At(s.get(), 640, 360), {0, 255, 0})) << Show(At(s.get(), 640, 360));
    EXPECT_TRUE(Near(At(s.get(), 560, 360), {255, 0, 0}));
}

// A camera shown by a CameraView draws over the UI beneath the view (a full-screen panel
// here, which hides whatever the main camera draws) and only inside the view's rect; each
// camera draws only its own side's meshes; a ray through the view's camera at a canvas point
// on its picture finds what is drawn there.
TEST_P(Draw3dTest, ACameraViewDrawsItsOwnMeshesAtItsPlaceInTheUi) {
    Add("behind", Mesh::Box({20, 20, 1}), kRed, {100, 0, 12});
    GameObject* backdrop = GameObject::Create("backdrop");
    backdrop->rect = {0, 0, 1280, 720};
    backdrop->AddComponent<engine::Image>().color = {0, 1, 0, 1};
    GameObject* viewObj = GameObject::Create("view", backdrop);
    viewObj->rect = {800, 200, 320, 320};
    auto& view = viewObj->AddComponent<engine::CameraView>();
    GameObject* eye = GameObject::Create("viewCamera", viewObj);
    eye->transform.SetLocalPosition({100, 0, 0});
    auto& viewCam = eye->AddComponent<engine::Camera>();
    viewCam.clearColor = {0, 0, 1, 1};
    view.Show(&viewCam);
    GameObject* figure = GameObject::Create("figure", viewObj);
    figure->transform.SetLocalPosition({100, 0, 4});
    figure->SetTag("Female");
    figure->AddComponent<engine::BoxCollider>();
    auto mat = std::make_shared<Material>();
    mat->color = {1, 1, 0, 1};
    mat->unlit = true;
    figure->AddComponent<MeshRenderer>(std::make_shared<Mesh>(Mesh::Box({1, 1, 1})), mat);
    // The same place seen by the main camera: it must not draw the view's figure.
    camera->gameObject().transform.SetLocalPosition({100, 0, 0});
    host.Step();  // the view fits its camera in its Start
    auto s = Frame();
    EXPECT_TRUE(Near(At(s.get(), 960, 360), {255, 255, 0})) << Show(At(s.get(), 960, 360));
    EXPECT_TRUE(Near(At(s.get(), 810, 210), {0, 0, 255})) << Show(At(s.get(), 810, 210));
    // Around the view only the backdrop: no red from the main camera, no figure.
    for (auto [x, y] : {std::pair{640.0f, 360.0f}, {790.0f, 360.0f}, {960.0f, 530.0f}})
        EXPECT_TRUE(Near(At(s.get(), x, y), {0, 255, 0})) << x << "," << y;
    EXPECT_EQ(viewCam.projection().x, 800);
    EXPECT_EQ(viewCam.projection().w, 320);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(viewCam, 960, 360, hit));
    EXPECT_EQ(hit.tag(), "Female");
    EXPECT_FALSE(engine::Physics::Raycast(viewCam, 1110, 210, hit));
    // With the backdrop gone the main camera shows its red wall, still without the figure.
    backdrop->GetComponent<engine::Image>()->SetEnabled(false);
    s = Frame();
    EXPECT_TRUE(Near(At(s.get(), 640, 360), {255, 0, 0})) << Show(At(s.get(), 640, 360));
    EXPECT_TRUE(Near(At(s.get(), 960, 360), {255, 255, 0}));
}

INSTANTIATE_TEST_SUITE_P(Methods, Draw3dTest,
                         ::testing::Values(DepthMethod::DepthBuffer, DepthMethod::PainterSort),
                         [](const auto& p) {
                             return p.param == DepthMethod::DepthBuffer ? "DepthBuffer"
                                                                        : "PainterSort";
                         });

// The picture of static renderers is kept between frames while nothing of theirs or of the
// view changes; whatever does change must show at once, and what moves leaves no trail.
TEST_F(DepthBufferTest, KeptStaticPicturesFollowEveryChange) {
    MeshRenderer& wall = Add("wall", Mesh::Box({6, 6, 1}), kBlue, {0, 0, 10});
    wall.isStatic = true;
    MeshRenderer& mover = Add("mover", Mesh::Box({1, 1, 1}), kRed, {0, 0, 6});
    auto s = Frame();
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 5.5f}), {255, 0, 0}));
    s = Frame();  // the view held still for a frame: from now on the wall's picture is kept
    mover.gameObject().transform.SetLocalPosition({2, 0, 6});
    s = Frame();
    EXPECT_GT(window->scene3d().stats().stillReused, 0);
    EXPECT_TRUE(Near(AtWorld(s.get(), {0, 0, 9.5f}), {0, 0, 255}))
        << "the mover's old place: " << Show(AtWorld(s.get(), {0, 0, 9.5f}));
    EXPECT_TRUE(Near(AtWorld(s.get(), {2, 0, 5.5f}), {255, 0, 0}));

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"static moved",
         [&] {
             wall.gameObject().transform.SetLocalPosition({-3.5f, 0, 10});
         }},
        {"static repainted", [&] { wall.material->color = kGreen; }},
        {"camera turned",
         [&] {
             camera->gameObject().transform.Rotate({0, 1, 0}, 8);
         }},
        {"static hidden", [&] { wall.gameObject().SetActive(false); }},
    };
    // Across the middle row, the picture must match what a fresh renderer (nothing kept)
    // draws, and differ from the one before the change.
    auto row = [&](const SDL_Surface* pic) {
        std::vector<Px> out;
        for (float x = 10; x < 1280; x += 20) out.push_back(At(pic, x, 360));
        return out;
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::vector<Px> before = row(s.get());
        change();
        s = Frame();
        const std::vector<Px> now = row(s.get());
        Open(320, 180);  // a new window: a renderer that keeps nothing yet
        window->scene3d().SetMethod(DepthMethod::DepthBuffer);
        auto fresh = Frame();
        const std::vector<Px> want = row(fresh.get());
        bool changed = false;
        for (size_t k = 0; k < now.size(); ++k) {
            EXPECT_TRUE(Near(now[k], want[k]))
                << k << ": " << Show(now[k]) << " fresh " << Show(want[k]);
            changed = changed || !Near(before[k], now[k]);
        }
        EXPECT_TRUE(changed);
        s = Frame();
    }
}

// A press in the window reaches the 3D tap path at its canvas point (through the letterbox),
// and a ray from there finds what is drawn under it.
TEST_F(DepthBufferTest, APressInTheWindowIsCastThroughItsCanvasPoint) {
    Open(320, 240);  // bars above and below the 16:9 canvas
    MeshRenderer& box = Add("user", Mesh::Box({1, 1, 1}), kRed, {1, 0, 5});
    box.gameObject().SetTag("user");
    box.gameObject().AddComponent<engine::BoxCollider>();
    const Vec3 on = camera->WorldToScreenPoint({1, 0, 4.5f});
    const Viewport v = window->viewport();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(v.offsetX + on.x * v.scale));
    e.button.y = static_cast<int>(std::lround(v.offsetY + on.y * v.scale));
    window->HandleEvent(e);
    float x = -1, y = -1;
    EXPECT_FALSE(engine::Input::GetPointerDown(&x, &y));  // not before the next frame
    auto s = Frame();
    ASSERT_TRUE(engine::Input::GetPointerDown(&x, &y));
    EXPECT_NEAR(x, on.x, 1.0f / v.scale + 0.5f);
    EXPECT_NEAR(y, on.y, 1.0f / v.scale + 0.5f);
    EXPECT_TRUE(Near(At(s.get(), x, y), {255, 0, 0}));
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(*camera, x, y, hit));
    EXPECT_EQ(hit.tag(), "user");
    (void)Frame();
    EXPECT_FALSE(engine::Input::GetPointerDown());
}

// Two long slabs crossing in an X: left of the crossing the red one is nearer, right of it
// the blue one, though each triangle reaches both sides.
TEST_F(DepthBufferTest, CrossingSurfacesMeetWhereTheyCross) {
    auto slab = [&](Color c, float yaw) {
        MeshRenderer& r = Add("slab", Mesh::Box({0.2f, 3, 8}), c, {0, 0, 8});
        r.gameObject().transform.SetLocalRotation(Quat::AxisAngle({0, 1, 0}, yaw));
    };
    slab(kRed, 30);
    slab(kBlue, -30);
    auto s = Frame();
    const float d = 2.0f, x = d * std::tan(30 * engine::kDegToRad);
    EXPECT_TRUE(Near(AtWorld(s.get(), {-x, 0, 8 - d}), {255, 0, 0}))
        << Show(AtWorld(s.get(), {-x, 0, 8 - d}));
    EXPECT_TRUE(Near(AtWorld(s.get(), {x, 0, 8 - d}), {0, 0, 255}))
        << Show(AtWorld(s.get(), {x, 0, 8 - d}));
}

}  // namespace
}  // namespace tp::sdl::test
