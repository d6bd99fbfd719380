// Drawing of the UI model, read back from the software renderer: placement, alpha,
// fills, transforms, button looks, text, animator effects, the letterbox and placeholders.
#include <cmath>

#include "SdlTestUtil.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"

namespace tp::sdl::test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;

// Builds a plain coloured rectangle: an object with an Image whose sprite is left unset. The rect
// is relative to the parent, so a child at {10, 20} in a parent at {500, 100} lands at (510, 120)
// on the canvas. The object is returned so that a test can add a CanvasGroup, a Button or a
// transform to it.
GameObject* Box(const std::string& name, RectTransform r, Color c, GameObject* parent = nullptr) {
    auto* o = GameObject::Create(name, parent);
    o->rect = r;
    o->AddComponent<Image>().color = c;
    return o;
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

class DrawTest : public WindowTest {};

TEST_F(DrawTest, PlacementAlphaAndVisibility) {
    Box("red", {100, 100, 100, 50}, kRed);
    Box("halfBlue", {300, 100, 100, 50}, {0, 0, 1, 0.5f});
    // The parent's own colour has alpha 0, so it draws nothing itself but still moves its child.
    // The child covers 510..540 by 120..150, which the probe at (525, 135) hits. Colour alpha
    // belongs to one image only, unlike the group alpha below, which reaches the whole subtree.
    auto* parent = Box("parent", {500, 100, 200, 100}, {0, 0, 0, 0});
    Box("child", {10, 20, 30, 30}, {0, 1, 0, 1}, parent);
    auto* faded = GameObject::Create("faded");
    faded->AddComponent<engine::CanvasGroup>().alpha = 0.0f;
    Box("underFaded", {800, 100, 50, 50}, kWhite, faded);
    auto* halfGroup = GameObject::Create("halfGroup");
    halfGroup->AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    // Two nested groups of 0.5 must multiply to 0.25. White then adds about 64 to each channel
    // over three quarters of the background, giving roughly {84, 74, 80}. If only one of the
    // groups counted, each channel would be well above 120.
    auto* quarter = Box("quarter", {900, 100, 50, 50}, kWhite, halfGroup);
    quarter->AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    Box("hidden", {1000, 100, 50, 50}, kWhite)->SetActive(false);
    // Later siblings draw over earlier ones.
    Box("under", {100, 300, 100, 100}, kRed);
    // Covers x 150..250, so it shares 150..200 with the red box before it. The probe at x 175 must
    // show the later green box, and the one at x 125 the red that stays uncovered.
    Box("over", {150, 300, 100, 100}, {0, 1, 0, 1});

    // One picture serves all the probes, which works because the boxes stand apart, except for the
    // pair that overlaps on purpose.
    auto s = Frame();
    struct Probe {
        const char* what;
        int x, y;
        Px want;
    };
    const Probe probes[] = {
        {"plain rectangle", 150, 125, {255, 0, 0}},
        {"outside it", 99, 99, kBackground},
        {"half alpha over the canvas", 350, 125, {13, 7, 139}},
        {"child offset from its parent", 525, 135, {0, 255, 0}},
        {"invisible parent colour", 600, 180, kBackground},
        {"group alpha 0 hides the subtree", 825, 125, kBackground},
        {"group alphas multiply", 925, 125, {84, 74, 80}},
        {"inactive object", 1025, 125, kBackground},
        {"sibling order", 175, 350, {0, 255, 0}},
        {"earlier sibling where uncovered", 125, 350, {255, 0, 0}},
    };
    for (const auto& p : probes) {
        const Px got = PixelAt(s.get(), p.x, p.y);
        // A soft check inside the loop, so one wrong probe does not hide the others; the label,
        // the colour found and the colour wanted go into the message.
        EXPECT_TRUE(Near(got, p.want))
            << p.what << ": got " << Show(got) << " want " << Show(p.want);
    }
}

TEST_F(DrawTest, FillsAndTransforms) {
    auto* radial = Box("radial", {100, 100, 100, 100}, kWhite);
    radial->GetComponent<Image>()->fillMethod = Image::FillMethod::Radial360;
    // The sweep starts at the top and runs clockwise unless told otherwise. A quarter is 90
    // degrees, which fills just the top right of the square.
    radial->GetComponent<Image>()->fillAmount = 0.25f;
    auto* ccw = Box("ccw", {300, 100, 100, 100}, kWhite);
    ccw->GetComponent<Image>()->fillMethod = Image::FillMethod::Radial360;
    ccw->GetComponent<Image>()->fillAmount = 0.25f;
    // Same amount, opposite direction: the filled quarter moves to the top left. The two probes
    // are the mirror image of those for the clockwise square.
    ccw->GetComponent<Image>()->fillClockwise = false;
    auto* three = Box("threeQuarters", {500, 100, 100, 100}, kWhite);
    three->GetComponent<Image>()->fillMethod = Image::FillMethod::Radial360;
    // Three quarters clockwise from the top cover top right, bottom right and bottom left, leaving
    // the top left empty. An amount above one half checks that the sweep is drawn properly past
    // 180 degrees.
    three->GetComponent<Image>()->fillAmount = 0.75f;
    auto* bar = Box("bar", {700, 100, 200, 40}, kWhite);
    bar->GetComponent<Image>()->fillMethod = Image::FillMethod::Horizontal;
    // Half of a 200 wide bar starting at x 700 ends at x 800, between the probes at 750 and 850.
    bar->GetComponent<Image>()->fillAmount = 0.5f;
    auto* skinBar = GameObject::Create("skinBar");
    skinBar->rect = {700, 200, 300, 24};
    auto& skinImage = skinBar->AddComponent<Image>();
    // A horizontal fill has to cut a sprite as well as a plain colour. With 0.4 of 300 the picture
    // stops at x 820, so 750 is inside and 950 is past the end.
    skinImage.sprite.id = art::kBarFill;
    skinImage.fillMethod = Image::FillMethod::Horizontal;
    skinImage.fillAmount = 0.4f;
    // Scaling works about the centre of the rect. The box shrinks from 100..200 to 125..175 across
    // and from 300..400 to 325..375 down, so its centre stays filled while (105, 305) falls
    // outside.
    Box("scaled", {100, 300, 100, 100}, kWhite)->rect.scale = 0.5f;
    // Turned about its centre (350, 350), the square becomes a diamond reaching 50 * 1.414, about
    // 70.7, from the centre. The top vertex is near y 279, so (350, 290) is filled although it was
    // above the unturned box, and the old corner at (303, 303) is empty.
    Box("rotated", {300, 300, 100, 100}, kWhite)->rect.rotation = 45.0f;
    // Transparent, so that the red child is the only thing drawn here and its place alone shows
    // how the rotation is passed down.
    auto* turned = Box("turnedParent", {500, 300, 100, 100}, {0, 0, 0, 0});
    turned->rect.rotation = 90.0f;
    Box("corner", {0, 0, 20, 20}, kRed, turned);

    auto s = Frame();
    struct Probe {
        const char* what;
        int x, y;
        bool filled;
    };
    const Probe probes[] = {
        {"radial quarter: top right", 175, 125, true},
        {"radial quarter: top left", 125, 125, false},
        {"radial quarter: bottom right", 175, 175, false},
        {"counter-clockwise quarter: top left", 325, 125, true},
        {"counter-clockwise quarter: top right", 375, 125, false},
        {"three quarters: bottom left", 525, 175, true},
        {"three quarters: top left", 525, 125, false},
        {"horizontal half: left", 750, 120, true},
        {"horizontal half: right", 850, 120, false},
        {"skinned bar inside the fill", 750, 212, true},
        {"skinned bar past the fill", 950, 212, false},
        {"half scale: centre", 150, 350, true},
        {"half scale: old corner", 105, 305, false},
        {"rotated 45: near the top vertex", 350, 290, true},
        {"rotated 45: old corner", 303, 303, false},
    };
    for (const auto& p : probes) {
        const Px got = PixelAt(s.get(), p.x, p.y);
        // Asks only whether something was drawn, not in which colour, so the plain white boxes and
        // the skinned bar share one table. The tolerance of 10 keeps small rounding differences
        // from counting as ink.
        EXPECT_EQ(!Near(got, kBackground, 10), p.filled) << p.what << ": " << Show(got);
    }
    // A child turns with its parent: the top-left corner of a parent turned 90 degrees
    // clockwise about its centre lands at the top right.
    EXPECT_TRUE(Near(PixelAt(s.get(), 590, 310), {255, 0, 0}, 10))
        << Show(PixelAt(s.get(), 590, 310));
    // The child's unturned place must be empty. Relative to the centre (550, 350) the child spans
    // -50..-30 on both axes; a clockwise quarter turn maps (dx, dy) to (-dy, dx), which gives x
    // 580..600 and y 300..320, far from this point.
    EXPECT_TRUE(Near(PixelAt(s.get(), 510, 310), kBackground, 10));
}

TEST_F(DrawTest, ButtonLooks) {
    // All the buttons have the same size, colour and row, so the same offset can be read in each
    // one and differences come only from the button's state.
    auto make = [](const std::string& name, float x) {
        auto* o = Box(name, {x, 100, 120, 60}, {0.2f, 0.6f, 1.0f, 1});
        o->AddComponent<engine::Button>();
        return o;
    };
    make("normal", 100);
    // The flag is set directly instead of through a mouse event, which keeps this test about the
    // look alone.
    make("pressed", 300)->GetComponent<engine::Button>()->heldDown = true;
    make("disabled", 500)->GetComponent<engine::Button>()->interactable = false;
    auto* withLabel = make("labelled", 700);
    withLabel->GetComponent<engine::Button>()->interactable = false;
    // The label has no Image of its own, so the ink sits two levels below the button. The grey
    // look therefore has to travel through the whole subtree, not just to direct children.
    auto* label = GameObject::Create("label", withLabel);
    label->rect = {0, 0, 120, 60};
    // Yellow is chosen because its red and blue are far apart, 255 against 0. They can only come
    // out equal if the grey conversion reached this box. It covers 740..780 by 120..140 on the
    // canvas, centred on the probe at (760, 130).
    Box("labelInk", {40, 20, 40, 20}, {1, 0.8f, 0, 1}, label);

    auto s = Frame();
    // These points are the centres of the buttons, which stay covered even when the pressed one is
    // drawn smaller.
    const Px normal = PixelAt(s.get(), 160, 130), pressed = PixelAt(s.get(), 360, 130);
    const Px disabled = PixelAt(s.get(), 560, 130);
    EXPECT_TRUE(Near(normal, {51, 153, 255}, 3)) << Show(normal);
    EXPECT_LT(pressed.b, normal.b - 30) << "pressed is darker: " << Show(pressed);
    EXPECT_GT(pressed.b, 0);
    // Two pixels in from the pressed button's corner there is already background, so the button
    // shrank on both sides towards its centre. The next check reads the same spot of the normal
    // button, to show that the gap is not just the usual shape of a corner.
    EXPECT_TRUE(Near(PixelAt(s.get(), 302, 102), kBackground)) << "pressed is smaller";
    EXPECT_TRUE(Near(PixelAt(s.get(), 102, 102), {51, 153, 255}, 3));
    EXPECT_EQ(disabled.r, disabled.g) << "disabled is grey: " << Show(disabled);
    EXPECT_EQ(disabled.g, disabled.b);
    const Px ink = PixelAt(s.get(), 760, 130);
    EXPECT_EQ(ink.r, ink.b) << "a disabled button greys what it holds: " << Show(ink);
}

TEST_F(DrawTest, TextIsDrawnInsideItsRect) {
    auto* o = GameObject::Create("balance");
    o->rect = {400, 300, 300, 60};
    auto& t = o->AddComponent<engine::Text>();
    t.text = "100000";
    t.fontSize = 40;
    auto* left = GameObject::Create("left");
    left->rect = {400, 400, 300, 40};
    auto& lt = left->AddComponent<engine::Text>();
    lt.text = "Hi";
    lt.align = engine::Text::Align::Left;
    auto* tooLong = GameObject::Create("tooLong");
    tooLong->rect = {400, 500, 120, 30};
    auto& tl = tooLong->AddComponent<engine::Text>();
    // At size 28 this sentence is much wider than its 120 pixel box, so it can only fit if the
    // renderer makes the letters smaller. Wrap is not set here, unlike in the object below.
    tl.text = "A label far too long for its little box";
    tl.fontSize = 28;

    auto* wrapped = GameObject::Create("wrapped");
    wrapped->rect = {800, 300, 200, 200};
    auto& wt = wrapped->AddComponent<engine::Text>();
    wt.text = "three short lines of words";
    wt.fontSize = 26;
    wt.wrap = true;

    auto s = Frame();
    // Hard-edged letters would give two colours, the text and the background. More than 8 means
    // there are blended shades along the edges of the glyphs.
    EXPECT_GT(DistinctColours(s.get(), 400, 300, 300, 60), 8) << "glyphs with smooth edges";
    // Wrapped at the rect width: bands of ink with blank rows between them, none past the edge.
    int bands = 0, wide = 0;
    bool inBand = false;
    for (int y = 300; y < 500; ++y) {
        bool ink = false;
        // The scan goes 20 pixels past each side of the rect, which spans 800..1000, so that a
        // line running over the edge is seen and counted in wide.
        for (int x = 780; x < 1020; ++x) {
            if (PixelAt(s.get(), x, y).r <= 150) continue;
            ink = true;
            if (x < 800 || x >= 1000) ++wide;
        }
        // A band is counted when an inked row follows a blank one, so a line of text counts once
        // however tall it is. Two lines merge into one band unless at least one blank row lies
        // between them.
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    EXPECT_GE(bands, 2) << "more than one line";
    EXPECT_EQ(wide, 0);
    // Bright pixels are split at x 460, 60 pixels into a rect 300 wide. The short word "Hi" has to
    // lie wholly in that first strip; centred, it would sit around x 550 and land in brightRight.
    int brightLeft = 0, brightRight = 0;
    for (int y = 400; y < 440; ++y)
        for (int x = 400; x < 700; ++x)
            if (PixelAt(s.get(), x, y).r > 200) (x < 460 ? brightLeft : brightRight)++;
    EXPECT_GT(brightLeft, 20) << "left-aligned text starts at the left edge";
    EXPECT_EQ(brightRight, 0);
    // Shrunk to fit: nothing spills past the box.
    int spill = 0, inside = 0;
    // The scanned area is larger than the box at 400..520 by 500..530, with the most room on the
    // right, where text that was not shrunk would run out.
    for (int y = 490; y < 540; ++y)
        for (int x = 380; x < 640; ++x) {
            // The limit is lower than the 200 used for the left-aligned text, so that paler pixels
            // at the edges of small letters count too.
            const bool ink = PixelAt(s.get(), x, y).r > 120;
            if (!ink) continue;
            (x >= 400 && x < 520 ? inside : spill)++;
        }
    // Without this check an empty box would pass, since text that is not drawn at all spills
    // nothing either.
    EXPECT_GT(inside, 30);
    EXPECT_EQ(spill, 0);
}

TEST_F(DrawTest, AnimatorEffectsFollowTheClip) {
    // Each box gets its own one-second clip, tied to the value 1 of the integer "show". Setting
    // that integer selects the state, so all four effects start together and can be read from the
    // same frames.
    auto animated = [](const std::string& name, float x, engine::AnimEffect effect,
                       float fromX = 0) {
        auto* o = Box(name, {x, 100, 100, 100}, kWhite);
        auto& a = o->AddComponent<engine::Animator>();
        engine::AnimClip clip;
        clip.name = name;
        clip.length = 1.0f;
        clip.effect = effect;
        clip.fromX = fromX;
        a.AddState("show", 1, clip);
        a.SetInteger("show", 1);
        return o;
    };
    animated("fadeIn", 100, engine::AnimEffect::FadeIn);
    animated("scaleOut", 300, engine::AnimEffect::ScaleOut);
    // The offset is added to the box's own x: it starts at 900..1000 and travels to its rect at
    // 500..600. That is why the first frame is probed at both 550 and 950.
    animated("moveFrom", 500, engine::AnimEffect::MoveFrom, 400);
    animated("slideOut", 1100, engine::AnimEffect::SlideOutRight);

    // Advances no time, so this is each effect at its very start.
    auto start = Frame(0.0);
    EXPECT_TRUE(Near(PixelAt(start.get(), 150, 150), kBackground, 10)) << "fade starts transparent";
    EXPECT_FALSE(Near(PixelAt(start.get(), 350, 150), kBackground, 10)) << "scale-out starts full";
    EXPECT_TRUE(Near(PixelAt(start.get(), 550, 150), kBackground, 10))
        << "move starts at its offset";
    EXPECT_FALSE(Near(PixelAt(start.get(), 950, 150), kBackground, 10));

    // Half way through, the white box is about half opaque: some 127 from the white plus half of
    // the dark background. The wide range 100..160 leaves room for rounding and for a small
    // difference in timing.
    auto mid = Frame(0.5);
    const Px half = PixelAt(mid.get(), 150, 150);
    EXPECT_GT(half.g, 100);
    EXPECT_LT(half.g, 160) << "half way through the fade: " << Show(half);

    // Times add up: 0.5 + 0.6 is 1.1 seconds, just past the clip length of 1. All four effects
    // must then hold their final state and not start over or jump back.
    auto end = Frame(0.6);
    EXPECT_TRUE(Near(PixelAt(end.get(), 150, 150), {255, 255, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(end.get(), 350, 150), kBackground, 10)) << "scaled out to nothing";
    EXPECT_FALSE(Near(PixelAt(end.get(), 550, 150), kBackground, 10)) << "arrived";
    EXPECT_TRUE(Near(PixelAt(end.get(), 1150, 150), kBackground, 10)) << "slid off the canvas";
}

// Particles are squares of their size and colour round their place from the rect's centre,
// filled or of a tinted sprite, moving as they are stepped.
TEST_F(DrawTest, ParticlesAreDrawnWhereTheyAreInTheirColour) {
    auto emitter = [](const std::string& name, float y, const std::string& sprite) {
        auto* o = GameObject::Create(name);
        o->rect = {400, y, 100, 100};  // centre (450, y + 50)
        auto& ps = o->AddComponent<engine::ParticleSystem>();
        ps.burst = 1;
        // Equal minimum and maximum, together with a spread of 0, leave nothing to chance, so the
        // place of the particle can be worked out exactly.
        ps.speedMin = ps.speedMax = 200;
        ps.direction = 90;  // to the right
        ps.spread = 0;
        // Far longer than the 0.55 seconds the test runs, so the particle cannot die before the
        // second picture.
        ps.lifetimeMin = ps.lifetimeMax = 10;
        // Equal sizes and equal colours at both ends of the life keep the square the same at any
        // age; only its place changes.
        ps.startSize = ps.endSize = 20;
        ps.startColor = ps.endColor = {1, 0, 0, 1};
        ps.sprite = {sprite};
        return &ps;
    };
    emitter("filled", 100, "");
    emitter("sprite", 400, art::kChip);
    auto first = Frame(0.05);  // played and stepped a frame: 10 to the right
    EXPECT_TRUE(Near(PixelAt(first.get(), 460, 150), {255, 0, 0})) << "a red square";
    // The centre is at 450 + 200 * 0.05 = 460 and the size is 20, so the square covers 450..470
    // and x 445 is just outside it.
    EXPECT_TRUE(Near(PixelAt(first.get(), 445, 150), kBackground)) << "only its size";
    const Px tinted = PixelAt(first.get(), 460, 450);
    EXPECT_FALSE(Near(tinted, kBackground, 10)) << "the sprite is drawn";
    // Tinting multiplies the sprite by pure red, which removes green and blue whatever the picture
    // holds at this point.
    EXPECT_LE(tinted.g + tinted.b, 10) << "tinted red: " << Show(tinted);
    // Another 0.5 seconds at 200 per second moves the centre from 460 to 560. The old place must
    // be background again, so no trail may remain.
    auto later = Frame(0.5);
    EXPECT_TRUE(Near(PixelAt(later.get(), 560, 150), {255, 0, 0})) << "moved 100 further";
    EXPECT_TRUE(Near(PixelAt(later.get(), 460, 150), kBackground)) << "and left its place";
}

TEST_F(DrawTest, WidgetsAndSprites) {
    auto* slider = GameObject::Create("slider");
    slider->rect = {100, 100, 400, 40};
    auto& sl = slider->AddComponent<engine::Slider>();
    // The track spans 100..500, so a quarter puts the knob at 100 + 0.25 * 400 = 200. The probes
    // at 140 and 400 then lie on either side of it.
    sl.SetValue(0.25f);
    auto* field = GameObject::Create("field");
    field->rect = {100, 200, 300, 50};
    auto& f = field->AddComponent<engine::InputField>();
    f.placeholder = "Your name";
    auto* card = GameObject::Create("card");
    card->rect = {600, 100, 70, 100};
    card->AddComponent<Image>().sprite.id = art::CardFace(12, 3);
    auto* missing = GameObject::Create("missing");
    missing->rect = {800, 100, 64, 64};
    missing->AddComponent<Image>().sprite.id = "no_such_picture";
    // A second object with the same unknown id. Together with the second frame drawn below, it
    // gives several chances to warn again, yet only one warning may arrive.
    auto* missing2 = GameObject::Create("missing2");
    missing2->rect = {900, 100, 64, 64};
    missing2->AddComponent<Image>().sprite.id = "no_such_picture";

    std::vector<std::string> warnings;
    // Set before the first frame, because the warning comes when the unknown id is first drawn and
    // is not repeated later.
    window->ui().SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
    auto s = Frame();
    Frame();

    const Px knob = PixelAt(s.get(), 200, 120);
    EXPECT_GT(knob.r, 200) << "the knob sits at a quarter of the track: " << Show(knob);
    const Px fill = PixelAt(s.get(), 140, 120), rest = PixelAt(s.get(), 400, 120);
    EXPECT_FALSE(Near(fill, rest, 20))
        << "filled part differs from the rest: " << Show(fill) << Show(rest);
    EXPECT_GT(DistinctColours(s.get(), 110, 210, 200, 30), 4) << "placeholder text in the box";
    const Px paper = PixelAt(s.get(), 605, 150);
    EXPECT_GT(paper.g, 220) << "card paper is white: " << Show(paper);
    int red = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 600; x < 670; ++x) {
            const Px p = PixelAt(s.get(), x, y);
            // Strong red with little green matches neither the white paper nor the dark
            // background, so only the printed red is counted.
            if (p.r > 150 && p.g < 80) ++red;
        }
    EXPECT_GT(red, 300) << "the ace of hearts shows a red heart";
    EXPECT_TRUE(Near(PixelAt(s.get(), 810, 130), {255, 0, 255}, 3)) << "unknown id drawn magenta";
    // This must stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(warnings.size(), 1u) << "one warning per unknown id";
    EXPECT_NE(warnings[0].find("no_such_picture"), std::string::npos);

    f.Focus();
    f.SetText("Ravi");
    auto typed = Frame();
    int dark = 0;
    for (int y = 210; y < 240; ++y)
        for (int x = 105; x < 200; ++x)
            if (PixelAt(typed.get(), x, y).r < 90) ++dark;
    EXPECT_GT(dark, 20) << "entered text is dark on the light box";
    int caret = 0;
    for (int y = 210; y < 240; ++y)
        for (int x = 105; x < 300; ++x)
            if (Near(PixelAt(typed.get(), x, y), {40, 90, 200}, 12)) ++caret;
    EXPECT_GT(caret, 20) << "a caret while focused";
}

TEST_F(DrawTest, LetterboxKeepsTheCanvasShape) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    // The scale is the smaller of w / 1280 and h / 720, and the space left over is split evenly.
    // For 640x480 that is min(0.5, 0.667) = 0.5; the canvas is then 360 high, leaving (480 - 360)
    // / 2 = 60 above. The 1x1 case keeps a tiny scale above zero, so converting back does not
    // divide by zero.
    const Case cases[] = {
        {1280, 720, 1.0f, 0, 0},    {1920, 1080, 1.5f, 0, 0}, {1600, 720, 1.0f, 160, 0},
        {1280, 1000, 1.0f, 0, 140}, {640, 480, 0.5f, 0, 60},  {1, 1, 1 / 1280.0f, 0, 0.21875f},
    };
    for (const auto& c : cases) {
        const Viewport v = Viewport::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(v.offsetX, c.offsetX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(v.offsetY, c.offsetY, 1e-3) << c.w << "x" << c.h;
        // The middle of the canvas must survive the way to window coordinates and back, at every
        // size in the table.
        EXPECT_NEAR(v.ToCanvasX(v.offsetX + 640 * v.scale), 640, 1e-2);
    }

    Open(1600, 720);
    Box("corner", {0, 0, 40, 40}, kRed);
    auto s = Frame();
    ASSERT_EQ(s->w, 1600);
    EXPECT_TRUE(Near(PixelAt(s.get(), 100, 10), {0, 0, 0})) << "bar left of the canvas";
    EXPECT_TRUE(Near(PixelAt(s.get(), 170, 10), {255, 0, 0})) << "canvas starts after the bar";
    // The inverse of the drawing: (170 - 160) / 1 = 10 across, and no offset down because the
    // height fits exactly. Input relies on this conversion to hit what is seen.
    const engine::Vec2 p = window->WindowToCanvas(170, 10);
    EXPECT_NEAR(p.x, 10, 1e-3);
    EXPECT_NEAR(p.y, 10, 1e-3);
}

}  // namespace
}  // namespace tp::sdl::test

namespace tp::sdl::test {
namespace {

// A window that skips unchanged frames still shows every change: the picture after a change
// is the one a window drawing every frame shows.
TEST_F(WindowTest, SkippingUnchangedFramesDrawsEveryChange) {
    window->SetSkipUnchanged(true);
    GameObject* box = GameObject::Create("box");
    box->rect = {100, 100, 200, 100};
    auto& im = box->AddComponent<engine::Image>();
    im.color = {1, 0, 0, 1};
    // A few steps let the first drawing of the new box happen, so that the count taken next
    // belongs to a picture that no longer changes.
    for (int i = 0; i < 3; ++i) host.Step(1.0 / 60);
    const long settled = window->framesDrawn();
    for (int i = 0; i < 60; ++i) host.Step(1.0 / 60);
    EXPECT_EQ(window->framesDrawn(), settled);
    // The colour is written straight into the field, with no call that tells the window about it.
    // The window has to find the difference by itself.
    im.color = {0, 0, 1, 1};
    auto shot = Frame();
    // Exactly one more: the change is drawn, and taking the picture does not cost a further
    // drawing.
    EXPECT_EQ(window->framesDrawn(), settled + 1);
    const Px p = PixelAt(shot.get(), 200, 150);
    EXPECT_EQ(p.b, 255) << Show(p);
    EXPECT_EQ(p.r, 0) << Show(p);
}

// Drawing only the changed area leaves the same picture as drawing everything: a box that
// moves over others, one that turns, a text that changes, an object shown and hidden, particles
// that fly out of their object's rect.
TEST_F(WindowTest, TheChangedAreaRedrawnMatchesAWholeRedraw) {
    window->SetSkipUnchanged(true);
    Box("back", {0, 0, 1280, 720}, {0.1f, 0.4f, 0.2f, 1});
    Box("left", {100, 100, 300, 300}, {0.8f, 0.8f, 0.1f, 1});
    // Partly transparent on purpose. If a changed area were drawn again without being cleared
    // first, this box would blend over itself and come out stronger than in the full redraw.
    Box("right", {700, 200, 300, 300}, {0.2f, 0.3f, 0.9f, 0.7f});
    GameObject* mover = Box("mover", {50, 300, 120, 80}, kRed);
    GameObject* turner = Box("turner", {900, 500, 100, 60}, {1, 1, 1, 1});
    GameObject* label = GameObject::Create("label");
    label->rect = {400, 600, 400, 60};
    auto& text = label->AddComponent<engine::Text>();
    text.text = "Blind";
    text.fontSize = 40;
    GameObject* blink = Box("blink", {600, 50, 80, 80}, {1, 0.5f, 0, 1});
    // A spray that leaves its small rect far behind.
    GameObject* spray = GameObject::Create("spray");
    spray->rect = {200, 500, 10, 10};
    auto& ps = spray->AddComponent<engine::ParticleSystem>();
    ps.rate = 30;
    ps.speedMin = 150;
    ps.speedMax = 400;
    // At up to 400 per second for 1.5 seconds a particle can get 600 pixels away from a rect only
    // 10 wide, so the changed area cannot be taken from the rect alone.
    ps.lifetimeMin = ps.lifetimeMax = 1.5f;
    ps.startSize = 12;
    ps.endSize = 4;
    ps.startColor = {1, 1, 0.5f, 1};
    ps.endColor = {1, 0.2f, 0, 0.2f};
    for (int i = 0; i < 3; ++i) host.Step(1.0 / 60);
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // Jumps farther than the room each area gets around its rect.
        mover->rect.x = 50.0f + static_cast<float>((frame * 157) % 1100);
        // The step of 157 is wider than the box's 120, so its old and new places do not overlap
        // across, and both have to be redrawn. The remainder keeps x within 50..1149; at frame 8,
        // for example, 1256 wraps to 156 and the box jumps back to x 206.
        mover->rect.y = 300.0f - 4.0f * frame;
        turner->rect.rotation += 9;
        // The text changes on frames 0, 7, 14 and so on, switching between a long and a short
        // string. Going to the short one would leave old letters behind if only the new text's
        // area were redrawn.
        if (frame % 7 == 0) text.text = frame % 14 == 0 ? "Chaal 3000" : "Pack";
        // Toggles every fifth frame, starting by hiding the box on frame 0. When it disappears,
        // the area where it used to be must be redrawn though nothing is drawn there any more.
        if (frame % 5 == 0) blink->SetActive(!blink->activeSelf());
        // The order matters: the partly redrawn picture is copied first, then DrawNow paints
        // everything over it. No engine step lies between the two, so both show the same moment.
        auto partial = Frame();
        window->DrawNow();
        std::string error;
        // Capture hands over a surface that the caller must release, hence the SDL_FreeSurface
        // deleter; it also runs when an ASSERT leaves the test early.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> whole(window->Capture(error),
                                                                   SDL_FreeSurface);
        ASSERT_TRUE(whole) << error;
        ASSERT_EQ(partial->h, whole->h);
        int differing = 0;
        for (int y = 0; y < whole->h; ++y)
            for (int x = 0; x < whole->w; ++x) {
                const Px a = PixelAt(partial.get(), x, y), b = PixelAt(whole.get(), x, y);
                // Compared exactly, without the tolerance used elsewhere, since both pictures come
                // from the same renderer. Counting gives one result for each frame instead of a
                // message for each pixel.
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace tp::sdl::test
