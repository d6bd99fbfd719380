// The redraw rule: a frame is drawn only when what the UI model would draw changed (or input
// arrived), while the game clock and its sequences run on every frame regardless.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "platform/engine/Transform.h"

namespace tp::engine::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// A window's Draw phase as the SDL back end runs it: draw when the rule says so.
class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        hook = host.engine().AddPhaseHook(FramePhase::Draw, [this] {
            if (!host.engine().NeedsRedraw()) return;
            ++draws;
            host.engine().MarkDrawn();
        });
        panel = GameObject::Create("panel");
        panel->rect = {100, 100, 400, 300};
        image = &GameObject::Create("image", panel)->AddComponent<Image>();
        image->gameObject().rect = {10, 10, 50, 50};
        text = &GameObject::Create("label", panel)->AddComponent<Text>();
        text->text = "Blind";
        button = GameObject::Create("button", panel);
        button->rect = {200, 200, 100, 40};
        button->AddComponent<Button>();
        slider = &GameObject::Create("slider", panel)->AddComponent<Slider>();
        field = &GameObject::Create("field", panel)->AddComponent<InputField>();
        group = &panel->AddComponent<CanvasGroup>();
        Settle();
    }
    // Steps frames until the picture stands still (the first frame draws).
    void Settle() {
        for (int i = 0; i < 5; ++i) host.Step(kFrame);
        draws = 0;
    }
    // Draws over n frames.
    int DrawsOver(int n) {
        const int before = draws;
        for (int i = 0; i < n; ++i) host.Step(kFrame);
        return draws - before;
    }
    TestHost host;
    int hook = 0;
    int draws = 0;
    GameObject* panel = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    GameObject* button = nullptr;
    Slider* slider = nullptr;
    InputField* field = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(RedrawTest, NothingChangesNothingIsDrawn) {
    EXPECT_EQ(DrawsOver(600), 0);
}

TEST_F(RedrawTest, EachChangeOfTheModelDrawsOneFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"text", [this] { text->text = "Chaal"; }},
        {"text colour", [this] { text->color.g = 0.5f; }},
        {"font size", [this] { text->fontSize += 2; }},
        {"image sprite", [this] { image->sprite.id = "card_12_3"; }},
        {"image colour", [this] { image->color.a = 0.5f; }},
        {"image fill", [this] { image->fillAmount = 0.25f; }},
        {"moved", [this] { image->gameObject().rect.x += 1; }},
        {"scaled", [this] { panel->rect.scale = 1.1f; }},
        {"rotated", [this] { image->gameObject().rect.rotation = 12; }},
        {"hidden", [this] { button->SetActive(false); }},
        {"shown again", [this] { button->SetActive(true); }},
        {"component off", [this] { image->SetEnabled(false); }},
        {"component on", [this] { image->SetEnabled(true); }},
        {"button greyed", [this] { button->GetComponent<Button>()->interactable = false; }},
        {"button held", [this] { button->GetComponent<Button>()->heldDown = true; }},
        {"slider", [this] { slider->SetValue(0.7f); }},
        {"field text", [this] { field->SetText("hi"); }},
        {"group alpha", [this] { group->alpha = 0.4f; }},
        {"new object", [this] { GameObject::Create("chip", panel)->AddComponent<Image>(); }},
        {"reordered", [this] { image->gameObject().SetParent(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(DrawsOver(1), 1);
        EXPECT_EQ(DrawsOver(30), 0);
    }
}

// The area to draw again holds the object where it was and where it is, and not the rest.
TEST_F(RedrawTest, TheChangedAreaHoldsTheOldAndTheNewPlace) {
    Engine& e = host.engine();
    auto areaAfter = [&](const std::function<void()>& change, RectTransform& area) {
        change();
        EXPECT_TRUE(e.NeedsRedraw());
        const bool partial = e.RedrawArea(area);
        e.MarkDrawn();
        return partial;
    };
    RectTransform area;
    // The image sits at (110, 110), 50 x 50 on the canvas; it moves 300 to the right.
    ASSERT_TRUE(areaAfter([this] { image->gameObject().rect.x += 300; }, area));
    EXPECT_LE(area.x, 110);
    EXPECT_GE(area.x + area.w, 460);
    EXPECT_LE(area.y, 110);
    EXPECT_GE(area.y + area.h, 160);
    EXPECT_LT(area.w * area.h, 0.2f * 1280 * 720);
    // A text changes: its own rect only, wherever the image is.
    ASSERT_TRUE(areaAfter([this] { text->text = "Pack"; }, area));
    EXPECT_LE(area.x, 100);
    EXPECT_LT(area.x + area.w, 410);
    // A new object or a redraw asked for: everything.
    EXPECT_FALSE(
        areaAfter([this] { GameObject::Create("chip", panel)->AddComponent<Image>(); }, area));
    EXPECT_FALSE(areaAfter([&e] { e.RequestRedraw(); }, area));
}

TEST_F(RedrawTest, AnAnimatorDrawsEveryFrameWhileItsEffectRuns) {
    auto& anim = panel->AddComponent<Animator>();
    AnimClip pop;
    pop.name = "Pop";
    pop.length = 0.5f;
    pop.effect = AnimEffect::ScaleIn;
    anim.AddState("show", 1, pop);
    AnimClip quiet;
    quiet.name = "Quiet";
    quiet.length = 0.5f;
    anim.AddState("show", 2, quiet);
    Settle();
    anim.SetInteger("show", 1);
    EXPECT_EQ(DrawsOver(30), 30);  // half a second of frames, each a new picture
    EXPECT_LE(DrawsOver(30), 1);   // the clip's last pose, then still
    EXPECT_EQ(DrawsOver(30), 0);
    anim.SetInteger("show", 2);  // a clip with no effect on the picture: no frame of its own
    EXPECT_LE(DrawsOver(1), 1);
    EXPECT_EQ(DrawsOver(60), 0);
}

TEST_F(RedrawTest, InputDrawsAFrame) {
    Input::QueueTap(250, 320);  // the button's centre
    EXPECT_EQ(DrawsOver(1), 1);
    EXPECT_EQ(DrawsOver(30), 0);
    Input::QueueKeyDown(Key::Escape);
    EXPECT_EQ(DrawsOver(1), 1);
    host.engine().RequestRedraw();  // the window's own events
    EXPECT_EQ(DrawsOver(1), 1);
}

TEST_F(RedrawTest, AFocusedFieldDrawsOnlyWhenItsCaretBlinks) {
    field->Focus();
    Settle();
    // Two blinks a second: on and off.
    EXPECT_EQ(DrawsOver(120), 4);
}

TEST_F(RedrawTest, SkippedDrawsSkipNoGameTime) {
    struct Waiter : Component {
        double doneAt = -1;
        void Start() override { StartSequence(Run()); }
        Sequence Run() {
            co_await Wait(2.0f);
            doneAt = host->engine().gameTime();
        }
        TestHost* host = nullptr;
    };
    auto& w = GameObject::Create("waiter")->AddComponent<Waiter>();
    w.host = &host;
    const double start = host.engine().gameTime();
    const int drawn = DrawsOver(180);
    EXPECT_LE(drawn, 1);  // only the new object's first frame, if that
    ASSERT_GE(w.doneAt, 0.0);
    EXPECT_NEAR(w.doneAt - start, 2.0, 1.5 * kFrame);
}

}  // namespace
}  // namespace tp::engine::test
