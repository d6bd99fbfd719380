/*
 * Checks the stakes of a private table: the amounts at each slider position, the highest position
 * a balance allows, and the panel that puts the two together. Opening the panel reads the balance
 * from PlayerPrefs, fixes the limit in max_ValGet and writes the chosen amounts to the texts and
 * to omni. A slider change reaches the panel through a listener, and a value over the limit is
 * pulled back in a frame step. Since omni is global, the panel fixture resets it on both sides of
 * each test.
 */
#include <gtest/gtest.h>

#include "levels/PrivateRoomInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestHost.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Slider;
using engine::Text;

TEST(PrivatePositionTest, EveryPositionExactly) {
    // Each row holds the boot, the chaal limit and the pot limit. The amounts do not follow one
    // formula: a boot of 20 has a pot limit of 2048 boots, 40960, but a boot of 50 has 102000
    // instead of 102400. They have to be compared row by row.
    const PrivatePosition expected[kPrivatePositions] = {
        {5, 640, 10240},
        {10, 1280, 20480},
        {20, 2560, 40960},
        {50, 6400, 102000},
        {100, 12800, 204000},
        {150, 19300, 307000},
        {200, 25600, 409000},
        {300, 38400, 6014000},
        {500, 64000, 1024000},
        {750, 96000, 1536000},
        {1000, 128000, 2048000},
        {2000, 256000, 4096000},
        {5000, 640000, 10002000},
        {10000, 1280000, 20004000},
        {20000, 2560000, 40009000},
        {20000, 2560000, 40009000},
        {50000, 6400000, 100024000},
        {100000, 12800000, 200024000},
        {200000, 25600000, 200024000},
        {500000, 64000000, 1020400000},
        {1000000, 128000000, 2048000000},
    };
    // Positions count from 1 and the array from 0, hence pos - 1 below.
    for (int pos = 1; pos <= kPrivatePositions; ++pos) {
        const auto* p = PrivatePositionAt(static_cast<float>(pos));
        ASSERT_NE(p, nullptr) << pos;
        const auto& e = expected[pos - 1];
        EXPECT_EQ(p->p_BootAmount, e.p_BootAmount) << pos;
        EXPECT_EQ(p->p_MaxBootDouble, e.p_MaxBootDouble) << pos;
        EXPECT_EQ(p->p_BootLimit, e.p_BootLimit) << pos;
    }
    // A position has to be an exact whole number from 1 to 21; 3.5 is not rounded. NaN needs its
    // own case because every ordered comparison with it is false, so a plain range test can let it
    // through.
    for (float bad : {0.0f, 22.0f, -1.0f, 3.5f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(PrivatePositionAt(bad), nullptr) << bad;
}

TEST(PrivatePositionTest, HighestPositionByBalance) {
    // A balance must exceed a bound to pass it: 500 stays at position 1 and 500.01 reaches 2. At
    // 100000000 neighbouring floats lie 8 apart, so 100000008 is the first value above that bound.
    // A negative balance still gives position 1.
    const std::pair<float, int> cases[] = {
        {0.0f, 1},         {500.0f, 1},        {500.01f, 2},       {1000.0f, 2},
        {1001.0f, 3},      {1500.5f, 4},       {2500.0f, 4},       {2501.0f, 5},
        {3000.0f, 5},      {5000.0f, 5},       {5001.0f, 4},       {6000.0f, 4},
        {10000.0f, 4},     {10001.0f, 5},      {20001.0f, 6},      {25001.0f, 7},
        {40001.0f, 8},     {50001.0f, 9},      {80001.0f, 10},     {100001.0f, 11},
        {200001.0f, 12},   {500001.0f, 13},    {1000001.0f, 14},   {2000001.0f, 15},
        {3000001.0f, 16},  {5000001.0f, 17},   {8000001.0f, 18},   {10000001.0f, 19},
        {50000004.0f, 20}, {100000000.0f, 20}, {100000008.0f, 21}, {-100.0f, 1},
    };
    for (const auto& [balance, highest] : cases)
        EXPECT_EQ(HighestPrivatePosition(balance), highest) << balance;
}

class PrivatePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        omni::ResetAll();
        auto* obj = GameObject::Create("PrivateRoom");
        panel = &obj->AddComponent<PrivateRoomInfo>();
        info = GameObject::Create("PrivteInfoObj");
        startBtn = GameObject::Create("StartPrivateBtn");
        // Both objects start hidden, so a test that finds one active knows the panel showed it.
        info->SetActive(false);
        startBtn->SetActive(false);
        panel->PrivteInfoObj = info;
        panel->StartPrivateBtn = startBtn;
        auto text = [](const char* name) {
            return &GameObject::Create(name)->AddComponent<Text>();
        };
        panel->ModeText = text("ModeText");
        panel->BootamtText = text("BootamtText");
        panel->chaalLimitText = text("chaalLimitText");
        panel->bootdoubleText = text("bootdoubleText");
        panel->UserChipsText = text("UserChipsText");
        slider = &GameObject::Create("slider")->AddComponent<Slider>();
        slider->minValue = 1;
        slider->maxValue = 21;
        slider->wholeNumbers = true;
        // Set before the listener is attached; otherwise the change would call into the panel
        // before sliderObj is assigned.
        slider->SetValue(1);
        slider->AddListener([this](float) { panel->setSiderValue(); });
        panel->sliderObj = slider;
    }
    void TearDown() override { omni::ResetAll(); }

    // Stores both balances before sending the message, because the panel reads them while it
    // opens. The guest flag decides which of the two it shows.
    void Open(float tchips, bool guest = false, float guestChips = 0.0f) {
        omni::playAsGuest = guest;
        PlayerPrefs::SetFloat(keys::kTchips, tchips);
        PlayerPrefs::SetFloat(keys::kGuestChips, guestChips);
        EXPECT_TRUE(panel->gameObject().SendMessage("StartPrivateInfo"));
    }

    // As a member it is built before SetUp runs, so it exists when the game objects are created.
    engine::TestHost host;
    PrivateRoomInfo* panel = nullptr;
    GameObject* info = nullptr;
    GameObject* startBtn = nullptr;
    Slider* slider = nullptr;
};

TEST_F(PrivatePanelTest, OpeningShowsBalanceVariantAndAmounts) {
    omni::Game_Mode = 5;
    Open(3000.0f);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_FALSE(startBtn->activeSelf());
    EXPECT_EQ(panel->cash, 3000.0f);
    EXPECT_EQ(panel->max_ValGet, 5);
    // The test set Hukam, 5, beforehand; opening the panel goes back to the first variant.
    EXPECT_EQ(omni::Game_Mode, 1);
    EXPECT_EQ(panel->ModeText->text, "Teen Patti");
    EXPECT_EQ(panel->UserChipsText->text, "3000");
    // The slider stands at 1, so the amounts are those of the first position: 5, 640 and 10240.
    EXPECT_EQ(panel->BootamtText->text, "5");
    EXPECT_EQ(panel->chaalLimitText->text, "10240");  // the pot limit
    EXPECT_EQ(panel->bootdoubleText->text, "640");    // the chaal limit
    EXPECT_EQ(omni::p_BootAmount, 5.0f);
    EXPECT_EQ(omni::p_BootLimit, 10240.0f);
    EXPECT_EQ(omni::p_MaxBootDouble, 640.0f);
}

TEST_F(PrivatePanelTest, GuestBalanceAndTheLowBalanceElement) {
    Open(1000000.0f, true, 150.0f);
    // The guest balance counts here, not the million in the other one.
    EXPECT_EQ(panel->cash, 150.0f);
    EXPECT_EQ(panel->max_ValGet, 1);
    // Shown for a balance of 150, while the 3000 of the test above leaves it hidden.
    EXPECT_TRUE(startBtn->activeSelf());
    EXPECT_TRUE(panel->gameObject().SendMessage("CancelPrivate"));
    EXPECT_FALSE(info->activeSelf());
    EXPECT_FALSE(startBtn->activeSelf());
}

TEST_F(PrivatePanelTest, SliderHeldWithinTheLimitEachFrame) {
    Open(6000.0f);
    // The limit does not simply grow with the balance: 6000 gives 4, although 3000 gives 5.
    EXPECT_EQ(panel->max_ValGet, 4);
    slider->SetValue(9);
    // The step is what pulls the slider from 9 back to 4, and the amounts follow to those of
    // position 4.
    host.Step();
    EXPECT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(omni::p_BootAmount, 50.0f);
    // The pot limit of 102000 in lakhs, units of 100000.
    EXPECT_EQ(panel->chaalLimitText->text, "1.02L");
    slider->SetValue(3);
    host.Step();
    EXPECT_EQ(slider->value(), 3.0f);
    EXPECT_EQ(omni::p_BootAmount, 20.0f);

    // The limit stays as the panel opened, whatever the balance does meanwhile.
    PlayerPrefs::SetFloat(keys::kTchips, 1e9f);
    slider->SetValue(21);
    host.Step();
    EXPECT_EQ(slider->value(), 4.0f);
}

TEST_F(PrivatePanelTest, VariantSelectorCycles) {
    Open(3000.0f);
    // The cycle is 1, 2, 4, 5 and back to 1; it never stops at 3.
    const std::pair<int, const char*> up[] = {
        {2, "Joker"}, {4, "Muflis"}, {5, "Hukam"}, {1, "Teen Patti"}};
    for (const auto& [mode, name] : up) {
        EXPECT_TRUE(panel->gameObject().SendMessage("ModeUp"));
        EXPECT_EQ(omni::Game_Mode, mode);
        EXPECT_EQ(panel->ModeText->text, name);
    }
    // From 1 the way down wraps to 5.
    panel->ModeDown();
    EXPECT_EQ(omni::Game_Mode, 5);
    EXPECT_EQ(panel->ModeText->text, "Hukam");
    panel->ModeUp();
    EXPECT_EQ(omni::Game_Mode, 1);
    panel->ModeUp();
    panel->ModeDown();
    EXPECT_EQ(omni::Game_Mode, 1);
}

// Receives the menu's request to set up the private table.
class MenuStandIn : public engine::Component {
    TP_OPERATIONS(MenuStandIn)
public:
    int calls = 0;
    void NowSetPrivateTable() { ++calls; }
};
void MenuStandIn::BindOperations(engine::OpTable<MenuStandIn>& ops) {
    // The request arrives by name, so this string has to match the one the panel sends, or calls
    // stays at 0.
    ops.Bind("NowSetPrivateTable", &MenuStandIn::NowSetPrivateTable);
}

TEST_F(PrivatePanelTest, StartingAsksTheMenuAndKeepsThePosition) {
    auto& menu = GameObject::Create("MainMenuObj")->AddComponent<MenuStandIn>();
    panel->MainMenuObj = &menu.gameObject();
    // 30000 allows position 7, so the value set next is within the limit.
    Open(30000.0f);
    slider->SetValue(7);
    EXPECT_TRUE(panel->gameObject().SendMessage("StartPrivateTable"));
    EXPECT_EQ(menu.calls, 1);
    // The position itself is kept, not its boot of 200.
    EXPECT_EQ(omni::privatTVal, 7.0f);
    EXPECT_FALSE(info->activeSelf());
}

TEST_F(PrivatePanelTest, FollowingAFriendsPrivateRoom) {
    // Position 20 is applied straight to omni, with no panel opened and no balance stored first.
    panel->FriendRqPStart(20);
    EXPECT_EQ(omni::p_BootAmount, 500000.0f);
    EXPECT_EQ(omni::p_MaxBootDouble, 64000000.0f);
    EXPECT_EQ(omni::p_BootLimit, 1020400000.0f);
    EXPECT_TRUE(panel->gameObject().SendMessage("FriendRqPStart",
                                                99));  // not a position: last amounts stay
    EXPECT_EQ(omni::p_BootAmount, 500000.0f);
    EXPECT_EQ(omni::p_BootLimit, 1020400000.0f);

    // ChkCash answers true when the balance falls short of the position's boot. Position 8 costs
    // 300, so 299 is refused and 300 passes. A guest needs both balances to cover the boot: 50
    // with a million guest chips fails at position 5, and a million with 5 guest chips fails at
    // position 2. The rows must stay in order, because the last one relies on the boot of 10 left
    // by the row before it.
    const struct {
        bool guest;
        float tchips, guestChips, position;
        bool refused;
    } cases[] = {
        {false, 299.0f, 0.0f, 8, true},
        {false, 300.0f, 0.0f, 8, false},
        {true, 50.0f, 1000000.0f, 5, true},
        {true, 1000000.0f, 5.0f, 2, true},
        {true, 10.0f, 10.0f, 2, false},
        {false, 9.0f, 0.0f, 0, true},  // no position: the last boot (10)
    };
    for (const auto& c : cases) {
        omni::playAsGuest = c.guest;
        PlayerPrefs::SetFloat(keys::kTchips, c.tchips);
        PlayerPrefs::SetFloat(keys::kGuestChips, c.guestChips);
        EXPECT_EQ(panel->ChkCash(c.position), c.refused) << c.tchips << " " << c.position;
    }
    EXPECT_EQ(panel->private_bootAmt, 10.0f);

    // This moves the end of the slider itself, whereas max_ValGet leaves the end at 21 and pulls
    // the value back.
    panel->SetSliderMaxVal(9);
    EXPECT_EQ(slider->maxValue, 9.0f);
}

}  // namespace
}  // namespace tp::test
