// The menu's top bar as a player uses it: pressing the balance, the name or the level opens the
// profile with what the profile stores, the back key closes it; the level bar's words keep
// their promise under the level rule; store packs say what arrived; one balance reads alike
// on every menu screen.
#include <regex>

#include "MenuSceneFixture.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::PlayerPrefs;

float FillOf(const std::string& name) {
    return MenuScene::Obj(name)->GetComponent<engine::Image>()->fillAmount;
}

struct ProfileCase {
    const char* what;
    bool guest;
    float balance;  // "GuestChips" for a guest, else "Tchips"
    float aiCash;
    int levelUp, level;
    const char* chipsCaption;
    const char* chips;
    const char* offlineChips;
    const char* wins;
    float bar;
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileFromTopBar : public MenuScene, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileFromTopBar, EachBoxOpensTheStoredFiguresAndTheBackKeyClosesIt) {
    const ProfileCase& c = GetParam();
    PlayerPrefs::SetInt(keys::kLevelUp, c.levelUp);
    PlayerPrefs::SetInt(keys::kLevelChker, c.level);
    PlayerPrefs::SetFloat(keys::kAiCash, c.aiCash);
    // A player who was here before: no first-run grant rewrites the balances.
    PlayerPrefs::SetInt(keys::kFirstTime, 1);
    PlayerPrefs::SetInt(keys::kFirstTimeAi, 1);
    PlayerPrefs::SetFloat(keys::kGchip, 1.0f);
    PlayerPrefs::SetFloat(keys::kGuestChips, c.guest ? c.balance : 7.0f);
    PlayerPrefs::SetFloat(keys::kTchips, c.guest ? 7.0f : c.balance);
    EnterAsGuest();
    omni::playAsGuest = c.guest;
    // The top bar as the menu shows it; a count beyond ten keeps the bar as it was, full.
    EXPECT_EQ(TextOf("LevelBarTxt"), c.wins);
    EXPECT_FLOAT_EQ(FillOf("LevelrSilder"), c.bar);

    host_.RunFor(1.0);  // the splash has gone
    // A tap on each box where its words are: the balance, the name, the bar's count.
    const struct {
        const char* box;
        float x, y;
    } taps[] = {{"ChipsBar", 150, 48}, {"PlayerObj", 490, 48}, {"LevelBox", 880, 60}};
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.box);
        engine::Input::QueueTap(tap.x, tap.y);
        host_.RunFor(0.3);
        ASSERT_TRUE(Showing("ProfileObj"));
        EXPECT_EQ(TextOf("ProfileNameTxt"), TextOf("PlayerNameTxt"));
        EXPECT_EQ(Obj("ProfileAvatar")->GetComponent<engine::Image>()->sprite.id,
                  Obj("PlayerAvatar")->GetComponent<engine::Image>()->sprite.id);
        EXPECT_EQ(TextOf("ProfileChipsCaption"), c.chipsCaption);
        EXPECT_EQ(TextOf("ProfileChipsTxt"), c.chips);
        EXPECT_EQ(TextOf("ProfileOfflineChipsTxt"), c.offlineChips);
        EXPECT_EQ(TextOf("ProfileLevelNoTxt"), std::to_string(c.level));
        EXPECT_EQ(TextOf("ProfileLevelWinsTxt"), c.wins);
        EXPECT_FLOAT_EQ(FillOf("ProfileLevelBar"), c.bar);

        host_.PressBack();
        host_.RunFor(0.3);
        EXPECT_FALSE(Showing("ProfileObj"));
        EXPECT_FALSE(Showing("QuitObj")) << "the back key closed the panel and nothing else";
    }
    host_.PressBack();
    host_.RunFor(0.3);
    EXPECT_TRUE(Showing("QuitObj")) << "with the panel gone the back key asks to quit";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFromTopBar,
    ::testing::Values(ProfileCase{"guest", true, 85750.0f, 250000.0f, 3, 2, "Guest chips",
                                  "$ 85750", "$ 2.50L", "Wins 3/10, level 3 in 8", 0.3f},
                      ProfileCase{"fresh", true, 100000.0f, 100000.0f, 0, 0, "Guest chips",
                                  "$ 1.00L", "$ 1.00L", "Wins 0/10, level 1 in 11", 0.0f},
                      ProfileCase{"barFull", false, 12345678.0f, 99250.0f, 10, 4, "Chips",
                                  "$ 1.23Cr", "$ 99250", "Next online win: level 5", 1.0f},
                      ProfileCase{"offlineWinsBeyondTen", false, 600.0f, 600.0f, 15, 1, "Chips",
                                  "$ 600", "$ 600", "Next online win: level 2", 1.0f}),
    [](const auto& p) { return std::string(p.param.what); });

// Whatever the counters, the words under the bar say how many wins the next level takes, and
// online wins under the level rule bring it exactly then: never one sooner, never one later.
TEST_F(MenuScene, LevelBarWordsKeepTheirPromiseUnderTheLevelRule) {
    EnterAsGuest();
    auto onlineWin = [] {
        const int n = PlayerPrefs::GetInt(keys::kLevelUp);
        if (n + 1 <= 998) PlayerPrefs::SetInt(keys::kLevelUp, n + 1);
        SendToMenu("CheckLevel");
    };
    const std::regex counting(R"(Wins (\d+)/10, level (\d+) in (\d+))");
    const std::regex full(R"(Next online win: level (\d+))");
    for (int levelUp : {0, 1, 2, 5, 9, 10, 11, 15, 997, 998}) {
        for (int level : {0, 3}) {
            SCOPED_TRACE("LevelUp " + std::to_string(levelUp) + ", level " + std::to_string(level));
            PlayerPrefs::SetInt(keys::kLevelUp, levelUp);
            PlayerPrefs::SetInt(keys::kLevelChker, level);
            SendToMenu("WhenOnMenu");
            const std::string words = TextOf("LevelBarTxt");
            std::smatch m;
            int promisedLevel = 0, promisedWins = 0;
            if (std::regex_match(words, m, counting)) {
                EXPECT_FLOAT_EQ(FillOf("LevelrSilder"), std::stoi(m[1]) / 10.0f)
                    << "the count is the bar's";
                promisedLevel = std::stoi(m[2]);
                promisedWins = std::stoi(m[3]);
            } else if (std::regex_match(words, m, full)) {
                promisedLevel = std::stoi(m[1]);
                promisedWins = 1;
            } else {
                ADD_FAILURE() << "words: " << words;
                continue;
            }
            EXPECT_EQ(promisedLevel, level + 1);
            for (int i = 1; i < promisedWins; ++i) onlineWin();
            EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelChker), level) << words << ": too soon";
            onlineWin();
            EXPECT_EQ(PlayerPrefs::GetInt(keys::kLevelChker), level + 1) << words << ": not then";
        }
    }
}

// A pack says what arrived, in the amount display, and which balances took it; the note goes
// by itself, and a second pack while it shows keeps it up for its own full time. A grant the
// ceiling drops stays silent.
TEST_F(MenuScene, StorePackSaysWhatArrivedAndTheNoteGoesByItself) {
    EnterAsGuest();
    PlayerPrefs::SetFloat(keys::kGuestChips, 85750.0f);
    ASSERT_TRUE(host_.Press("StoreBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("GrantNoteObj"));
    ASSERT_TRUE(host_.Press("Coin1"));
    EXPECT_TRUE(Showing("GrantNoteObj"));
    EXPECT_EQ(TextOf("GrantNoteTxt"), "+5.00L chips");
    EXPECT_EQ(TextOf("GrantNoteSubTxt"), "Added to your online and offline chips");
    EXPECT_EQ(TextOf("MenuChipTxt"), "$ 5.86L");
    EXPECT_EQ(TextOf("Coin1Amount"), "+5.00L") << "the pack's label and the note agree";
    host_.RunFor(2.0);
    ASSERT_TRUE(host_.Press("Coin4"));
    EXPECT_EQ(TextOf("GrantNoteTxt"), "+1.50Cr chips");
    host_.RunFor(2.0);
    EXPECT_TRUE(Showing("GrantNoteObj")) << "the second pack counts from its own press";
    host_.RunFor(0.6);
    EXPECT_FALSE(Showing("GrantNoteObj"));

    // The offline balance at its ceiling takes nothing: the note says so.
    PlayerPrefs::SetFloat(keys::kAiCash, 4999800000.0f);
    ASSERT_TRUE(host_.Press("Coin1"));
    EXPECT_EQ(TextOf("GrantNoteSubTxt"), "Added to your online chips");
    host_.RunFor(3.0);

    // A grant the ceiling drops adds nothing and shows nothing.
    PlayerPrefs::SetFloat(keys::kGuestChips, 4700000000.0f);
    ASSERT_TRUE(host_.Press("Coin8"));
    EXPECT_FALSE(Showing("GrantNoteObj"));
    EXPECT_EQ(Pref(keys::kGuestChips), 4700000000.0f);
}

// One balance, read on the menu's screens: the top bar and the profile write it alike ("$ "
// and the amount display, as the menu's label is), the private table panel with the amount
// display alone.
struct AmountCase {
    float balance;
    const char* amount;
};

void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.amount;
}

class OneBalanceEverywhere : public MenuScene, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(OneBalanceEverywhere, TopBarProfileAndPrivatePanelAgree) {
    const AmountCase& c = GetParam();
    PlayerPrefs::SetFloat(keys::kGchip, 1.0f);
    PlayerPrefs::SetFloat(keys::kGuestChips, c.balance);
    EnterAsGuest();
    ServiceAnswers();
    const std::string dollars = std::string("$ ") + c.amount;
    EXPECT_EQ(TextOf("MenuChipTxt"), dollars);
    ASSERT_TRUE(host_.Press("ChipsBar"));
    host_.RunFor(0.3);
    EXPECT_EQ(TextOf("ProfileChipsTxt"), dollars);
    ASSERT_TRUE(host_.Press("OffProfileBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(host_.Press("PrivateBtn"));
    host_.RunFor(0.3);
    EXPECT_EQ(TextOf("UserChipsText"), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Amounts, OneBalanceEverywhere,
                         ::testing::Values(AmountCase{600.0f, "600"}, AmountCase{85750.0f, "85750"},
                                           AmountCase{99250.0f, "99250"},
                                           AmountCase{100000.0f, "1.00L"},
                                           AmountCase{100500.0f, "1.01L"},
                                           AmountCase{12345678.0f, "1.23Cr"},
                                           AmountCase{1.5e9f, "1.50Bn"}));

}  // namespace
}  // namespace tp::testing
