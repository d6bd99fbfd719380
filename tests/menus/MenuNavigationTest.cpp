// Ways in and out of the menu: the offline table and back, the won/lost message, the back
// key, the quit dialog, and the connection error panel's retry then offline mode.
#include <vector>

#include "MenuSceneFixture.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "profile/AmountText.h"
#include "profile/ProfileKeys.h"

namespace tp::testing {
namespace {

using engine::PlayerPrefs;
using engine::SceneManager;

std::string ActiveScene() {
    return SceneManager::GetActiveScene().name();
}

TEST_F(MenuScene, PlayWithComputerLoadsTheOfflineTableAfterFourSeconds) {
    EnterAsGuest();
    omni::pun_connected = omni::pun_roomjoined = true;
    omni::temp_room_name = "room";
    omni::Game_Mode = 4;
    ASSERT_TRUE(host_.Press("PlayComputerBtn"));
    EXPECT_EQ(omni::Game_Mode, 1);
    EXPECT_EQ(link_->disconnects, 1);
    host_.RunFor(0.3);
    EXPECT_TRUE(Showing("LodingObj"));
    host_.RunFor(3.5);
    EXPECT_EQ(ActiveScene(), "OnlineGameScene");
    host_.RunFor(0.3);
    EXPECT_EQ(ActiveScene(), "OfflineScene");
    EXPECT_FALSE(omni::pun_connected);
    EXPECT_FALSE(omni::pun_roomjoined);
    EXPECT_TRUE(omni::temp_room_name.empty());
    // The connection watchdog died with the menu: the offline table gets no error panel.
    host_.RunFor(8.0);
    EXPECT_EQ(ActiveScene(), "OfflineScene");
}

TEST_F(MenuScene, PlayWithComputerNeedsFiveHundredOfflineChips) {
    EnterAsGuest();
    PlayerPrefs::SetFloat(keys::kAiCash, 499.0f);
    ASSERT_TRUE(host_.Press("PlayComputerBtn"));
    host_.RunFor(5.0);
    EXPECT_EQ(ActiveScene(), "OnlineGameScene");
    EXPECT_TRUE(Showing("ChipsErrorObj"));
    EXPECT_FALSE(Showing("LodingObj"));
}

// The offline table is always 2D, whatever the menu's choice; the menu keeps the 3D choice
// and shows it again on the way back.
TEST_F(MenuScene, TheOfflineTableIsTwoDAndTheMenuKeepsTheThreeDChoice) {
    EnterAsGuest();
    ASSERT_TRUE(host_.Press("Btn3DAnimation"));
    host_.RunFor(1.0);
    ASSERT_TRUE(host_.Press("OffCharSelectionBtn"));
    ASSERT_EQ(omni::View3D, 1);
    ASSERT_EQ(PlayerPrefs::GetInt(keys::kView3D), 1);
    ASSERT_TRUE(host_.Press("PlayComputerBtn"));
    ASSERT_TRUE(host_.RunUntil([] { return ActiveScene() == "OfflineScene"; }, 5.0));
    host_.RunFor(0.5);
    EXPECT_EQ(omni::View3D, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kView3D), 1);
    ASSERT_TRUE(host_.Press("HomeBtn"));
    host_.RunFor(0.5);
    if (Showing("QuitObj")) {
        ASSERT_TRUE(host_.Press("YesQuit"));
    }
    ASSERT_TRUE(host_.RunUntil([] { return ActiveScene() == "OnlineGameScene"; }, 5.0));
    ASSERT_TRUE(host_.RunUntil([] { return Showing("MenuObj"); }, 15.0));
    host_.RunFor(0.2);  // the menu starts in the frame after it shows
    EXPECT_EQ(omni::View3D, 1);
    EXPECT_EQ(TextOf("ViewModeTxt"), "3D");
    EXPECT_TRUE(Showing("CharacterText"));
}

// A guest plays a turn at the offline table and leaves mid-round with Home: the table asks
// first, then the same guest is back at the menu (no entry choice) with the loss of the whole
// visit, the stake in the abandoned pot included, and the offline balance it leaves.
TEST_F(MenuScene, HomeFromTheOfflineTableMidRoundAsksThenShowsWhatWasLost) {
    EnterAsGuest();
    const std::string guest = omni::my_name;
    ASSERT_TRUE(host_.Press("PlayComputerBtn"));
    ASSERT_TRUE(host_.RunUntil([] { return ActiveScene() == "OfflineScene"; }, 5.0));
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("BackInput_Obj"); }, 60.0))
        << "the user's turn never came";
    EXPECT_EQ(omni::AichipsWL, 100000.0f) << "the offline seat notes the balance it starts with";
    ASSERT_TRUE(host_.Press("Chaal_btnObj"));
    host_.RunFor(0.5);
    const float aiCash = Pref(keys::kAiCash);
    ASSERT_LT(aiCash, 100000.0f) << "the boot and a chaal were paid";

    ASSERT_TRUE(host_.Press("HomeBtn"));
    host_.RunFor(0.5);
    EXPECT_EQ(ActiveScene(), "OfflineScene") << "left mid-round without asking";
    ASSERT_TRUE(Showing("QuitObj"));
    EXPECT_EQ(TextOf("QuitText"),
              "Do you want to leave the table?\nYour chips in this pot are lost.");
    ASSERT_TRUE(host_.Press("YesQuit"));
    ASSERT_TRUE(host_.RunUntil([] { return ActiveScene() == "OnlineGameScene"; }, 5.0));
    EXPECT_TRUE(omni::isFromAi);
    EXPECT_EQ(Pref(keys::kGuestChips), 100000.0f) << "loading the menu again changes no balance";
    EXPECT_EQ(Pref(keys::kAiCash), aiCash);
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("WonMsgObj"); }, 8.0))
        << "no menu and message after the splash";
    EXPECT_FALSE(Showing("PlayasObj")) << "the guest was asked to choose again";
    EXPECT_TRUE(Showing("MenuObj"));
    EXPECT_EQ(omni::my_name, guest);
    EXPECT_EQ(TextOf("WonMsgTxt"), "You Lose $ " + AmountText(100000.0f - aiCash));
    EXPECT_EQ(TextOf("WonMsgNote"), "Offline chips now: $ " + AmountText(aiCash));
    EXPECT_FALSE(omni::AiWonLose);
}

struct ReturnCase {
    const char* what;
    bool online;    // ShowWonLoss with WLchips, else AiWonLose with AichipsWL
    bool bothSet;   // both flags set: only the online message shows
    float atStart;  // the balance when the table was entered
    float now;
    const char* message;  // "" = no message
};

class ReturnMessage : public MenuScene, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnMessage, ShowsOnceAndClearsTheFlags) {
    const ReturnCase& c = GetParam();
    PlayerPrefs::SetFloat(keys::kGchip, 1.0f);
    PlayerPrefs::SetInt(keys::kFirstTime, 1);
    PlayerPrefs::SetInt(keys::kFirstTimeAi, 1);
    PlayerPrefs::SetFloat(c.online ? keys::kGuestChips : keys::kAiCash, c.now);
    if (c.online || c.bothSet) {
        omni::ShowWonLoss = true;
        omni::WLchips = c.atStart;
    }
    if (!c.online || c.bothSet) {
        omni::AiWonLose = true;
        omni::AichipsWL = c.online ? 1.0f : c.atStart;
    }
    EnterAsGuest();
    host_.RunFor(0.3);
    EXPECT_EQ(Showing("WonMsgObj"), *c.message != '\0');
    if (*c.message) {
        EXPECT_EQ(TextOf("WonMsgTxt"), c.message);
    }
    EXPECT_FALSE(omni::ShowWonLoss);
    EXPECT_EQ(omni::WLchips, 0.0f);
    EXPECT_EQ(omni::AiWonLose, c.bothSet) << "the offline message waits for the next return";
    if (!c.bothSet) {
        EXPECT_EQ(omni::AichipsWL, 0.0f);
    }

    if (*c.message) {
        ASSERT_TRUE(host_.Press("OffWonMsgBtn"));
        host_.RunFor(0.3);
        EXPECT_FALSE(Showing("WonMsgObj"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnMessage,
    ::testing::Values(ReturnCase{"offlineWon", false, false, 100000, 120000, "You Won $ 20000 $"},
                      ReturnCase{"offlineLost", false, false, 100000, 95000, "You Lose $ 5000"},
                      ReturnCase{"offlineEven", false, false, 100000, 100000, ""},
                      ReturnCase{"onlineWon", true, false, 100000, 350000, "You Won $ 2.50L"},
                      ReturnCase{"onlineLost", true, false, 100000, 99250, "You Lose $ 750"},
                      ReturnCase{"bothSet", true, true, 100000, 101000, "You Won $ 1000"}),
    [](const auto& p) { return std::string(p.param.what); });

class MenuBackKey : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        EnterAsGuest();
        subscription_ =
            NetworkManeger::OnShowAdsCall.Subscribe([this](int code) { ads_.push_back(code); });
    }
    void Back() {
        host_.PressBack();
        host_.RunFor(0.3);
    }
    std::vector<int> ads_;
    engine::Subscription subscription_;
};

// Panels left open over one another close one per press from the front: the one the menu
// draws over the others first, then the next, then the quit dialog opens.
TEST_F(MenuBackKey, ClosesOnePanelPerPressFromTheFrontThenAsksToQuit) {
    ASSERT_TRUE(host_.Press("SettingBtn"));
    omni::AiWonLose = true;
    omni::AichipsWL = 1.0f;
    SendToMenu("WhenOnMenu");
    SendToMenu("ShowChipsError");
    ASSERT_TRUE(host_.Press("Btn3DAnimation"));
    host_.RunFor(0.3);
    // Front to back as the menu draws them.
    const std::vector<const char*> order = {"ChipsErrorObj", "SelectCharView", "WonMsgObj",
                                            "SettingObj"};
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_TRUE(Showing(order[i]));
        Back();
        EXPECT_FALSE(Showing(order[i]));
        for (size_t j = i + 1; j < order.size(); ++j) EXPECT_TRUE(Showing(order[j])) << order[j];
        EXPECT_FALSE(Showing("QuitObj"));
    }
    EXPECT_FALSE(Showing("CharacterBack"));
    EXPECT_TRUE(ads_.empty());

    Back();
    EXPECT_TRUE(Showing("QuitObj"));
    EXPECT_EQ(ads_, std::vector<int>{5});
    Back();  // the dialog is already up: nothing more
    EXPECT_TRUE(Showing("QuitObj"));
    EXPECT_EQ(ads_, std::vector<int>{5});
}

// What a guest meets: Invite asks to log in first; the back key closes that notice and only
// the next press asks to quit, whose "No" leaves nothing open.
TEST_F(MenuBackKey, ClosesTheLogInNoticeTheStoreAndThePrivateTableBeforeAskingToQuit) {
    ServiceAnswers();
    host_.RunFor(0.3);
    for (const char* opener : {"InviteBtn", "StoreBtn", "PrivateBtn"}) {
        SCOPED_TRACE(opener);
        const std::string panel = std::string(opener) == "InviteBtn"  ? "LoginPopup"
                                  : std::string(opener) == "StoreBtn" ? "storeObj"
                                                                      : "PrivteInfoObj";
        ASSERT_TRUE(host_.Press(opener));
        host_.RunFor(0.3);
        ASSERT_TRUE(Showing(panel));
        Back();
        EXPECT_FALSE(Showing(panel));
        EXPECT_FALSE(Showing("QuitObj"));
    }
    EXPECT_TRUE(ads_.empty());
    Back();
    ASSERT_TRUE(Showing("QuitObj"));
    ASSERT_TRUE(host_.Press("NoQuitBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("QuitObj"));
    EXPECT_FALSE(Showing("LoginPopup"));
}

TEST_F(MenuBackKey, QuitDialogClosesOnNoAndQuitsOnYes) {
    Back();
    ASSERT_TRUE(Showing("QuitObj"));
    ASSERT_TRUE(host_.Press("NoQuitBtn"));
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("QuitObj"));
    EXPECT_FALSE(host_.engine().quitRequested());

    Back();
    ASSERT_TRUE(Showing("QuitObj"));
    ASSERT_TRUE(host_.Press("YesQuitBtn"));
    EXPECT_TRUE(host_.engine().quitRequested());
}

TEST_F(MenuBackKey, DoesNothingOverTheErrorPanelOrOffTheMenu) {
    link_->owner->OnFailedToConnect();
    host_.RunFor(0.3);
    ASSERT_TRUE(Showing("ErrorMsgUi"));
    Back();
    EXPECT_FALSE(Showing("QuitObj"));
    EXPECT_TRUE(Showing("ErrorMsgUi"));

    // The entry choice, before the menu (a new run: no entry chosen yet).
    omni::playAsGuest = false;
    Load();
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("PlayasObj"); }, 5.0));
    Back();
    EXPECT_FALSE(Showing("QuitObj"));
    EXPECT_TRUE(ads_.empty());
}

void ExpectOfflineMenu(MenuScene& t) {
    EXPECT_FALSE(t.Showing("ErrorMsgUi"));
    EXPECT_TRUE(t.Showing("MenuObj"));
    for (const char* cover :
         {"PlayNowOff", "JokerOff", "MuflisOff", "HukamOff", "PrivateOff", "OfflineTextObj"})
        EXPECT_TRUE(t.Showing(cover)) << cover;
    EXPECT_FALSE(t.Showing("PlayerObj"));
    EXPECT_FALSE(t.Showing("GameLodingObj"));
    EXPECT_FALSE(omni::pun_connected);
    EXPECT_FALSE(omni::fb_login);
}

TEST_F(MenuScene, NoInternetRetriesOnceThenGoesOffline) {
    web_->online = false;
    Load();
    host_.RunFor(3.1);
    EXPECT_EQ(web_->calls, 1);
    EXPECT_EQ(web_->last.url, "http://127.0.0.1:8080/");
    EXPECT_LE(web_->last.timeoutSeconds, 1.8);
    ASSERT_TRUE(Showing("ErrorMsgUi"));
    EXPECT_FALSE(Showing("PlayasObj"));

    ASSERT_TRUE(host_.Press("ConnectionErrorBtn"));  // retry
    host_.RunFor(0.3);
    EXPECT_EQ(web_->calls, 2);
    EXPECT_TRUE(Showing("ErrorMsgUi"));
    EXPECT_TRUE(omni::isNotConnected);

    ASSERT_TRUE(host_.Press("ConnectionErrorBtn"));  // offline
    host_.RunFor(1.2);
    EXPECT_EQ(web_->calls, 2);
    ExpectOfflineMenu(*this);
    EXPECT_FALSE(Showing("SplashObj"));
    EXPECT_EQ(TextOf("MenuChipTxt"), "$ 1.00L");

    // The covered buttons do nothing: no connection, no search.
    ASSERT_TRUE(host_.Press("PlayNowBtn"));
    host_.RunFor(10.0);
    EXPECT_EQ(link_->connects, 0);
    EXPECT_FALSE(Showing("ErrorMsgUi"));
}

TEST_F(MenuScene, SilentServiceEndsInTheErrorPanelThenOffline) {
    EnterAsGuest();  // the scripted service never answers
    EXPECT_TRUE(Showing("GameLodingObj"));
    host_.RunFor(4.5);  // 5.5 s since the guest entry connected
    EXPECT_FALSE(Showing("ErrorMsgUi"));
    host_.RunFor(1.0);
    ASSERT_TRUE(Showing("ErrorMsgUi")) << "the connection did not reach the lobby in time";

    ASSERT_TRUE(host_.Press("ConnectionErrorBtn"));  // retry: the internet is there, connect again
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("ErrorMsgUi"));
    EXPECT_EQ(web_->calls, 2);
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("ErrorMsgUi"); }, 7.0));

    ASSERT_TRUE(host_.Press("ConnectionErrorBtn"));
    host_.RunFor(1.2);
    ExpectOfflineMenu(*this);
    host_.RunFor(10.0);
    EXPECT_FALSE(Showing("ErrorMsgUi")) << "offline mode stays quiet";
}

TEST_F(MenuScene, CancelGoesOfflineAndDropsTheIndicator) {
    EnterAsGuest();
    ASSERT_TRUE(Obj("maneger")->SendMessage("Canclebtn"));
    host_.RunFor(1.2);
    ExpectOfflineMenu(*this);
    host_.RunFor(10.0);
    EXPECT_FALSE(Showing("ErrorMsgUi"));
}

TEST_F(MenuScene, OnlineButtonBeforeTheLobbyEndsInTheErrorPanel) {
    EnterAsGuest();
    host_.RunFor(3.0);
    ASSERT_TRUE(host_.Press("JokerBtn"));
    EXPECT_EQ(link_->connects, 2) << "the press connects again";
    host_.RunFor(5.5);  // the wait restarted with the press
    EXPECT_FALSE(Showing("ErrorMsgUi"));
    EXPECT_TRUE(host_.RunUntil([&] { return Showing("ErrorMsgUi"); }, 1.0));

    // After a press of the panel's button the online buttons wait for the retry's outcome.
    ASSERT_TRUE(host_.Press("ConnectionErrorBtn"));
    ASSERT_TRUE(host_.Press("JokerBtn"));
    EXPECT_EQ(link_->connects, 3) << "only the retry connected";
}

TEST_F(MenuScene, JoiningTheLobbyEndsTheWait) {
    EnterAsGuest();
    host_.RunFor(1.0);
    ServiceAnswers();
    host_.RunFor(0.3);
    EXPECT_TRUE(omni::pun_connected);
    EXPECT_FALSE(Showing("GameLodingObj"));
    host_.RunFor(10.0);
    EXPECT_FALSE(Showing("ErrorMsgUi"));
}

TEST_F(MenuScene, InternetCheckUsesTheSettingAndBoundsTheTimeout) {
    engine::Settings::Current().Override("internet.checkUrl", "http://example.test:9/ping");
    engine::Settings::Current().Override("internet.checkTimeoutSeconds", "30");
    Load();
    host_.RunFor(3.1);
    EXPECT_EQ(web_->last.url, "http://example.test:9/ping");
    EXPECT_LE(web_->last.timeoutSeconds, 1.8);
}

TEST_F(MenuScene, SocialButtonIsDisabledWithoutASocialLoginObject) {
    Load();
    ASSERT_TRUE(host_.RunUntil([&] { return Showing("PlayasObj"); }, 5.0));
    EXPECT_FALSE(host_.Press("FbLoginBtn"));
    EXPECT_TRUE(Showing("PlayasObj"));
}

}  // namespace
}  // namespace tp::testing
