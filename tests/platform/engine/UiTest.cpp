// UI model: button rules, hit test order, taps, slider, text entry, back key.
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TestHost.h"

namespace tp::engine::test {
namespace {

// Drives buttons, sliders, input fields and hit testing against a live TestHost, with no window.
// Tests build objects with rects, then either call a component directly or queue taps, text and
// keys through Input and call host.Step(), which is when queued input takes effect. Buttons from
// MakeButton append their name to a shared log, so a test can check both which listeners ran and
// in what order. Objects are created under the host, so it has to exist before they do.
class UiTest : public ::testing::Test {
protected:
    // The listener keeps its own copy of the name, since the parameter may refer to a temporary
    // made from a literal. It also holds the fixture pointer, so such a button must not be pressed
    // once the fixture is gone.
    GameObject* MakeButton(const std::string& name, RectTransform r, GameObject* parent = nullptr) {
        auto* o = GameObject::Create(name, parent);
        o->rect = r;
        o->AddComponent<Button>().AddListener([this, name] { pressed.push_back(name); });
        return o;
    }
    TestHost host;
    // GoogleTest builds a new fixture for each test, so this log starts empty there; a test that
    // reuses it across cases has to clear it.
    std::vector<std::string> pressed;
};

TEST_F(UiTest, ButtonPressRules) {
    struct Case {
        const char* what;
        // Gets the parent, the object and the button, because the state that stops a press can sit
        // at any of the three levels.
        std::function<void(GameObject& panel, GameObject& obj, Button& b)> setup;
        // Expected both as Press's return value and as whether the listener ran, so the two can't
        // drift apart.
        bool runs;
    };
    const std::vector<Case> cases = {
        {"plain", [](GameObject&, GameObject&, Button&) {}, true},
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.interactable = false; },
         false},
        {"disabled", [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); }, false},
        {"inactive object", [](GameObject&, GameObject& o, Button&) { o.SetActive(false); }, false},
        {"inactive parent", [](GameObject& p, GameObject&, Button&) { p.SetActive(false); }, false},
        {"group not interactable",
         [](GameObject& p, GameObject&, Button&) {
             p.AddComponent<CanvasGroup>().interactable = false;
         },
         false},
        {"disabled group",
         [](GameObject& p, GameObject&, Button&) {
             // A disabled group has no say: its interactable flag is still false, yet the press
             // goes through.
             auto& g = p.AddComponent<CanvasGroup>();
             g.interactable = false;
             g.SetEnabled(false);
         },
         true},
        {"group only blocks raycasts",
         [](GameObject& p, GameObject&, Button&) {
             // Press is called directly and involves no hit test, so a group that lets raycasts
             // through doesn't stop it.
             p.AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new panel and button per case, so one setup can't leak into the next.
        auto* panel = GameObject::Create("panel");
        auto* obj = MakeButton("b", {0, 0, 10, 10}, panel);
        auto& b = *obj->GetComponent<Button>();
        c.setup(*panel, *obj, b);
        pressed.clear();
        EXPECT_EQ(b.Press(), c.runs);
        EXPECT_EQ(pressed.size(), c.runs ? 1u : 0u);
        GameObject::Destroy(panel);
        host.Step();
    }
}

TEST_F(UiTest, ListenersRunInOrderAndMayReplaceThemselves) {
    auto* obj = MakeButton("b", {});
    auto& b = *obj->GetComponent<Button>();
    // Clears the listener list from inside a running listener, so Press has to survive the list
    // changing under it. The second press returns true but adds nothing, leaving the log at two
    // entries.
    b.AddListener([&] {
        pressed.push_back("second");
        b.RemoveAllListeners();
    });
    EXPECT_TRUE(b.Press());
    EXPECT_EQ(pressed, (std::vector<std::string>{"b", "second"}));
    EXPECT_TRUE(b.Press());  // still a button, now without listeners
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(UiTest, HitTestTakesTheTopmostInDrawOrder) {
    auto* back = MakeButton("back", {0, 0, 100, 100});
    auto* front = MakeButton("front", {50, 50, 100, 100});
    auto* child = MakeButton("child", {0, 0, 20, 20}, back);  // drawn after back, before front
    // (10, 10) lies in back and child, and the child wins over its parent. (60, 60) lies in back
    // (0 to 100) and front (50 to 150), and the later root wins.
    EXPECT_EQ(Input::HitTest(10, 10), child);
    EXPECT_EQ(Input::HitTest(30, 30), back);
    EXPECT_EQ(Input::HitTest(60, 60), front);
    EXPECT_EQ(Input::HitTest(500, 500), nullptr);

    back->SetAsLastSibling();  // roots: front, back
    EXPECT_EQ(Input::HitTest(60, 60), back);

    // A blocking panel stops taps on what is behind it; an unblocking group lets them through.
    auto* cover = GameObject::Create("cover");
    cover->rect = {0, 0, 200, 200};
    auto& img = cover->AddComponent<Image>();
    EXPECT_EQ(Input::HitTest(10, 10), child);  // not a raycast target
    img.raycastTarget = true;
    EXPECT_EQ(Input::HitTest(10, 10), cover);
    cover->AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(Input::HitTest(10, 10), child);
    // With the child inactive the tap falls to its parent; below, an active child whose button is
    // disabled is passed over the same way.
    child->SetActive(false);
    EXPECT_EQ(Input::HitTest(10, 10), back);
    child->SetActive(true);
    child->GetComponent<Button>()->SetEnabled(false);
    EXPECT_EQ(Input::HitTest(10, 10), back);
}

TEST_F(UiTest, QueuedTapPressesInTheNextInputStep) {
    // Covers x 100 to 150 and y 100 to 120, so the first tap lands inside.
    MakeButton("ok", {100, 100, 50, 20});
    Input::QueueTap(110, 105);
    Input::QueueTap(0, 0);  // on nothing
    EXPECT_TRUE(pressed.empty());
    host.Step();
    EXPECT_EQ(pressed, (std::vector<std::string>{"ok"}));
}

TEST_F(UiTest, SliderTapSetsTheValueFromTheFraction) {
    auto* obj = GameObject::Create("slider");
    obj->rect = {100, 0, 200, 20};
    auto& s = obj->AddComponent<Slider>();
    s.minValue = 1;
    s.maxValue = 5;
    s.wholeNumbers = true;
    std::vector<float> seen;
    s.AddListener([&](float v) { seen.push_back(v); });
    // (250 - 100) / 200 = 0.75, and 1 + 0.75 * (5 - 1) = 4, already whole.
    Input::QueueTap(250, 10);  // three quarters: 4
    host.Step();
    EXPECT_FLOAT_EQ(s.value(), 4);
    Input::QueueTap(250, 10);  // same value: no news
    host.Step();
    s.interactable = false;
    // The left edge would give the minimum, 1, if the slider still took input.
    Input::QueueTap(100, 10);
    host.Step();
    EXPECT_FLOAT_EQ(s.value(), 4);
    EXPECT_EQ(seen, (std::vector<float>{4}));
}

TEST(SliderTest, ClampsRoundsAndNotifiesOnChange) {
    TestHost host;
    auto& s = GameObject::Create("s")->AddComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    std::vector<float> seen;
    s.AddListener([&](float v) { seen.push_back(v); });
    s.SetValue(12);
    s.SetValue(-3);
    // NaN compares false with both limits, so a plain clamp could let it through; it must not
    // reach the listener.
    s.SetValue(std::nanf(""));
    s.wholeNumbers = true;
    // Rounds to 3, the last value the listener hears; the 7 set next changes the value silently.
    s.SetValue(2.6f);
    s.SetValueWithoutNotify(7);
    EXPECT_EQ(seen, (std::vector<float>{10, 0, 3}));
    EXPECT_FLOAT_EQ(s.value(), 7);
    EXPECT_FLOAT_EQ(s.fraction(), 0.7f);
}

TEST_F(UiTest, InputFieldTakesFocusTextAndKeys) {
    auto* a = GameObject::Create("a");
    a->rect = {0, 0, 100, 30};
    auto& fa = a->AddComponent<InputField>();
    auto* b = GameObject::Create("b");
    b->rect = {0, 50, 100, 30};
    auto& fb = b->AddComponent<InputField>();
    std::vector<std::string> ended;
    fa.OnEndEdit([&](const std::string& t) { ended.push_back("a:" + t); });
    fb.OnEndEdit([&](const std::string& t) { ended.push_back("b:" + t); });

    // Tap and text share one step: focus is settled before the text is delivered, so the field
    // just tapped receives it.
    Input::QueueTap(10, 10);
    Input::QueueText("hé");
    host.Step();
    EXPECT_TRUE(fa.focused);
    EXPECT_EQ(fa.text(), "hé");

    Input::QueueKeyDown(Key::Backspace);  // one code point, two bytes
    host.Step();
    EXPECT_EQ(fa.text(), "h");

    Input::QueueTap(10, 60);  // the other field: the first ends its edit
    Input::QueueText("yo");
    host.Step();
    EXPECT_FALSE(fa.focused);
    EXPECT_TRUE(fb.focused);
    EXPECT_EQ(fb.text(), "yo");

    // Text is applied before keys within a step, whatever the queue order, so the edit ends with
    // "yoignored". Once focus is gone, later text is dropped.
    Input::QueueKeyDown(Key::Enter);
    Input::QueueText("ignored");  // typed before Enter in the same step
    host.Step();
    EXPECT_FALSE(fb.focused);
    Input::QueueText("lost");
    host.Step();
    EXPECT_EQ(fb.text(), "yoignored");
    EXPECT_EQ(ended, (std::vector<std::string>{"a:h", "b:yoignored"}));
}

TEST(InputFieldTest, LimitCountsCodePointsAndBadBytesAreReplaced) {
    TestHost host;
    auto& f = GameObject::Create("f")->AddComponent<InputField>();
    f.characterLimit = 3;
    std::vector<std::string> changes;
    f.OnValueChanged([&](const std::string& t) { changes.push_back(t); });
    // Four code points in eight bytes; the cut keeps three whole letters, six bytes, and never
    // splits one.
    f.SetText("äöüß");
    EXPECT_EQ(f.text(), "äöü");
    // 0xff can't occur in UTF-8 and 0xc3 needs a following byte, so each becomes one '?'. That
    // fills the limit of 3, and Type then adds nothing.
    f.SetText(std::string("a\xff\xc3", 3));  // a stray byte and a cut-off sequence
    EXPECT_EQ(f.text(), "a??");
    f.Type("more");
    EXPECT_EQ(f.text(), "a??");
    f.interactable = false;
    f.Backspace();
    EXPECT_EQ(f.text(), "a??");
    // Just the two SetText calls changed the text; the refused Type and Backspace must not notify.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(UiTest, KeyDownHoldsForOneFrameAndPressBackQueuesEscape) {
    struct BackWatcher : Component {
        int seen = 0;
        // Polls once per frame, so a key that stayed down for two frames would count 2.
        void Update() override { seen += Input::GetKeyDown(Key::Escape) ? 1 : 0; }
    };
    auto& w = GameObject::Create("w")->AddComponent<BackWatcher>();
    host.Step();
    host.PressBack();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    host.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(w.seen, 1);
}

TEST_F(UiTest, HostPressFindsActiveInteractableButtons) {
    auto* ok = MakeButton("ok", {});
    MakeButton("off", {})->GetComponent<Button>()->interactable = false;
    GameObject::Create("label");
    EXPECT_TRUE(host.Press("ok"));
    EXPECT_FALSE(host.Press("off"));
    EXPECT_FALSE(host.Press("label"));
    EXPECT_FALSE(host.Press("missing"));
    // The same button was pressed successfully above, so the active state has to be checked at
    // each call.
    ok->SetActive(false);
    EXPECT_FALSE(host.Press("ok"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"ok"}));
}

}  // namespace
}  // namespace tp::engine::test
