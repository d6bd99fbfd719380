// The social login screen of the menu scene as a player meets it, with the fake social
// network: the menu's Facebook button opens the logged-out panel, its log-in button logs in
// and closes the screen, the screen then shows the user's name and the friends in rows a page
// at a time, the back key closes it before anything else; a login that fails leaves the
// logged-out panel to try again. Every label is laid out in its box at 1280x720.
// TP_SOCIAL_SHOTS=PREFIX writes PREFIX-login.png and PREFIX-friends.png off-screen.

#include <cstdlib>
#include <memory>

#include "menus/MenuSceneFixture.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Button.h"
#include "platform/engine/Links.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Settings.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdl/PictureDecoder.h"
#include "profile/ProfileKeys.h"
#include "services/fbWalaKaam.h"
#include "services/gp_pics.h"
#include "support/FakeSocialSdk.h"
#include "support/LabelLayout.h"
#include "support/ShotWindow.h"
#include "support/TestPng.h"
#include "table_view/AnimScript.h"
#include "table_view/UserAnim.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using sdk::LoginResult;

constexpr const char* kMe = "/me?fields=name,id";
constexpr const char* kFriends = "/me?fields=friends.fields(name,id,picture)";

using testsupport::Png;

class MenuSocial : public MenuScene {
public:
    void SetUp() override {
        MenuScene::SetUp();
        fake_ = std::make_shared<FakeSocialSdk>();
        fake_->nextLogin.kind = LoginResult::Kind::Success;
        fake_->nextLogin.rawResult = "{\"granted\":true}";
        fake_->replies[kMe] = FakeSocialSdk::Json(R"({"name":"Asha Verma","id":"1001"})");
        fake_->replies["/me/picture"] = FakeSocialSdk::Picture(Png(160, 160, 0xFF3060C0));
        fake_->replies[kFriends] = FakeSocialSdk::Json(
            R"({"friends":{"data":[{"name":"Ravi","id":"1002"},{"name":"Meera","id":"1003"},)"
            R"({"name":"Kabir","id":"1004"},{"name":"Priya_Sharma","id":"1005"},)"
            R"({"name":"Vikram","id":"1006"}]},"id":"1001"})");
        sdk::SocialSdk::Use(fake_);
        engine::Pictures::UseDecoder(std::make_shared<sdl::SdlPictureDecoder>());
    }
    void TearDown() override {
        engine::Pictures::UseDecoder(nullptr);
        engine::Pictures::Clear();
        sdk::SocialSdk::Use(nullptr);
        MenuScene::TearDown();
    }

    static engine::Text* RowText(GameObject* row, int child) {
        GameObject* c = row->child(child);
        return c ? c->GetComponent<engine::Text>() : nullptr;
    }
    static std::vector<GameObject*> Rows() { return Obj("ScoreScrollList")->children(); }

    // The menu as a guest, then the login screen through the menu's button.
    void OpenLoginScreen() {
        EnterAsGuest();
        ASSERT_FALSE(Showing("FbLoginMenu"));
        ASSERT_TRUE(host_.Press("FbMenuBtn"));
        host_.RunFor(0.5);
        ASSERT_TRUE(Showing("FbLoginMenu"));
    }

    std::shared_ptr<FakeSocialSdk> fake_;
};

TEST_F(MenuSocial, LogInFromTheMenuThenTheScreenShowsTheNameAndTheFriendsAPageAtATime) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    testsupport::ShotWindow shots(host_, "TP_SOCIAL_SHOTS");
    auto shot = [&](const char* name) { shots.Shot(name); };

    OpenLoginScreen();
    EXPECT_TRUE(engine::DrawnOver(Obj("FbLoginMenu"), Obj("FbMenuBtn")))
        << "the menu's button stays under the screen it opens";
    for (const char* dialog : {"storeObj", "SettingObj", "SelectCharView", "dcoins", "ProfileObj"})
        EXPECT_TRUE(engine::DrawnOver(Obj(dialog), Obj("FbMenuBtn")))
            << dialog << " dims the menu's button with the rest of the menu";
    EXPECT_TRUE(Showing("UIFBNotLoggedIn"));
    EXPECT_FALSE(Showing("UIFBIsLoggedIn"));
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the logged-out panel");
    shot("login");

    ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
    EXPECT_EQ(fake_->logins, 1);
    host_.RunFor(1.0);
    EXPECT_TRUE(omni::fb_login);
    EXPECT_FALSE(Showing("FbLoginMenu")) << "a completed login closes the login screen";
    EXPECT_TRUE(Showing("MenuObj"));
    EXPECT_EQ(TextOf("PlayerNameTxt"), "Asha Verma");

    ASSERT_TRUE(host_.Press("FbMenuBtn"));
    host_.RunFor(0.5);
    ASSERT_TRUE(Showing("UIFBIsLoggedIn"));
    EXPECT_FALSE(Showing("UIFBNotLoggedIn"));
    EXPECT_EQ(TextOf("FbPanelUserName"), "Asha Verma");
    EXPECT_FALSE(Obj("FbPanelAvatar")->GetComponent<engine::Image>()->sprite.empty());
    EXPECT_EQ(Obj("FbPanelAvatar")->GetComponent<engine::Image>()->sprite, omni::my_fbpic)
        << "the user's picture from the network";

    // Five friends in order; the first page holds four rows one under the other inside the
    // list's view, none over another.
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    const char* names[] = {"Ravi", "Meera", "Kabir", "Priya_Sharma", "Vikram"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->FindChild("FriendName")->GetComponent<engine::Text>()->text, names[i]);
        EXPECT_EQ(RowText(rows[i], 7)->text, std::to_string(1002 + i)) << "id text at child 7";
        ASSERT_NE(rows[i]->child(8), nullptr);
        EXPECT_NE(rows[i]->child(8)->GetComponent<engine::Button>(), nullptr)
            << "invite button at child 8";
    }
    const testsupport::Box view = testsupport::BoxOf(Obj("ScoreScrollView")->WorldRect());
    std::vector<testsupport::Box> shown;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(IsShowing(rows[i]), i < 4) << "row " << i;
        if (!IsShowing(rows[i])) continue;
        const testsupport::Box r = testsupport::BoxOf(rows[i]->WorldRect());
        EXPECT_TRUE(r.x >= view.x && r.y >= view.y && r.x + r.w <= view.x + view.w &&
                    r.y + r.h <= view.y + view.h)
            << "row " << i << " outside the list's view";
        for (const auto& other : shown) EXPECT_FALSE(r.Overlaps(other)) << "row " << i;
        shown.push_back(r);
    }
    EXPECT_EQ(TextOf("FriendPageTxt"), "1-4 of 5");
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the friend list");
    shot("friends");

    // The next page: the fifth friend alone, at the top; Down again stays, Up goes back.
    ASSERT_TRUE(host_.Press("FriendsDownBtn"));
    host_.Step();
    EXPECT_TRUE(IsShowing(rows[4]));
    EXPECT_FALSE(IsShowing(rows[0]));
    EXPECT_EQ(rows[4]->WorldRect().y, view.y);
    EXPECT_EQ(TextOf("FriendPageTxt"), "5-5 of 5");
    ASSERT_TRUE(host_.Press("FriendsDownBtn"));
    host_.Step();
    EXPECT_EQ(TextOf("FriendPageTxt"), "5-5 of 5");
    ASSERT_TRUE(host_.Press("FriendsUpBtn"));
    host_.Step();
    EXPECT_EQ(TextOf("FriendPageTxt"), "1-4 of 5");

    // The back key closes the login screen first, and only then asks to quit.
    host_.PressBack();
    host_.RunFor(0.5);
    EXPECT_FALSE(Showing("FbLoginMenu"));
    EXPECT_FALSE(Showing("QuitObj"));
    EXPECT_TRUE(Showing("MenuObj"));
    host_.PressBack();
    host_.RunFor(0.5);
    EXPECT_TRUE(Showing("QuitObj"));
}

TEST_F(MenuSocial, TheInviteButtonOfALoggedInUserOpensTheFriendList) {
    OpenLoginScreen();
    ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
    host_.RunFor(1.0);
    ASSERT_FALSE(Showing("FbLoginMenu"));
    ASSERT_TRUE(host_.Press("InviteBtn"));
    host_.RunFor(0.5);
    EXPECT_TRUE(Showing("FbLoginMenu"));
    EXPECT_TRUE(Showing("UIFBIsLoggedIn"));
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_FALSE(Showing("LoginPopup"));
}

// The pictures the network sends reach the friend rows, the user's seat at the 2D table and
// another seat; a friend without a picture keeps the drawn one; a seated friend's invite
// button is off.
TEST_F(MenuSocial, PicturesReachTheFriendRowsAndTheTableSeats) {
    fake_->replies["/1002/picture?width=128&height=128"] =
        FakeSocialSdk::Picture(Png(128, 128, 0xFF20A040));
    fake_->replies["/1001/picture?width=175&height=185"] =
        FakeSocialSdk::Picture(Png(175, 185, 0xFFC04020));
    fake_->replies["/1003/picture?type=large"] = FakeSocialSdk::Picture(Png(200, 200, 0xFF8040C0));
    OpenLoginScreen();
    ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
    host_.RunFor(1.0);
    ASSERT_TRUE(omni::fb_login);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    auto spriteOf = [](GameObject* o) { return o->GetComponent<engine::Image>()->sprite.id; };
    const std::string picture = engine::Pictures::kIdPrefix;
    EXPECT_EQ(spriteOf(rows[0]->FindChild("FriendAvatar")).rfind(picture, 0), 0u);
    EXPECT_EQ(spriteOf(rows[1]->FindChild("FriendAvatar")), art::kAvatarDefault);

    // The user sits down at the 2D table, then Meera (1003) takes a seat.
    GameObject* view = Obj("AnimContObj");
    view->GetComponent<UserAnim>()->OnUser();
    auto& seats = *view->GetComponent<AnimScript>();
    seats.OtherImages("1003", engine::PlayerRef{12}, 1, 0);
    host_.RunFor(0.5);
    EXPECT_EQ(spriteOf(Obj("myImage")).rfind(picture, 0), 0u) << spriteOf(Obj("myImage"));
    const int seat = AnimScript::setVirtual(0, 1);
    ASSERT_GE(seat, 0);
    const std::string other = spriteOf(&seats.otherImages[static_cast<size_t>(seat)]->gameObject());
    EXPECT_EQ(other.rfind(picture, 0), 0u) << other;
    EXPECT_NE(other, spriteOf(Obj("myImage")));
    EXPECT_FALSE(rows[1]->child(8)->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(rows[0]->child(8)->GetComponent<engine::Button>()->interactable);
}

// Names as the network stores them (200 characters, quotes and angle brackets, accented
// letters) are shown as text, a name too long for its line shortened on a character
// boundary, so every label still fits its box.
TEST_F(MenuSocial, LongAndOddNamesAreShownAsTextAndFitTheirLines) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    std::string longName;
    while (longName.size() < 200) longName += "Priya_Sharma ";
    longName.resize(200);
    const std::string accented = "\u00c5sa \u00d6berg-Lindqvist \u00c5ngstr\u00f6m";
    fake_->replies[kMe] = FakeSocialSdk::Json(R"({"name":")" + longName + R"(","id":"1001"})");
    fake_->replies[kFriends] = FakeSocialSdk::Json(
        R"({"friends":{"data":[{"name":")" + longName + R"(","id":"1002"},)" +
        R"({"name":"<b>\"Ravi\"</b>","id":"1003"},{"name":")" + accented + R"(","id":"1004"}]}})");
    OpenLoginScreen();
    ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
    host_.RunFor(1.0);
    ASSERT_EQ(omni::my_name, longName) << "stored whole";
    ASSERT_TRUE(host_.Press("FbMenuBtn"));
    host_.RunFor(0.5);
    ASSERT_TRUE(Showing("UIFBIsLoggedIn"));

    struct Case {
        std::string shown;
        std::string expected;
    };
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    auto name = [&](size_t i) {
        return rows[i]->FindChild("FriendName")->GetComponent<engine::Text>()->text;
    };
    const Case cases[] = {
        {TextOf("FbPanelUserName"), longName.substr(0, 13) + "..."},
        {name(0), longName.substr(0, 17) + "..."},
        {name(1), "<b>\"Ravi\"</b>"},
        // 17 letters, the two-byte ones kept whole.
        {name(2), "Åsa Öberg-Lindqvi..."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
    EXPECT_LABELS_LAID_OUT(f.fonts(), "long names");
}

// A login that does not complete leaves the screen open on the logged-out panel, as a guest,
// and the next press tries again.
TEST_F(MenuSocial, AFailedLoginKeepsTheLoggedOutPanelToTryAgain) {
    struct Case {
        const char* what;
        LoginResult::Kind kind;
        std::string raw;
    };
    const Case cases[] = {{"cancelled", LoginResult::Kind::Cancelled, ""},
                          {"error", LoginResult::Kind::Error, "{\"error\":\"denied\"}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        fake_->nextLogin.kind = c.kind;
        fake_->nextLogin.rawResult = c.raw;
        OpenLoginScreen();
        const std::string guest = TextOf("PlayerNameTxt");
        ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
        host_.RunFor(1.0);
        EXPECT_FALSE(omni::fb_login);
        EXPECT_TRUE(Showing("FbLoginMenu"));
        EXPECT_TRUE(Showing("UIFBNotLoggedIn"));
        EXPECT_FALSE(Showing("UIFBIsLoggedIn"));
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(TextOf("PlayerNameTxt"), guest);
        EXPECT_TRUE(Showing("MenuObj"));
        ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
        EXPECT_EQ(fake_->logins, 2);
    }
}

// The friend panel at the table: the same friend rows as the menu's login screen, with their
// pictures and names; a friend who sits at this table has his row's invite off and marked,
// until he leaves; another row's invite button invites (and holds back) as in the menu.
// The rows are back on the menu's screen when it opens again.
// TP_SOCIAL_SHOTS=PREFIX also writes PREFIX-table-friends.png.
TEST_F(MenuSocial, TheTablesFriendPanelShowsTheFriendsWithASeatedFriendsRowOff) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    fake_->replies["/1002/picture?width=128&height=128"] =
        FakeSocialSdk::Picture(Png(128, 128, 0xFF20A040));
    fake_->replies["/1002/picture?type=large"] = FakeSocialSdk::Picture(Png(200, 200, 0xFF20A040));
    OpenLoginScreen();
    ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
    host_.RunFor(1.0);
    ASSERT_TRUE(omni::fb_login);
    // At the table, Ravi (1002, actor 12) sits down; the user opens the friend panel.
    omni::playAsGuest = false;
    omni::pun_roomjoined = true;
    Obj("gamePlayObj")->SetActive(true);
    GameObject* view = Obj("AnimContObj");
    view->GetComponent<UserAnim>()->OnUser();
    auto& seats = *view->GetComponent<AnimScript>();
    seats.OtherImages("1002", engine::PlayerRef{12}, 1, 0);
    ASSERT_TRUE(host_.Press("InviteBtnTable"));
    host_.RunFor(1.0);
    ASSERT_TRUE(Showing("FriendPanel"));
    GameObject* list = Obj("ScoreScrollList");
    EXPECT_EQ(list->parent(), Obj("TableFriendList")) << "the rows show in the table's panel";
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    auto invite = [&](size_t i) {
        return rows[i]->child(fbWalaKaam::kInviteChild)->GetComponent<engine::Button>();
    };
    auto mark = [&](size_t i) { return RowText(rows[i], 3)->text; };
    EXPECT_FALSE(invite(0)->interactable);
    EXPECT_EQ(mark(0), "At your table");
    EXPECT_TRUE(invite(1)->interactable);
    EXPECT_EQ(mark(1), "");
    EXPECT_EQ(RowText(rows[0], 2)->text, "Ravi");
    const std::string picture = engine::Pictures::kIdPrefix;
    EXPECT_EQ(rows[0]
                  ->FindChild("FriendAvatar")
                  ->GetComponent<engine::Image>()
                  ->sprite.id.rfind(picture, 0),
              0u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i]->activeInHierarchy()) << i;
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the table's friend panel");
    if (std::getenv("TP_SOCIAL_SHOTS")) {
        testsupport::ShotWindow shots(host_, "TP_SOCIAL_SHOTS");
        // The table alone, as a seated player sees it (this test sits down by hand).
        Obj("MenuObj")->SetActive(false);
        Obj("GameLodingObj")->SetActive(false);
        shots.Shot("table-friends");
        Obj("MenuObj")->SetActive(true);
    }

    EXPECT_FALSE(invite(0)->Press()) << "a seated friend cannot be invited";
    EXPECT_TRUE(invite(1)->Press());
    EXPECT_FALSE(invite(1)->interactable) << "an invitation holds its row's button back";

    // Ravi leaves: his row can invite again at once, and says nothing more.
    view->GetComponent<gp_pics>()->CheckFrndOff(12);
    host_.Step();
    EXPECT_TRUE(invite(0)->interactable);
    EXPECT_EQ(mark(0), "");

    ASSERT_TRUE(host_.Press("FriendCloseBtn"));
    host_.RunFor(1.0);
    EXPECT_FALSE(Showing("FriendPanel"));
    Obj("gamePlayObj")->SetActive(false);
    omni::pun_roomjoined = false;
    ASSERT_TRUE(host_.Press("FbMenuBtn"));
    host_.RunFor(0.5);
    EXPECT_EQ(list->parent(), Obj("ScoreScrollView")) << "back on the menu's login screen";
    EXPECT_TRUE(rows[0]->activeInHierarchy());
}

// "More Games" and "Rate" in the settings panel and the menu's share open pages in the
// system browser (recorded here): by default the social network's app pages, each address a
// setting of its own. Every label of the settings panel fits its box.
// TP_SOCIAL_SHOTS=PREFIX also writes PREFIX-settings.png.
TEST_F(MenuSocial, StoreLinksAndShareOpenTheirConfiguredPages) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    // This test's settings and browser go with it, whatever way it ends.
    struct Restore {
        ~Restore() {
            engine::Links::Use(nullptr);
            engine::Settings::Use(nullptr);
        }
    } restore;
    engine::Settings::Use(std::make_shared<engine::Settings>());
    std::vector<std::string> opened;
    engine::Links::Use([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EnterAsGuest();
    ASSERT_TRUE(host_.Press("SettingBtn"));
    host_.RunFor(0.5);
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the settings panel");
    testsupport::ShotWindow(host_, "TP_SOCIAL_SHOTS").Shot("settings");
    ASSERT_TRUE(host_.Press("MoreGamesBtn"));
    ASSERT_TRUE(host_.Press("RateBtn"));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:8090/apps",
                                                "http://127.0.0.1:8090/apps/teenpatti"}));

    engine::Settings& settings = engine::Settings::Current();
    settings.Override("store.developerUrl", "https://store.example/dev?id=7");
    settings.Override("store.appUrl", "https://store.example/app?id=9");
    settings.Override("social.port", "9123");
    opened.clear();
    ASSERT_TRUE(host_.Press("MoreGamesBtn"));
    ASSERT_TRUE(host_.Press("RateBtn"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/dev?id=7",
                                                "https://store.example/app?id=9"}));
    ASSERT_TRUE(host_.Press("CloseSettingBtn"));
    host_.RunFor(0.5);

    // Share, once logged in: the app's page and the network's share picture.
    ASSERT_TRUE(host_.Press("FbMenuBtn"));
    host_.RunFor(0.5);
    ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
    host_.RunFor(1.0);
    ASSERT_TRUE(omni::fb_login);
    ASSERT_TRUE(host_.Press("ShareBtn"));
    EXPECT_EQ(fake_->shared,
              (std::vector<std::string>{"https://store.example/app?id=9|Teen Patti|Look I'm "
                                        "sharing a link|http://127.0.0.1:9123/apps/teenpatti/"
                                        "picture"}));
}

// A start with a stored login reaches the menu by itself and connects; the connection
// attempt of the start comes after, while the service already answered. A user who sits at a
// table before that attempt's watchdog ends is not told the connection failed.
TEST_F(MenuSocial, AStoredLoginSeatedBeforeTheStartsConnectWatchdogSeesNoConnectionError) {
    engine::PlayerPrefs::SetInt(keys::kFbll, 1);
    engine::PlayerPrefs::SetInt(keys::kFirstFb, 1);
    fake_->storedLogin = true;
    Load();
    host_.RunFor(1.0);
    ASSERT_TRUE(omni::fb_login);
    ServiceAnswers();
    host_.RunFor(2.5);
    ASSERT_TRUE(Showing("MenuObj"));
    link_->inLobby = false;  // quick play: at a table
    link_->inRoom = true;
    host_.RunFor(8.0);
    EXPECT_FALSE(Showing("ErrorMsgUi"));
}

// Without a social network in this run the menu's button is there but cannot be pressed.
TEST_F(MenuSocial, WithoutASocialNetworkTheButtonShowsDisabled) {
    sdk::SocialSdk::Use(nullptr);
    EnterAsGuest();
    ASSERT_NE(Obj("FbMenuBtn"), nullptr);
    EXPECT_FALSE(host_.Press("FbMenuBtn"));
    host_.RunFor(0.5);
    EXPECT_FALSE(Showing("FbLoginMenu"));
}

}  // namespace
}  // namespace tp::testing
