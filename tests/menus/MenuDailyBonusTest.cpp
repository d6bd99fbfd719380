// The daily bonus of the menu: the date check once the connection is up, the panel and its
// grant, and a bonus that is owed across a run that ended before its panel was closed.
#include <optional>

#include "MenuSceneFixture.h"
#include "menus/sdate.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::MemoryPrefStore;
using engine::PlayerPrefs;
using engine::TestHost;

TEST(DailyBonusDate, ReadsTheDateAtTheHeadOfTheReply) {
    struct Case {
        const char* reply;
        std::optional<sdate::Date> date;
    };
    const Case cases[] = {
        {"2024-03-09", sdate::Date{2024, 3, 9}},
        {"2024-03-09 07:05:03", sdate::Date{2024, 3, 9}},
        {"2024/12/31", sdate::Date{2024, 12, 31}},  // only the places count
        {"20x4-03-09", sdate::Date{0, 3, 9}},       // a part that does not parse is 0
        {"-024-+3- 9", sdate::Date{0, 0, 0}},
        {"<html>oops</html>", sdate::Date{0, 0, 0}},
        {"2024-03-0", std::nullopt},  // shorter than ten characters
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto date = sdate::ParseDate(c.reply);
        ASSERT_EQ(date.has_value(), c.date.has_value());
        if (!date) continue;
        EXPECT_EQ(date->year, c.date->year);
        EXPECT_EQ(date->month, c.date->month);
        EXPECT_EQ(date->day, c.date->day);
    }
}

TEST(DailyBonusDate, ANewDateHasOnePartLargerThanTheStoredOne) {
    struct Case {
        sdate::Date stored, reply;
        bool isNew;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2024, 3, 9}, true},       // the first check
        {{2024, 3, 9}, {2024, 3, 9}, false},   // the same day
        {{2024, 3, 9}, {2024, 3, 10}, true},   // the next day
        {{2024, 3, 9}, {2024, 4, 1}, true},    // the month is larger
        {{2023, 12, 31}, {2024, 1, 1}, true},  // the year is larger
        {{2024, 3, 9}, {2024, 3, 8}, false},   // the clock went back
        {{2024, 3, 9}, {2024, 2, 10}, true},   // part by part: the day is larger
        {{2024, 3, 9}, {0, 0, 0}, false},      // a reply that did not parse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.stored.year << "-" << c.stored.month << "-" << c.stored.day << " then "
                     << c.reply.year << "-" << c.reply.month << "-" << c.reply.day);
        EXPECT_EQ(sdate::IsNewDate(c.stored, c.reply), c.isNew);
    }
}

// Every run of the app is an engine of its own over one preference store, so a run can end
// (as a kill ends it: no close, no clean-up that pays) and the next one start over what it
// stored.
class DailyBonus : public ::testing::Test {
public:
    void SetUp() override {
        omni::ResetAll();
        web::WebClient::Use(web_);
        NetworkManeger::UseServiceLink([s = link_](NetworkManeger& net) {
            s->owner = &net;
            return std::make_unique<FakeLink>(s);
        });
        web_->date = "2024-03-09 07:05:03";
    }
    void TearDown() override {
        NetworkManeger::UseServiceLink(nullptr);
        web::WebClient::Use(nullptr);
        omni::ResetAll();
    }

    struct Run {
        explicit Run(const std::shared_ptr<MemoryPrefStore>& store) {
            omni::ResetAll();  // a new process
            PlayerPrefs::Use(store);
            RegisterGameScenes();
        }
        TestHost host;
    };

    // The menu as a guest: the entry choice in a new run, straight on after the first entry.
    static void EnterAsGuest(TestHost& host) {
        host.LoadScene("OnlineGameScene");
        ASSERT_TRUE(host.RunUntil(
            [] { return MenuScene::Showing("PlayasObj") || MenuScene::Showing("MenuObj"); }, 5.0));
        if (MenuScene::Showing("PlayasObj")) {
            ASSERT_TRUE(host.Press("GuestBtn"));
        }
        host.RunFor(1.0);
        ASSERT_TRUE(MenuScene::Showing("MenuObj"));
    }

    // The menu as a guest, the connection answered, the date asked and its reply in.
    void ReachMenuAndDate(TestHost& host) {
        const int askedBefore = web_->dateCalls;
        *link_ = FakeLink::State{};  // disconnected, as the scene loads
        omni::pun_connected = false;
        EnterAsGuest(host);
        EXPECT_EQ(web_->dateCalls, askedBefore) << "nothing is asked before the connection";
        link_->connected = true;
        link_->owner->OnConnectedToMaster();
        link_->owner->OnJoinedLobby();
        host.RunFor(1.9);
        EXPECT_EQ(web_->dateCalls, askedBefore) << "the check waits 2 seconds";
        ASSERT_TRUE(host.RunUntil([&] { return web_->dateCalls == askedBefore + 1; }, 0.3));
        EXPECT_EQ(web_->dateUrl, "http://127.0.0.1:8080/sdate.php");
        // The reply arrives in a later frame's network step, not inside the frame that asked.
        ASSERT_TRUE(host.RunUntil([] { return !Daily().cdate.empty(); }, 0.2));
    }

    static sdate& Daily() { return *MenuScene::Obj("MainMenuObj")->GetComponent<sdate>(); }
    static float Chips() { return PlayerPrefs::GetFloat(keys::kGuestChips); }
    static float Offline() { return PlayerPrefs::GetFloat(keys::kAiCash); }
    static bool PanelUp() { return MenuScene::Showing("dcoins"); }

    std::shared_ptr<FakeWeb> web_ = std::make_shared<FakeWeb>();
    std::shared_ptr<FakeLink::State> link_ = std::make_shared<FakeLink::State>();
    std::shared_ptr<MemoryPrefStore> store_ = std::make_shared<MemoryPrefStore>();
};

TEST_F(DailyBonus, NewDayShowsThePanelAndPaysOnceWhenItCloses) {
    Run run(store_);
    ReachMenuAndDate(run.host);
    run.host.RunFor(0.5);
    ASSERT_TRUE(PanelUp());
    EXPECT_EQ(MenuScene::TextOf("DailyAmountTxt"), "+30000 chips");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kYear), 2024);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kMonth), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kDay), 9);
    EXPECT_EQ(Chips(), 100000.0f) << "nothing is paid before the panel closes";

    ASSERT_TRUE(run.host.Press("closs"));
    EXPECT_EQ(Chips(), 130000.0f);
    EXPECT_EQ(Offline(), 130000.0f) << "a grant raises the offline balance too";
    Daily().closs();  // a second tap while the panel fades
    run.host.RunFor(1.0);
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(Chips(), 130000.0f);

    // The menu loaded again on the same day: asked again, nothing shown or paid.
    ReachMenuAndDate(run.host);
    run.host.RunFor(1.0);
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(Chips(), 130000.0f);

    // The next day: once more.
    web_->date = "2024-03-10 00:00:01";
    ReachMenuAndDate(run.host);
    run.host.RunFor(0.5);
    ASSERT_TRUE(PanelUp());
    ASSERT_TRUE(run.host.Press("closs"));
    EXPECT_EQ(Chips(), 160000.0f);
}

TEST_F(DailyBonus, SameStoredDayShowsNothing) {
    store_->Set(keys::kYear, 2024);
    store_->Set(keys::kMonth, 3);
    store_->Set(keys::kDay, 9);
    Run run(store_);
    ReachMenuAndDate(run.host);
    run.host.RunFor(2.0);
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(Chips(), 100000.0f);
    EXPECT_EQ(Daily().day, 9);
}

TEST_F(DailyBonus, AFailedOrShortReplyStoresNothingAndTheNextLoadTriesAgain) {
    Run run(store_);
    for (const char* reply : {"", "2024-03"}) {
        SCOPED_TRACE(reply);
        web_->date = reply;
        const int asked = web_->dateCalls;
        *link_ = FakeLink::State{};
        EnterAsGuest(run.host);
        link_->connected = true;
        link_->owner->OnConnectedToMaster();
        link_->owner->OnJoinedLobby();
        run.host.RunFor(4.0);
        EXPECT_EQ(web_->dateCalls, asked + 1) << "once per load of the menu";
        EXPECT_FALSE(PanelUp());
        EXPECT_FALSE(PlayerPrefs::HasKey(keys::kYear));
    }
    web_->date = "2024-03-09";
    ReachMenuAndDate(run.host);
    run.host.RunFor(0.5);
    EXPECT_TRUE(PanelUp());
}

// The panel was up when the run ended: the next run shows it again at the menu, before any
// connection, and its close pays once; a third run owes nothing.
TEST_F(DailyBonus, ABonusShownIsPaidOnceAfterTheRunEndedBeforeItsClose) {
    {
        Run first(store_);
        ReachMenuAndDate(first.host);
        first.host.RunFor(0.5);
        ASSERT_TRUE(PanelUp());
    }  // killed: the engine goes without the panel's close
    EXPECT_EQ(store_->Get(keys::kGuestChips), engine::PrefValue(100000.0f));
    {
        Run second(store_);
        EnterAsGuest(second.host);
        EXPECT_TRUE(PanelUp()) << "still owed, shown before the connection";
        EXPECT_EQ(web_->dateCalls, 1);
        ASSERT_TRUE(second.host.Press("closs"));
        EXPECT_EQ(Chips(), 130000.0f);
        EXPECT_EQ(Offline(), 130000.0f);
        // The same day's check in this run finds the date stored: nothing more.
        link_->connected = true;
        link_->owner->OnConnectedToMaster();
        link_->owner->OnJoinedLobby();
        second.host.RunFor(3.0);
        EXPECT_EQ(web_->dateCalls, 2);
        EXPECT_FALSE(PanelUp());
        EXPECT_EQ(Chips(), 130000.0f);
    }
    {
        Run third(store_);
        ReachMenuAndDate(third.host);
        third.host.RunFor(1.0);
        EXPECT_FALSE(PanelUp());
        EXPECT_EQ(Chips(), 130000.0f);
    }
}

TEST_F(DailyBonus, TheBackKeyClosesThePanelAndPays) {
    Run run(store_);
    ReachMenuAndDate(run.host);
    run.host.RunFor(0.5);
    ASSERT_TRUE(PanelUp());
    run.host.PressBack();
    run.host.RunFor(1.0);
    EXPECT_FALSE(PanelUp());
    EXPECT_FALSE(MenuScene::Showing("QuitObj"));
    EXPECT_EQ(Chips(), 130000.0f);
}

}  // namespace
}  // namespace tp::testing
