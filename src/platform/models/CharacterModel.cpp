#include "platform/models/CharacterModel.h"

#include <algorithm>
#include <cmath>

#include "platform/art/ArtIds.h"
#include "platform/art/Hairline3d.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/models/Blink.h"
#include "platform/models/ModelKit.h"

namespace tp::models {

using engine::GameObject;
using engine::Mesh;
using engine::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using MeshPtr = std::shared_ptr<const Mesh>;
MeshPtr Share(Mesh m) {
    return std::make_shared<const Mesh>(std::move(m));
}

// A round limb closed at both ends, through its circles (height, radius; the radii scaled).
MeshPtr Limb(float top, std::initializer_list<std::pair<float, float>> circles, float bottom,
             int segments, float scale = 1, float tiles = 0) {
    std::vector<Ring> rings = {{top, 0, 0, 0}};
    for (auto [y, r] : circles) rings.push_back({y, r * scale, r * scale, r * scale});
    rings.push_back({bottom, 0, 0, 0});
    return Share(Lathe(rings, segments, tiles));
}

// The head in the head joint's space (the joint at the jaw's hinge), face towards +z: a
// skull a little deeper than wide, cheekbones, the jaw narrowing to the chin. The face
// texture's v runs with the height, from the crown to under the chin.
std::vector<Ring> HeadRings(bool female) {
    const float k = female ? 0.95f : 1.0f, jaw = female ? 0.9f : 1.0f;
    auto r = [k](float y, float rx, float front, float back, float z = 0, float sq = 2.2f) {
        return Ring{y * k, rx * k, front * k, back * k, z * k, sq};
    };
    return {
        r(0.228f, 0, 0, 0),
        r(0.222f, 0.042f, 0.046f, 0.052f),
        r(0.205f, 0.074f, 0.08f, 0.086f),
        r(0.18f, 0.092f, 0.097f, 0.104f),
        r(0.15f, 0.098f, 0.103f, 0.108f),
        r(0.12f, 0.098f, 0.105f, 0.104f, 0, 2.4f),
        r(0.095f, 0.095f, 0.103f, 0.098f, 0, 2.4f),
        r(0.07f, 0.09f * jaw, 0.102f, 0.088f, 0, 2.3f),
        r(0.045f, 0.081f * jaw, 0.098f, 0.07f, 0.0f, 2.2f),
        r(0.02f, 0.068f * jaw, 0.09f, 0.05f, 0.006f, 2.5f),
        r(0.0f, 0.045f * jaw * jaw, 0.074f, 0.03f, 0.016f, 2.4f),
        r(-0.01f, 0, 0, 0, 0.045f),
    };
}

// The head's surface at height y and an angle, and the way out from it.
Vec3 OnHead(const std::vector<Ring>& head, float y, float angle) {
    return RingPoint(RingAt(head, y), angle);
}

// Where an eye sits on the face (x to the character's left or right, at height y): the
// surface point and the turn about y that lays a quad on it.
struct Spot {
    Vec3 at;
    float yaw;
};
Spot FaceSpot(const std::vector<Ring>& head, float x, float y) {
    // The front half runs from a quarter turn (+x) to three quarters (-x); x falls along it.
    float lo = kPi * 0.5f, hi = kPi * 1.5f;
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (lo + hi);
        (OnHead(head, y, mid).x > x ? lo : hi) = mid;
    }
    const float a = 0.5f * (lo + hi);
    const Vec3 t = OnHead(head, y, a + 0.01f) - OnHead(head, y, a - 0.01f);
    // The outward normal in the xz plane is the tangent turned a quarter.
    return {OnHead(head, y, a), std::atan2(t.z, -t.x) * 180.0f / kPi};
}

// A quad facing +z, centred on the origin; mirrored flips its picture left to right.
Mesh FacingQuad(float w, float h, bool mirrored) {
    Mesh m;
    const float x = w * 0.5f, y = h * 0.5f, u0 = mirrored ? 1.0f : 0.0f, u1 = 1.0f - u0;
    // Top left as seen from the front is +x (the viewer faces -z).
    m.positions = {{x, y, 0}, {-x, y, 0}, {-x, -y, 0}, {x, -y, 0}};
    m.normals.assign(4, {0, 0, 1});
    m.uvs = {u0, 0, u1, 0, u1, 1, u0, 1};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Hair over the crown down to a hairline, as a shell a little off the head, closed inside
// it. hairline(angle) is how far down it reaches (degrees from the crown seen from the
// head's middle); thickness(angle, t) how far it stands off (t 0 at the crown, 1 at the
// hairline).
template <class Line, class Thick>
Mesh HairCap(const std::vector<Ring>& head, Line hairline, Thick thickness) {
    constexpr int kOuter = 5;
    const float top = head.front().y;
    const float mid = top * art::kHairMiddle / (art::kHairMiddle + art::kHairRadius),
                reach = top - mid;
    const Vec3 centre{0, mid, 0};
    return Sweep(
        kOuter + 2, 16,
        [&](int j, float a) -> Vec3 {
            if (j == kOuter + 2) return centre;
            const float t = static_cast<float>(std::min(j, kOuter)) / kOuter;
            const float phi = t * hairline(a) * kPi / 180.0f;
            const float y = mid + reach * std::cos(phi);
            if (j == 0) return {0, top + thickness(a, 0.0f), 0};
            const Vec3 p = OnHead(head, y, a);
            const Vec3 out = engine::Normalized(p - centre);
            const Vec3 shell = p + out * thickness(a, t);
            // The last ring tucks back under the hairline, into the head.
            return j <= kOuter ? shell : Lerp(centre, p, 0.75f);
        },
        [](int j) { return std::min(1.0f, static_cast<float>(j) / kOuter); });
}

// One set of meshes for every character: limbs are drawn from shared shapes.
struct Shapes {
    explicit Shapes(bool female);

    MeshPtr torso, pelvis, belt, buckle, button, collar, neck, head, eye, eyeMirrored, nose, ear;
    MeshPtr earring, necklace, bangle;
    MeshPtr hair, longHair, drape, skirt;
    MeshPtr sleeve, cuff, foreArm, hand, thumb, thigh, shin, shoe;
    std::vector<Ring> headRings, torsoRings;
};

Shapes::Shapes(bool female) {
    const float f = female ? 1.0f : 0.0f;
    auto mix = [f](float male, float fem) { return male + (fem - male) * f; };

    // Body, in the spine joint's space: waist, ribs, chest, the shoulders' line and the neck's
    // root; the arms' joints sit in the shoulders' corners.
    constexpr float kCloth = 3;  // the cloth pictures' repeats a metre
    torsoRings = {
        {0.47f, 0, 0, 0},
        {0.45f, 0.06f, 0.055f, 0.055f},
        {0.425f, mix(0.14f, 0.11f), 0.075f, 0.08f, 0, 2.2f},
        {0.395f, mix(0.195f, 0.155f), 0.09f, 0.092f, 0, 2.6f},
        {0.335f, mix(0.21f, 0.16f), 0.112f, 0.1f, 0, 3.0f},
        {0.25f, mix(0.19f, 0.15f), mix(0.122f, 0.14f), 0.1f, 0, 2.8f},
        {mix(0.13f, 0.16f), mix(0.168f, 0.14f), mix(0.106f, 0.105f), 0.095f, 0, 2.6f},
        {0.02f, mix(0.155f, 0.125f), mix(0.1f, 0.09f), mix(0.095f, 0.085f), 0, 2.5f},
        {-0.05f, mix(0.16f, 0.14f), 0.1f, 0.095f, 0, 2.5f},
        {-0.08f, 0, 0, 0},
    };
    torso = Share(Lathe(torsoRings, 14, kCloth));
    // Hips, in the hips joint's space.
    pelvis = Share(Lathe(
        {
            {0.1f, 0, 0, 0},
            {0.08f, mix(0.152f, 0.145f), 0.097f, 0.097f, 0, 2.5f},
            {0.0f, mix(0.165f, 0.18f), 0.1f, mix(0.105f, 0.115f), 0, 2.5f},
            {-0.07f, mix(0.158f, 0.175f), 0.09f, 0.105f, 0, 2.5f},
            {-0.11f, 0.07f, 0.05f, 0.05f},
            {-0.125f, 0, 0, 0},
        },
        12, kCloth));
    belt = Share(Lathe({{0.085f, 0, 0, 0},
                        {0.08f, 0.158f, 0.103f, 0.103f, 0, 2.5f},
                        {0.045f, 0.159f, 0.104f, 0.104f, 0, 2.5f},
                        {0.04f, 0, 0, 0}},
                       12));
    // A shirt's collar standing round the neck's root, open at the throat.
    collar = Share(Lathe({{0.47f, 0, 0, 0, -0.006f},
                          {0.468f, 0.054f, 0.048f, 0.06f, -0.006f},
                          {0.43f, 0.078f, 0.074f, 0.084f},
                          {0.42f, 0, 0, 0}},
                         12, kCloth));
    const float nk = mix(1.0f, 0.9f);
    neck = Limb(0.15f, {{0.13f, 0.05f}, {0.03f, 0.053f}, {-0.06f, 0.064f}}, -0.07f, 10, nk);

    headRings = HeadRings(female);
    head = Share(Lathe(headRings, 16));
    eye = Share(FacingQuad(0.033f, 0.0175f, false));
    eyeMirrored = Share(FacingQuad(0.033f, 0.0175f, true));
    const float n = mix(1.0f, 0.85f);
    nose = Share(Lathe({{0.11f, 0, 0, 0, 0.094f},
                        {0.098f, 0.008f * n, 0.007f * n, 0.004f, 0.099f},
                        {0.076f, 0.013f * n, 0.015f * n, 0.005f, 0.1f},
                        {0.064f, 0.016f * n, 0.011f * n, 0.004f, 0.1f},
                        {0.058f, 0, 0, 0, 0.098f}},
                       6));
    ear = Share(Mesh::Sphere(0.024f, 3, 6));
    earring = Share(Mesh::Sphere(0.009f, 2, 6));
    buckle = Share(Mesh::Box({0.04f, 0.03f, 0.008f}));
    button = Share(Mesh::Sphere(0.006f, 2, 4));
    // A gold band round the neck's root and one round each wrist.
    necklace = Share(Lathe({{0.457f, 0, 0, 0},
                            {0.455f, 0.063f, 0.062f, 0.058f},
                            {0.448f, 0.067f, 0.068f, 0.06f},
                            {0.446f, 0, 0, 0}},
                           12));
    bangle = Limb(-0.2f, {{-0.205f, 0.032f}, {-0.225f, 0.03f}}, -0.23f, 8);

    if (female) {
        // Parted in the middle, covering the tops of the ears, and falling behind the
        // shoulders.
        hair = Share(HairCap(
            headRings, [](float a) { return art::HairlineDegrees(true, a); },
            [](float a, float t) {
                const float c = -std::cos(a);
                // Thin at the hairline, fuller at the sides, a soft dip along the parting.
                return 0.003f + (0.009f + 0.005f * (1.0f - std::fabs(c))) * (1.0f - t * t) -
                       0.004f * std::max(0.0f, c) * (1.0f - t);
            }));
        longHair = Share(Lathe({{0.2f, 0, 0, 0, -0.02f},
                                {0.17f, 0.1f, 0.065f, 0.1f, -0.012f},
                                {0.1f, 0.113f, 0.06f, 0.118f, -0.015f},
                                {0.02f, 0.108f, 0.03f, 0.104f, -0.03f},
                                {-0.08f, 0.118f, 0.01f, 0.072f, -0.075f},
                                {-0.2f, 0.12f, 0.008f, 0.05f, -0.12f},
                                {-0.28f, 0.095f, 0.006f, 0.04f, -0.13f},
                                {-0.31f, 0, 0, 0, -0.13f}},
                               12));
        // The end of a sari thrown over the left shoulder: across the chest from the right
        // hip and down the back, in the spine joint's space.
        drape = Share(Sweep(6, 6, [](int j, float a) -> Vec3 {
            struct Knot {
                Vec3 at, out;
                float width;
            };
            static constexpr Knot kPath[] = {
                {{0.12f, -0.06f, 0.105f}, {0.3f, 0, 1}, 0.03f},
                {{0.11f, -0.03f, 0.108f}, {0.3f, 0, 1}, 0.05f},
                {{0.04f, 0.16f, 0.13f}, {0, 0, 1}, 0.07f},
                {{-0.05f, 0.34f, 0.1f}, {0, 0.5f, 1}, 0.065f},
                {{-0.105f, 0.43f, -0.01f}, {0, 1, 0}, 0.05f},
                {{-0.09f, 0.3f, -0.112f}, {0, 0, -1}, 0.07f},
                {{-0.07f, 0.1f, -0.108f}, {0, 0, -1}, 0.06f},
            };
            const Knot& k = kPath[j];
            const Vec3 along =
                engine::Normalized(kPath[std::min(j + 1, 6)].at - kPath[std::max(j - 1, 0)].at);
            const Vec3 out = engine::Normalized(k.out);
            const Vec3 side = engine::Normalized(engine::Cross(out, along));
            return k.at + side * (k.width * std::sin(a)) + out * (0.012f - 0.006f * std::cos(a));
        }));
        // A long skirt's top over the hips, flaring down past the seat.
        skirt = Share(Lathe({{0.07f, 0, 0, 0},
                             {0.065f, 0.135f, 0.094f, 0.092f, 0, 2.5f},
                             {-0.04f, 0.185f, 0.12f, 0.125f, 0, 2.4f},
                             {-0.22f, 0.22f, 0.16f, 0.15f, 0, 2.2f},
                             {-0.25f, 0.2f, 0.14f, 0.13f, 0, 2.2f},
                             {-0.26f, 0, 0, 0}},
                            14, kCloth));
    } else {
        // Short, parted on the left, fuller on the right of the parting and over the brow.
        hair = Share(HairCap(
            headRings, [](float a) { return art::HairlineDegrees(false, a); },
            [](float a, float t) {
                const float c = -std::cos(a), s = std::sin(a);
                const float parting = std::fabs(a - (kPi + kPi / 8));
                const float body = 0.011f + 0.006f * std::max(0.0f, c) +
                                   0.004f * std::max(0.0f, s) - (parting < 0.2f ? 0.006f : 0.0f);
                return 0.002f + body * (1.0f - t * t);
            }));
    }

    // Arms, in their joints' spaces: a sleeve rounded over the shoulder's ball, the cuff at
    // the elbow, the forearm, the hand with a thumb.
    const float arm = mix(1.0f, 0.88f);
    sleeve = Limb(mix(0.05f, 0.042f),
                  {{mix(0.036f, 0.03f), mix(0.05f, 0.04f)},
                   {-0.01f, mix(0.063f, 0.051f)},
                   {-0.14f, mix(0.056f, 0.048f)},
                   {-0.27f, 0.05f}},
                  -0.3f, 10, 1, kCloth);
    cuff = Limb(0.035f, {{0.03f, 0.055f}, {-0.035f, 0.05f}}, -0.04f, 10, 1, kCloth);
    foreArm = Limb(0, {{-0.02f, 0.042f}, {-0.09f, 0.043f}, {-0.22f, 0.031f}}, -0.25f, 8, arm);
    const float h = mix(1.0f, 0.88f);
    // The palm's plane is xy; its width runs along x, the back of the hand faces +z.
    hand = Share(Lathe({{0.012f * h, 0, 0, 0},
                        {0.0f, 0.027f * h, 0.02f * h, 0.02f * h, 0, 2.4f},
                        {-0.032f * h, 0.046f * h, 0.022f * h, 0.02f * h, 0, 3.2f},
                        {-0.066f * h, 0.049f * h, 0.019f * h, 0.016f * h, 0, 3.4f},
                        {-0.094f * h, 0.045f * h, 0.014f * h, 0.012f * h, 0, 3.2f},
                        {-0.111f * h, 0.033f * h, 0.01f * h, 0.009f * h, 0, 2.6f},
                        {-0.12f * h, 0, 0, 0}},
                       8));
    thumb = Limb(0.012f * h, {{0.0f, 0.014f * h}, {-0.045f * h, 0.011f * h}}, -0.056f * h, 6);
    // Legs, trousers or the skirt's cloth over them; the skirt's flares to the ankles.
    // The knee's ends overlap, so a bent knee stays whole.
    const float leg = mix(1.1f, 1.5f), flare = mix(1.0f, 2.4f) / leg;
    thigh =
        Limb(0.05f, {{0.02f, 0.08f}, {-0.22f, 0.068f}, {-0.43f, 0.052f}}, -0.47f, 8, leg, kCloth);
    shin = Limb(0.04f, {{0.02f, 0.05f}, {-0.12f, 0.053f}, {-0.38f, 0.038f * flare}}, -0.42f, 8, leg,
                kCloth);
    // A shoe lathed from the toe back to the heel (turned to point forward where it is worn):
    // "front" is how far the sole lies under the middle, "back" how high the instep stands.
    const float foot = mix(1.0f, 0.88f);
    shoe = Share(Lathe({{0.175f * foot, 0, 0, 0, 0.032f},
                        {0.16f * foot, 0.028f, 0.018f, 0.016f, 0.03f},
                        {0.12f * foot, 0.043f * foot, 0.024f, 0.028f, 0.026f},
                        {0.06f * foot, 0.047f * foot, 0.03f, 0.038f, 0.02f},
                        {0.0f, 0.042f * foot, 0.035f, 0.046f, 0.015f},
                        {-0.04f, 0.037f * foot, 0.035f, 0.036f, 0.015f},
                        {-0.058f, 0, 0, 0, 0.02f}},
                       8));
}

const Shapes& TheShapes(bool female) {
    static const Shapes male(false), woman(true);
    return female ? woman : male;
}

}  // namespace

Character BuildCharacter(GameObject* parent, const CharacterLook& look) {
    const bool female = look.female;
    const Shapes& s = TheShapes(female);
    Character c;
    c.root = GameObject::Create(female ? "Female3d" : "Male3d", parent);
    c.rig = &engine::BuildCharacterRig(*c.root, female ? 1.62f : 1.72f, female ? 0.85f : 1.0f);
    c.cloth = look.clothMaterial != nullptr
                  ? look.clothMaterial
                  : Paint({1, 1, 1, 1}, art::Cloth3d(std::clamp(look.cloth, 0, kClothCount - 1)));
    auto skin = Paint(look.skin);
    auto face = Paint(look.skin, female ? art::kTex3dFaceFemale : art::kTex3dFaceMale);
    auto hands = Paint(look.skin, art::kTex3dHand);
    // The strands' picture is about half as bright as white: the colour is lifted to match.
    const engine::Color lifted{std::min(1.0f, look.hair.r * 2), std::min(1.0f, look.hair.g * 2),
                               std::min(1.0f, look.hair.b * 2), 1};
    auto hair = Paint(lifted, female ? art::kTex3dHairLong : art::kTex3dHairShort);
    auto eyes = Paint({1, 1, 1, 1}, female ? art::kTex3dEyeFemale : art::kTex3dEyeMale);
    auto trousers = Paint({0.14f, 0.15f, 0.2f, 1});
    auto shoes = Paint(female ? engine::Color{0.55f, 0.16f, 0.12f, 1}
                              : engine::Color{0.08f, 0.06f, 0.05f, 1});
    auto belt = Paint({0.1f, 0.07f, 0.05f, 1});
    auto gold = Paint({0.95f, 0.78f, 0.3f, 1});
    auto buttons = Paint({0.92f, 0.9f, 0.84f, 1});
    auto legs = female ? c.cloth : trousers;
    auto j = [&](const char* name) { return c.rig->joint(name); };
    auto scaled = [](GameObject* o, Vec3 scale) { o->transform.SetLocalScale(scale); };

    // Body: hips, torso, neck; a shirt's collar and belt, or a sari's skirt and drape.
    Part(j("hips"), "Pelvis", s.pelvis, legs, {});
    Part(j("spine"), "Torso", s.torso, c.cloth, {});
    Part(j("neck"), "Neck", s.neck, skin, {});
    if (female) {
        Part(j("hips"), "Skirt", s.skirt, c.cloth, {});
        Part(j("spine"), "Drape", s.drape, c.cloth, {});
        Part(j("spine"), "Necklace", s.necklace, gold, {});
    } else {
        Part(j("hips"), "Belt", s.belt, belt, {});
        Part(j("hips"), "Buckle", s.buckle, gold,
             {0, 0.0625f, RingAt(s.torsoRings, 0.0f).front + 0.004f});
        // Shirt buttons down the front, under the collar.
        for (float y : {0.37f, 0.29f, 0.21f, 0.13f})
            Part(j("spine"), "Button", s.button, buttons,
                 {0, y, RingAt(s.torsoRings, y).front + 0.001f});
        Part(j("spine"), "Collar", s.collar, c.cloth, {});
    }

    // Head and face; the face looks along +z. It sits a little low on its joint, which keeps
    // the neck short.
    GameObject* head = GameObject::Create("Face", j("head"));
    head->transform.SetLocalPosition({0, -0.02f, 0});
    Part(head, "Head", s.head, face, {});
    Part(head, "Nose", s.nose, skin, {});
    Part(head, "Hair", s.hair, hair, {});
    if (female) Part(head, "LongHair", s.longHair, hair, {});
    const float k = female ? 0.95f : 1.0f;
    auto& blink = c.root->AddComponent<Blink>();
    // Each character blinks in a rhythm of its own; the order they are made in sets it, so
    // a scene made twice blinks alike.
    thread_local int made = 0;
    blink.period = 3.6f + 0.7f * static_cast<float>(made % 3);
    blink.phase = std::fmod(static_cast<float>(made++) * 2.38f, blink.period);
    for (float side : {-1.0f, 1.0f}) {
        // The character's right eye is at +x; the picture has its outer corner on the left.
        const Spot spot = FaceSpot(s.headRings, side * 0.034f * k, 0.098f * k);
        GameObject* eye = Part(head, "Eye", side > 0 ? s.eye : s.eyeMirrored, eyes,
                               spot.at + Vec3{0, 0, 0.0015f});
        eye->transform.SetLocalEulerAngles({0, spot.yaw, 0});
        blink.eyes.push_back(eye);
        scaled(Part(head, "Ear", s.ear, skin, {side * 0.096f * k, 0.096f * k, -0.006f}),
               {0.42f, 1, 0.78f});
        if (female) Part(head, "Earring", s.earring, gold, {side * 0.098f * k, 0.066f * k, 0});
    }

    // Arms with cuffs and hands, legs and shoes.
    for (const char* sideName : {".L", ".R"}) {
        const std::string n(sideName);
        const float out = n == ".L" ? -1.0f : 1.0f;
        Part(j(("upperArm" + n).c_str()), "Sleeve", s.sleeve, c.cloth, {});
        Part(j(("foreArm" + n).c_str()), "Cuff", s.cuff, c.cloth, {});
        if (female) Part(j(("foreArm" + n).c_str()), "Bangle", s.bangle, gold, {});
        Part(j(("foreArm" + n).c_str()), "Arm", s.foreArm, skin, {});
        GameObject* hand = j(("hand" + n).c_str());
        // Turned so that at the table the palms rest on the rail, thumbs inwards.
        GameObject* palm = Part(hand, "Hand", s.hand, hands, {});
        palm->transform.SetLocalEulerAngles({0, out * -15.0f, 0});
        GameObject* thumb =
            Part(palm, "Thumb", s.thumb, skin, {-out * 0.033f * k, -0.012f * k, -0.014f});
        thumb->transform.SetLocalEulerAngles({-20, 0, -out * 35.0f});
        Part(j(("thigh" + n).c_str()), "Thigh", s.thigh, legs, {});
        Part(j(("shin" + n).c_str()), "Shin", s.shin, legs, {});
        Part(j(("foot" + n).c_str()), "Shoe", s.shoe, shoes, {})
            ->transform.SetLocalEulerAngles({90, 0, 0});
    }
    auto& box = c.root->AddComponent<engine::BoxCollider>();
    box.center = {0, 0.8f, 0.1f};
    box.size = {0.7f, 1.6f, 0.8f};
    return c;
}

}  // namespace tp::models
