/*
 * Checks how a chip balance picks a table level, and how that level reaches the shared `omni`
 * values, the entry check and the panels. The plain lookup is tested first, with no scene. The
 * component tests then store balances in `PlayerPrefs`, run `CheckRoomInfo` and read back either
 * `omni` or the texts it wrote. Because `omni` outlives a single test, the fixture resets it on
 * both sides of each one. Order matters inside a test: `funtionRoomInfo` overwrites the level, so
 * a level set by hand has to come after it.
 */
#include <gtest/gtest.h>

#include "levels/CheckRoomInfo.h"
#include "levels/chashError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Text;

TEST(PublicLevelTest, BandsByBalance) {
    // Balances sit on both sides of band edges: the lower end belongs to the band, the upper end
    // to the next one, so 1079.99 gives room 11 and 1080 gives room 1. Room numbers do not rise
    // with the balance, since 11 is the lowest band. 99999992 is the largest float below
    // 100000000, where floats are 8 apart.
    const struct {
        float balance;
        int room;  // 0: no band
        float boot, maxDouble, limit;
    } cases[] = {
        {0.0f, 0},
        {499.99f, 0},
        {500.0f, 11, 5, 40, 1000},
        {1079.99f, 11, 5, 40, 1000},
        {1080.0f, 1, 10, 160, 2000},
        {5499.0f, 1, 10, 160, 2000},
        {5500.0f, 2, 100, 800, 10000},
        {53000.0f, 3, 400, 3200, 50000},
        {99999.0f, 3, 400, 3200, 50000},
        {100000.0f, 4, 750, 6000, 100000},
        {1000000.0f, 5, 4000, 32000, 1000000},
        {2000000.0f, 6, 8000, 64000, 2000000},
        {5000000.0f, 7, 10000, 160000, 5000000},
        {10000000.0f, 8, 40000, 1280000, 20000000},
        {99999992.0f, 8, 40000, 1280000, 20000000},
        {100000000.0f, 9, 160000, 2560000, 200000000},
        {4.9e9f, 9, 160000, 2560000, 200000000},
    };
    for (const auto& c : cases) {
        const auto* level = LevelForBalance(c.balance);
        if (c.room == 0) {
            EXPECT_EQ(level, nullptr) << c.balance;
            // Without a level there is nothing to dereference, and the row's amounts were left at
            // zero.
            continue;
        }
        ASSERT_NE(level, nullptr) << c.balance;
        EXPECT_EQ(level->RoomType, c.room) << c.balance;
        EXPECT_EQ(level->BootAmount, c.boot) << c.balance;
        EXPECT_EQ(level->MaxBootDouble, c.maxDouble) << c.balance;
        EXPECT_EQ(level->BootLimit, c.limit) << c.balance;
        // The least balance to sit at a level is its boot, not the start of its band: room 1 is
        // picked from 1080 chips but needs only 10.
        EXPECT_EQ(LeastBalanceForLevel(c.room), c.boot) << c.room;
    }
    // Numbers next to the valid ones, 1 to 9 and 11. An unknown level answers with null and a
    // least balance of 0 instead of failing.
    for (int noLevel : {0, 10, 12, -1}) {
        EXPECT_EQ(LevelByNumber(noLevel), nullptr);
        EXPECT_EQ(LeastBalanceForLevel(noLevel), 0.0f);
    }
}

class LevelComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        omni::ResetAll();
        // Both scenes are registered with a callback that builds nothing, so a test has to create
        // the objects it uses.
        engine::SceneManager::Register("OfflineScene", [](engine::Scene&) {});
        engine::SceneManager::Register("OnlineGameScene", [](engine::Scene&) {});
        host.LoadScene("OnlineGameScene");
    }
    void TearDown() override { omni::ResetAll(); }

    // An object whose first child holds `count` children with a Text each.
    GameObject* PanelWithTexts(const std::string& name, int count) {
        auto* panel = GameObject::Create(name);
        // The holder must be the panel's first child, because `TextOf` goes through `child(0)`;
        // anything else is added to the panel afterwards.
        auto* holder = GameObject::Create("texts", panel);
        for (int i = 0; i < count; ++i)
            GameObject::Create("t" + std::to_string(i), holder)->AddComponent<Text>();
        return panel;
    }
    // Has no bounds check: `i` must be below the count given to `PanelWithTexts`.
    static std::string TextOf(GameObject* panel, size_t i) {
        return panel->child(0)->child(i)->GetComponent<Text>()->text;
    }

    engine::TestHost host;
};

TEST_F(LevelComponentTest, FuntionRoomInfoReadsTheBalanceOfTheScene) {
    auto& info = GameObject::Create("maneger")->AddComponent<CheckRoomInfo>();
    // The three balances lie in different bands (rooms 1, 3 and 6), so the resulting `RoomType`
    // tells which key was read.
    PlayerPrefs::SetFloat(keys::kTchips, 1080.0f);
    PlayerPrefs::SetFloat(keys::kGuestChips, 60000.0f);
    PlayerPrefs::SetFloat(keys::kAiCash, 2000000.0f);

    info.funtionRoomInfo();
    EXPECT_EQ(omni::RoomType, 1);
    EXPECT_EQ(omni::BootAmount, 10.0f);
    EXPECT_EQ(omni::MaxBootDouble, 160.0f);
    EXPECT_EQ(omni::BootLimit, 2000.0f);

    omni::playAsGuest = true;
    EXPECT_TRUE(info.gameObject().SendMessage("funtionRoomInfo"));
    EXPECT_EQ(omni::RoomType, 3);

    // `playAsGuest` is still set here, yet room 6 is expected: in the offline scene the AI cash is
    // used, not the guest's chips.
    host.LoadScene("OfflineScene");
    auto& offline = GameObject::Create("GamePlay")->AddComponent<CheckRoomInfo>();
    offline.funtionRoomInfo();
    EXPECT_EQ(omni::RoomType, 6);
    EXPECT_EQ(omni::BootLimit, 2000000.0f);

    // Below 500 the last level stays.
    PlayerPrefs::SetFloat(keys::kAiCash, 499.0f);
    offline.funtionRoomInfo();
    EXPECT_EQ(omni::RoomType, 6);
    EXPECT_EQ(omni::BootAmount, 8000.0f);
}

TEST_F(LevelComponentTest, FriendsLevelAndEntryCheck) {
    auto& info = GameObject::Create("maneger")->AddComponent<CheckRoomInfo>();
    omni::RoomType = 9;
    // Works the other way round from `funtionRoomInfo`: `RoomType` is the input and the three
    // amounts are filled from it.
    info.GetFrndRoomInfo();
    EXPECT_EQ(omni::BootAmount, 160000.0f);
    EXPECT_EQ(omni::MaxBootDouble, 2560000.0f);
    EXPECT_EQ(omni::BootLimit, 200000000.0f);
    omni::RoomType = 10;  // no public level: nothing changes
    info.GetFrndRoomInfo();
    EXPECT_EQ(omni::BootAmount, 160000.0f);

    // `chkCashInfo` returns true to refuse. A balance equal to the boot is enough: at level 9,
    // 150000 is refused and 160000 passes. A guest needs the boot in both balances, so at level 2
    // (boot 100) a 50 in either one refuses.
    const struct {
        bool guest;
        float tchips, guestChips;
        int level;
        bool refused;
    } cases[] = {
        {false, 150000.0f, 0.0f, 9, true},  // whatever the previous level was
        {false, 160000.0f, 0.0f, 9, false},
        {false, 4.0f, 0.0f, 11, true},
        {false, 5.0f, 0.0f, 11, false},
        {true, 50.0f, 1000000.0f, 2, true},  // "Tchips" is tested for guests too
        {true, 1000000.0f, 50.0f, 2, true},
        {true, 100.0f, 100.0f, 2, false},
        {false, 0.0f, 0.0f, 10, false},  // no level: least balance 0
    };
    for (const auto& c : cases) {
        omni::playAsGuest = c.guest;
        PlayerPrefs::SetFloat(keys::kTchips, c.tchips);
        PlayerPrefs::SetFloat(keys::kGuestChips, c.guestChips);
        EXPECT_EQ(info.chkCashInfo(c.level), c.refused)
            << c.guest << " " << c.tchips << " " << c.level;
    }
}

TEST_F(LevelComponentTest, RoomInfoPanelShowsTheTablesAmounts) {
    auto* obj = GameObject::Create("maneger");
    auto& info = obj->AddComponent<CheckRoomInfo>();
    auto* panel = PanelWithTexts("OnTableInfo", 8);
    auto* tell = GameObject::Create("TellMode");
    GameObject::Create("name", tell)->AddComponent<Text>().text = "before";
    panel->SetActive(false);
    info.OnTableInfo = panel;
    info.TellMode = tell;

    // The public and private amounts all differ, so each text shows which set it came from. Texts
    // 1, 4 and 7 take the boot, the largest double and the limit.
    omni::BootAmount = 750.0f;
    omni::MaxBootDouble = 6000.0f;
    omni::BootLimit = 100000.0f;
    omni::p_BootAmount = 1000000.0f;
    omni::p_MaxBootDouble = 128000000.0f;
    omni::p_BootLimit = 2048000000.0f;
    omni::Game_Mode = 4;
    EXPECT_TRUE(obj->SendMessage("RoomInoShow"));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(TextOf(panel, 1), "$ 750");
    EXPECT_EQ(TextOf(panel, 4), "$ 6000");
    EXPECT_EQ(TextOf(panel, 7), "$ 1.00L");
    EXPECT_EQ(TextOf(panel, 0), "");
    EXPECT_EQ(tell->child(0)->GetComponent<Text>()->text, "Muflis");

    // A private mode other than 0 switches the panel to the `p_` amounts. They are shortened to
    // two decimals: 128000000 is 12.80Cr, and 2048000000 is rounded from 2.048 to 2.05Bn.
    omni::private_GameMode = 10;
    omni::Game_Mode = 3;  // no name: the last one stays
    info.RoomInoShow();
    EXPECT_EQ(TextOf(panel, 1), "$ 10.00L");
    EXPECT_EQ(TextOf(panel, 4), "$ 12.80Cr");
    EXPECT_EQ(TextOf(panel, 7), "$ 2.05Bn");
    EXPECT_EQ(tell->child(0)->GetComponent<Text>()->text, "Muflis");

    const std::pair<int, const char*> names[] = {
        {1, "Regular"}, {2, "Joker"}, {4, "Muflis"}, {5, "Hukam"}};
    for (const auto& [mode, name] : names) EXPECT_EQ(ModeName(mode), name);

    EXPECT_TRUE(obj->SendMessage("OkBtn"));
    EXPECT_FALSE(panel->activeSelf());

    // Without panels nothing breaks.
    auto& bare = GameObject::Create("bare")->AddComponent<CheckRoomInfo>();
    // There is no expectation here; the test passes if both calls return with the panel fields
    // unset.
    bare.RoomInoShow();
    bare.OkBtn();
}

// The line that says why a table has its boot: the balance's band picks it, a followed friend's
// table may lie in another band, a private table's maker chose it. The balance is the one in
// use (the guest's for a guest), and the band's ends are written as the amount display.
TEST_F(LevelComponentTest, TableLevelLineNamesTheBandThatPickedTheTable) {
    const struct {
        const char* what;
        float guestChips;
        int roomType;  // 0: the level the balance picks
        int privateMode;
        const char* line;
    } cases[] = {
        {"lowest", 500.0f, 0, 0,
         "Your 500 chips pick the boot 5 tables (for 500 to under 1080 chips)."},
        {"the seen case", 85750.0f, 0, 0,
         "Your 85750 chips pick the boot 400 tables (for 53000 to under 1.00L chips)."},
        {"band start", 100000.0f, 0, 0,
         "Your 1.00L chips pick the boot 750 tables (for 1.00L to under 10.00L chips)."},
        {"top", 250000000.0f, 0, 0,
         "Your 25.00Cr chips pick the boot 1.60L tables (for 10.00Cr chips and more)."},
        {"friend", 85750.0f, 4, 0,
         "You followed a friend to a boot 750 table (for 1.00L to under 10.00L chips)."},
        {"private", 85750.0f, 3, 10, "A private table: its boot was chosen when it was made."},
    };
    auto& info = GameObject::Create("maneger")->AddComponent<CheckRoomInfo>();
    auto* panel = PanelWithTexts("OnTableInfo", 8);
    auto* note = GameObject::Create("note", panel);
    info.OnTableInfo = panel;
    info.LevelNote = &note->AddComponent<Text>();
    omni::playAsGuest = true;
    // Falls in the top band; if it were read, the balance lines would say 50.00Cr chips.
    PlayerPrefs::SetFloat(keys::kTchips, 5.0e8f);  // not the balance in use
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetFloat(keys::kGuestChips, c.guestChips);
        omni::private_GameMode = c.privateMode;
        info.funtionRoomInfo();
        // Must follow `funtionRoomInfo`, which has just stored the balance's own level. In the
        // friend case 85750 picks room 3 and this makes it 4; the line's boot of 750 therefore
        // follows `RoomType`, as the stored `BootAmount` is still 400. The private case keeps room
        // 3, so only the private mode can change its line.
        if (c.roomType) omni::RoomType = c.roomType;
        info.RoomInoShow();
        EXPECT_EQ(info.LevelNote->text, c.line);
    }
}

// The online table's strip goes by itself; shown again, it stays its full time again.
TEST_F(LevelComponentTest, RoomInfoPanelHidesItselfWhenToldTo) {
    auto& info = GameObject::Create("maneger")->AddComponent<CheckRoomInfo>();
    auto* panel = PanelWithTexts("OnTableInfo", 8);
    info.OnTableInfo = panel;
    info.hideAfterSeconds = 12.0f;
    info.RoomInoShow();
    host.RunFor(8.0);
    EXPECT_TRUE(panel->activeSelf());
    // Shown again at 8 seconds, the panel is due to hide at 20. The first showing's 12 seconds
    // would end within the next run, which stops at 16; the last run stops at 20.5.
    info.RoomInoShow();
    host.RunFor(8.0);
    EXPECT_TRUE(panel->activeSelf()) << "the second showing counts from its own start";
    host.RunFor(4.5);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LevelComponentTest, ChipsErrorPanel) {
    auto* obj = GameObject::Create("menu");
    auto& err = obj->AddComponent<chashError>();
    auto* panel = GameObject::Create("ChipsErrorObj");
    auto* box = GameObject::Create("box", panel);
    auto& text = GameObject::Create("msg", box)->AddComponent<Text>();
    panel->SetActive(false);
    // The component is given only the panel, so the message has to find its way to the `Text` two
    // levels below, which is inactive until the panel is shown.
    err.ChipsErrorObj = panel;
    EXPECT_TRUE(obj->SendMessage("ShowChipsError"));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text.text, "Not have enough chips join room\nBuy more chips from store");
    EXPECT_TRUE(obj->SendMessage("CancelErrbtn"));
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace tp::test
