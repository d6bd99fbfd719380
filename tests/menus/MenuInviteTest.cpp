// Push invitations in the menu scene as two players meet them, with the fake social network
// and the fake push service: the friend row's invite button sends one invitation per 15
// seconds with the table's figures, escaped, and the user's token; the device is tagged with
// the social id at login; an invitation that arrives opens the popup with the inviter's name
// and figures; accepting follows the friend into his private room at his position, or into
// his public room after the entry check at his level; too few chips shows the chips message
// and changes nothing; refusing sends nothing; malformed notifications are ignored.
// TP_INVITE_SHOTS=PREFIX writes PREFIX-row-buttons.png, PREFIX-table-friends.png,
// PREFIX-popup.png and PREFIX-chips-at-table.png off-screen.

#include <memory>

#include "menus/MenuSceneFixture.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/sdk/PushSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "profile/ProfileKeys.h"
#include "services/osWalaKaam.h"
#include "support/FakePushSdk.h"
#include "support/FakeSocialSdk.h"
#include "support/LabelLayout.h"
#include "support/ShotWindow.h"
#include "table_view/UserAnim.h"

namespace tp::testing {
namespace {

using engine::GameObject;

// These two queries are the keys under which the fake network's replies are filed, so they must
// match the requests of the login code exactly.
constexpr const char* kMe = "/me?fields=name,id";
constexpr const char* kFriends = "/me?fields=friends.fields(name,id,picture)";
// Looked for anywhere in the URL, so the host and port in front of it do not matter.
constexpr const char* kEndpoint = "/teenpatti.php?";

// The web: the invitation endpoint's requests are kept, the rest answer as the menu's fake.
struct InviteWeb : FakeWeb {
    // Kept in order of sending and not cleared between presses, so tests compare counts or index
    // into it.
    std::vector<web::WebRequest> invitations;
    web::WebReply Get(const web::WebRequest& request) override {
        // Whatever is not an invitation falls through to the base, which keeps its own call counts
        // and its online switch working.
        if (request.url.find(kEndpoint) == std::string::npos) return FakeWeb::Get(request);
        invitations.push_back(request);
        web::WebReply r;
        r.ok = true;
        r.status = 200;
        return r;
    }
};

// The link also joins rooms by name, as the service would once asked.
struct JoiningLink : FakeLink {
    using FakeLink::FakeLink;
    // The record is shared rather than owned, because the manager owns the link: the fixture swaps
    // in its own pointers and reads them without reaching for the link. The default allocation
    // keeps a link usable before that.
    std::shared_ptr<std::vector<std::string>> joined = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::string> room = std::make_shared<std::string>();  // the room it is in
    // Null means that leaving is not counted.
    int* leaves = nullptr;
    // The request is only noted and accepted. The link does not enter the room and no callback
    // follows, so the tests see what was asked for and not a finished join.
    bool JoinRoom(const std::string& name) override {
        joined->push_back(name);
        return true;
    }
    // The room name stays as it is; a test that wants the player out of the room has to empty it
    // itself.
    bool LeaveRoom() override {
        if (leaves) ++*leaves;
        return true;
    }
    // Being in a room means nothing more than a non-empty name, so a test seats the player by
    // writing the name and then calling the manager's OnJoinedRoom.
    bool inRoom() const override { return !room->empty(); }
    std::string roomName() const override { return *room; }
};

// Menu scene with web, room link, social network and push service all faked. The fakes are held by
// the fixture, so a test can set replies before the login and read the requests after it.
class MenuInvite : public MenuScene {
public:
    void SetUp() override {
        // The base goes first, so that the web and link set below are the ones in force when a
        // test loads the scene.
        MenuScene::SetUp();
        web::WebClient::Use(web_);
        NetworkManeger::UseServiceLink([this](NetworkManeger& net) {
            // The owner is kept so that tests can call the service callbacks on the manager
            // directly.
            link_->owner = &net;
            auto link = std::make_unique<JoiningLink>(link_);
            link->joined = joined_;
            link->room = room_;
            // The link holds a raw pointer into the fixture and the factory captures this, so
            // neither may be used once the fixture is gone.
            link->leaves = &leaves_;
            return link;
        });
        social_ = std::make_shared<FakeSocialSdk>();
        social_->nextLogin.kind = sdk::LoginResult::Kind::Success;
        social_->nextLogin.rawResult = "{\"granted\":true}";
        social_->replies[kMe] = FakeSocialSdk::Json(R"({"name":"Asha Verma","id":"1001"})");
        // The order here is the order of the rows: row 0 is Ravi with 1002, row 1 Meera with 1003,
        // row 2 Kabir with 1004. The invitation tests rely on it when they check the recipient.
        social_->replies[kFriends] = FakeSocialSdk::Json(
            R"({"friends":{"data":[{"name":"Ravi","id":"1002"},{"name":"Meera","id":"1003"},)"
            R"({"name":"Kabir","id":"1004"},{"name":"Priya","id":"1005"},)"
            R"({"name":"Vikram","id":"1006"}]},"id":"1001"})");
        sdk::SocialSdk::Use(social_);
        sdk::PushSdk::Use(push_);
    }
    void TearDown() override {
        // The installed services are global, so they are taken out here or the next test would
        // start with these fakes.
        sdk::PushSdk::Use(nullptr);
        sdk::SocialSdk::Use(nullptr);
        MenuScene::TearDown();
    }

    // The menu as a guest, logged in through the login screen, which is open again after.
    void LogIn() {
        EnterAsGuest();
        ASSERT_TRUE(host_.Press("FbMenuBtn"));
        host_.RunFor(0.5);
        ASSERT_TRUE(host_.Press("FbLoginMenuBtn"));
        host_.RunFor(1.0);
        ASSERT_TRUE(omni::fb_login);
        ASSERT_TRUE(host_.Press("FbMenuBtn"));
        host_.RunFor(0.5);
        // Five rows show that the friends reply was read and the list filled; InviteOf would throw
        // on a row that is not there.
        ASSERT_EQ(Rows().size(), 5u);
    }
    // What the connection object leaves once the user sits at a table.
    static void SeatedAt(const std::string& room, int mode, int roomType, bool privateTable,
                         float position, float cash) {
        // Only the shared fields are written; no room is joined through the link, so joined_ stays
        // empty and can still prove that nothing was joined.
        omni::temp_room_name = room;
        omni::pun_roomjoined = true;
        omni::Game_Mode = mode;
        omni::RoomType = roomType;
        // A private table is marked by 10, and that number goes out in the place of the room type.
        // With room type 3 and the private flag the invitation ends in 4_10_7, while a public
        // table of type 4 sends 2_4_0.
        omni::private_GameMode = privateTable ? 10 : 0;
        omni::privatTVal = position;
        omni::my_Cash = cash;
    }

    // Read from the scene at each call, so a list that was rebuilt in between gives no stale
    // pointers.
    static std::vector<GameObject*> Rows() { return Obj("ScoreScrollList")->children(); }
    static engine::Button& InviteOf(size_t row) {
        // The button is found by its place among the row's children, so a change in the order of a
        // row's parts has to be followed here.
        return *Rows().at(row)->child(8)->GetComponent<engine::Button>();
    }
    // Gives the raw, still escaped value up to the next ampersand, or to the end of the URL for
    // the last key. A missing key gives a marker, so it cannot be mistaken for an empty value. The
    // key is found as plain text: "ago" would match inside "tago", so pass whole names.
    static std::string Field(const std::string& url, const std::string& key) {
        const size_t at = url.find(key + "=");
        if (at == std::string::npos) return "<none>";
        const size_t from = at + key.size() + 1;
        return url.substr(from, url.find('&', from) - from);
    }

    GameObject* Panel() { return Obj("InvitePanel"); }
    bool PopupShowing() { return Showing("InvitePanel"); }
    // It is 1 while the popup is open and falls to 0 as soon as it is answered; the panel itself
    // hides some time later.
    int AnimReq() { return Panel()->GetComponent<engine::Animator>()->GetInteger("AnimReq"); }
    // The children are addressed by place: 0 the inviter's name, 5 his chips, 6 the mode, 7 the
    // kind of table, 8 the position.
    std::string PanelText(int child) {
        auto* t = Panel()->child(child)->GetComponentInChildren<engine::Text>(true);
        return t ? t->text : "<none>";
    }
    void Receive(const std::string& key, const std::string& value) {
        // The value is one string of seven fields joined by underscores: id, name, room, chips,
        // mode, room type or 10, position. Two frames then run before a test looks at the popup.
        push_->Receive(FakePushSdk::Invitation(key, value));
        host_.Step();
        host_.Step();
    }

    // Hides the base's member of the same name, which is why SetUp has to install this one itself.
    std::shared_ptr<InviteWeb> web_ = std::make_shared<InviteWeb>();
    std::shared_ptr<FakeSocialSdk> social_;
    std::shared_ptr<FakePushSdk> push_ = std::make_shared<FakePushSdk>();
    std::shared_ptr<std::vector<std::string>> joined_ =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::string> room_ = std::make_shared<std::string>();
    int leaves_ = 0;
};

TEST_F(MenuInvite, TheDeviceIsTaggedWithTheSocialIdAtLogin) {
    LogIn();
    ASSERT_EQ(push_->startedWith, std::vector<std::string>{sdk::kDefaultPushAppId});
    EXPECT_EQ(std::string(sdk::kDefaultPushAppId).size(), 36u);
    EXPECT_FALSE(push_->inFocusDisplay) << "no system display while the game is in front";
    // The whole map is compared, so any further tag would fail the test too.
    EXPECT_EQ(push_->tags, (std::map<std::string, std::string>{{"fbid", "1001"}}));
    // The service takes the social id only with the user's token as proof.
    EXPECT_EQ(push_->tagTokens,
              (std::map<std::string, std::string>{{"fbid", "token-of-the-user"}}));
}

TEST_F(MenuInvite, AnInvitationFromAPrivateTableCarriesItsFiguresEscapedWithTheToken) {
    LogIn();
    SeatedAt("n1-1a", 4, 3, true, 7, 12000000);
    ASSERT_TRUE(InviteOf(0).Press());
    host_.Step();
    ASSERT_EQ(web_->invitations.size(), 1u);
    const web::WebRequest& r = web_->invitations[0];
    // In the last field the chips are written out as 12000000 although they are held as a float;
    // an exponent form would not be read back as a whole number by the receiver. The escapes %20
    // and %0A are a space and a line break.
    EXPECT_EQ(r.url,
              "http://127.0.0.1:8080/teenpatti.php?tago=1002"
              "&msgo=Asha%20Verma%20Invite%20you.%0ATab%20to%20Join%20"
              "&wtag=fbid&maqsad=1&mago=1002_Asha%20Verma_n1-1a_12000000_4_10_7");
    // The token travels in the header alone; the full comparison of the URL above shows that it is
    // not repeated there.
    EXPECT_EQ(r.headers, (std::vector<std::pair<std::string, std::string>>{
                             {"Authorization", "Bearer token-of-the-user"}}));
}

TEST_F(MenuInvite, APublicInvitationSendsTheLevelAndANameWithSeparatorsStaysInOneField) {
    // The underscore in this name is also the separator of the invitation's fields.
    social_->replies[kMe] = FakeSocialSdk::Json(R"({"name":"Asha_V","id":"1001"})");
    LogIn();
    SeatedAt("n1-2b", 2, 4, false, 0, 150000);
    ASSERT_TRUE(InviteOf(1).Press());
    host_.Step();
    ASSERT_EQ(web_->invitations.size(), 1u);
    EXPECT_EQ(Field(web_->invitations[0].url, "tago"), "1003");
    // The name's underscore has become a space, so the receiver still counts seven fields. The
    // message text below is not split and keeps the name as it is.
    EXPECT_EQ(Field(web_->invitations[0].url, "mago"), "1003_Asha%20V_n1-2b_150000_2_4_0");
    EXPECT_EQ(Field(web_->invitations[0].url, "msgo"),
              "Asha_V%20Invite%20you.%0ATab%20to%20Join%20");
}

TEST_F(MenuInvite, TheTablesFriendPanelInvitesToTheTableAsTheMenuDoes) {
    testsupport::ShotWindow shots(host_, "TP_INVITE_SHOTS");
    LogIn();
    ASSERT_TRUE(host_.Press("FbLoginMenuCloseBtn"));
    host_.RunFor(0.5);
    // At a private Hukam table at position 12, the user opens the table's friend panel.
    SeatedAt("n1-4d", 5, 2, true, 12, 230000);
    // LogIn came in through the guest entry, which left this flag set.
    omni::playAsGuest = false;
    Obj("gamePlayObj")->SetActive(true);
    Obj("AnimContObj")->GetComponent<UserAnim>()->OnUser();
    ASSERT_TRUE(host_.Press("InviteBtnTable"));
    host_.RunFor(1.0);
    ASSERT_TRUE(Showing("FriendPanel"));
    // The table's panel shows the same list object as the menu, so the same helper finds its rows;
    // row 2 is Kabir, 1004.
    ASSERT_TRUE(InviteOf(2).Press());
    host_.Step();
    ASSERT_EQ(web_->invitations.size(), 1u);
    EXPECT_EQ(Field(web_->invitations[0].url, "mago"), "1004_Asha%20Verma_n1-4d_230000_5_10_12");
    EXPECT_FALSE(InviteOf(2).interactable);
    // The menu and the loading cover are hidden only for the picture, after the checks are done.
    Obj("MenuObj")->SetActive(false);
    Obj("GameLodingObj")->SetActive(false);
    shots.Shot("table-friends");
}

TEST_F(MenuInvite, AwayFromATableNothingIsSent) {
    LogIn();
    ASSERT_TRUE(omni::temp_room_name.empty());
    // The press itself is taken, since the button is free; it is the empty room name that keeps
    // the request from going out.
    ASSERT_TRUE(InviteOf(0).Press());
    host_.RunFor(1.0);
    EXPECT_TRUE(web_->invitations.empty()) << "an invitation to no room";
}

TEST_F(MenuInvite, ADoublePressWithinFifteenSecondsSendsOneAndTheButtonComesBack) {
    LogIn();
    SeatedAt("n1-1a", 1, 2, false, 0, 6000);
    ASSERT_TRUE(InviteOf(0).Press());
    EXPECT_FALSE(InviteOf(0).Press()) << "held back";
    // The hold is bracketed: still on after 14.5 s, off after 15.1 s. The refused press in between
    // must not start it again, or the button would stay held past the second wait.
    host_.RunFor(14.5);
    EXPECT_FALSE(InviteOf(0).Press());
    EXPECT_EQ(web_->invitations.size(), 1u);
    host_.RunFor(0.6);
    EXPECT_TRUE(InviteOf(0).interactable);
    ASSERT_TRUE(InviteOf(0).Press());
    host_.Step();
    EXPECT_EQ(web_->invitations.size(), 2u);
    EXPECT_TRUE(InviteOf(1).interactable) << "each row holds only its own button";
}

TEST_F(MenuInvite, AHeldButtonOnAHiddenPageOrOfASeatedFriendEndsItsWaitRightly) {
    LogIn();
    SeatedAt("n1-1a", 1, 2, false, 0, 6000);
    ASSERT_TRUE(InviteOf(0).Press());
    ASSERT_TRUE(InviteOf(1).Press());
    // Row 0's friend sits down meanwhile; then the page moves so rows 0 and 1 hide.
    GameObject* pictures = GameObject::FindWithTag("AnimAll");
    ASSERT_NE(pictures, nullptr);
    const engine::Value seated[] = {std::string("1002"), 7};
    // The call goes by method name, as a message from the scene would, and marks the friend with
    // id 1002, who is the one in row 0.
    ASSERT_TRUE(pictures->Invoke("FrndOk", seated));
    ASSERT_TRUE(host_.Press("FriendsDownBtn"));
    // Longer than the 15 s hold, so both waits run out while their rows are hidden. A wait that
    // stopped with its row would leave row 1 held for good.
    host_.RunFor(16.0);
    ASSERT_TRUE(host_.Press("FriendsUpBtn"));
    host_.Step();
    host_.Step();
    EXPECT_FALSE(InviteOf(0).interactable) << "a seated friend is not invited again";
    EXPECT_TRUE(InviteOf(1).interactable) << "the wait ended while the row was hidden";
}

TEST_F(MenuInvite, AcceptingAPrivateInvitationJoinsAtTheInvitersPosition) {
    EnterAsGuest();
    // The 10 in the sixth field makes this a private invitation, so the last field counts as the
    // position.
    Receive("1", "1001_Asha Verma_n1-1a_12000000_1_10_7");
    ASSERT_TRUE(PopupShowing());
    EXPECT_EQ(AnimReq(), 1);
    EXPECT_EQ(PanelText(0), "Asha Verma");
    // One crore is 10000000, so 12000000 reads as 1.20Cr.
    EXPECT_EQ(PanelText(5), "$ 1.20Cr");
    EXPECT_EQ(PanelText(6), "Regular");
    EXPECT_EQ(PanelText(7), "Private table");
    EXPECT_EQ(PanelText(8), "Position 7");

    ASSERT_TRUE(host_.Press("InviteYesBtn"));
    // The target is stored at the press, while the join request is only looked for after the popup
    // has had 1.6 s to close.
    EXPECT_EQ(omni::temp_join_frnd_room, "n1-1a");
    EXPECT_EQ(omni::frndPrivteReq, 1);
    EXPECT_EQ(omni::privatTVal, 7.0f);
    EXPECT_EQ(omni::frndCash, 12000000.0f);
    EXPECT_EQ(AnimReq(), 0);
    host_.RunFor(1.6);
    EXPECT_FALSE(PopupShowing());
    ASSERT_EQ(*joined_, std::vector<std::string>{"n1-1a"});
}

TEST_F(MenuInvite, APublicInvitationIsCheckedAtTheInvitersLevelNotTheUsersOwn) {
    EnterAsGuest();
    engine::PlayerPrefs::SetFloat(keys::kGuestChips, 150000);  // level 4 of his own
    engine::PlayerPrefs::SetFloat(keys::kTchips, 150000);
    omni::Game_Mode = 4;
    struct Case {
        int level;
        bool joins;
    } cases[] = {{9, false}, {5, true}};
    // The refused level comes first: it must leave mode 4 and an empty target behind, or the
    // second case would not start from the user's own state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Emptied in place, since the link holds the same vector; a new one would no longer
        // receive its entries.
        joined_->clear();
        // The inviter's chips are the same in both cases, so only the level can decide between
        // joining and the message.
        Receive("1", "1001_Asha_n1-2b_5000000_2_" + std::to_string(c.level) + "_0");
        ASSERT_TRUE(PopupShowing());
        EXPECT_EQ(PanelText(6), "Joker");
        EXPECT_EQ(PanelText(7), "Public, level " + std::to_string(c.level));
        ASSERT_TRUE(host_.Press("InviteYesBtn"));
        host_.RunFor(1.6);
        EXPECT_EQ(Showing("ChipsErrorObj"), !c.joins);
        if (c.joins) {
            EXPECT_EQ(*joined_, std::vector<std::string>{"n1-2b"});
            EXPECT_EQ(omni::RoomType, 5);
            EXPECT_EQ(omni::Game_Mode, 2);
            EXPECT_EQ(omni::frndPrivteReq, 0);
        } else {
            // He stays where he is, under the mode and level he had.
            EXPECT_TRUE(joined_->empty());
            EXPECT_EQ(omni::Game_Mode, 4);
            EXPECT_TRUE(omni::temp_join_frnd_room.empty());
            // Takes the message down, because the next case expects it not to show.
            Obj("MainMenuObj")->SendMessage("CancelErrbtn");
        }
    }
}

TEST_F(MenuInvite, TooFewChipsAtATableShowTheMessageThereAndHeStaysUnderHisOwnTable) {
    testsupport::ShotWindow shots(host_, "TP_INVITE_SHOTS");
    EnterAsGuest();
    ServiceAnswers();
    engine::PlayerPrefs::SetFloat(keys::kGuestChips, 60000);
    engine::PlayerPrefs::SetFloat(keys::kTchips, 60000);
    // He sits at a public Muflis table of his level.
    omni::Game_Mode = 4;
    *room_ = "n1-3c";
    // The room name is set before the callback, so that the manager finds itself in a named room
    // and stores that name as the current table.
    link_->owner->OnJoinedRoom();
    host_.RunFor(1.0);
    ASSERT_TRUE(omni::pun_roomjoined);
    ASSERT_FALSE(Showing("MenuObj"));
    // Taken before the invitation arrives, as the level 9 it carries must not replace it.
    const int roomType = omni::RoomType;

    Receive("1", "1001_Asha_n1-9z_250000000_1_9_0");
    ASSERT_TRUE(PopupShowing());
    ASSERT_TRUE(host_.Press("InviteYesBtn"));
    // Long enough for the popup to close and the check to run, so a late join or leave would be
    // caught below.
    host_.RunFor(2.0);
    EXPECT_TRUE(Showing("ChipsErrorObj"));
    EXPECT_TRUE(engine::DrawnOver(Obj("ChipsErrorObj"), Obj("gamePlayObj")))
        << "the message shows over the table he sits at";
    shots.Shot("chips-at-table");
    EXPECT_TRUE(joined_->empty());
    // The entry check comes before leaving: a player who cannot enter the friend's room must not
    // lose his own seat.
    EXPECT_EQ(leaves_, 0);
    EXPECT_EQ(omni::Game_Mode, 4) << "his table goes on under its own rules";
    EXPECT_EQ(omni::RoomType, roomType);
    EXPECT_EQ(omni::temp_room_name, "n1-3c");
}

TEST_F(MenuInvite, RefusingSendsNothingAndLeavesTheSharedFields) {
    LogIn();
    Receive("1", "1001_Asha_n1-1a_500_5_3_0");
    ASSERT_TRUE(PopupShowing());
    // The count is compared rather than expected to be zero, so the test holds whatever was sent
    // before the refusal.
    const auto invitations = web_->invitations.size();
    ASSERT_TRUE(host_.Press("InviteNoBtn"));
    host_.RunFor(1.0);
    EXPECT_FALSE(PopupShowing());
    EXPECT_EQ(web_->invitations.size(), invitations);
    EXPECT_TRUE(joined_->empty());
    // Receiving fills this set of fields and refusing does not clear it. Only accepting carries
    // the room over to the omni fields, which is why the target checked at the end is still empty.
    EXPECT_EQ(osWalaKaam::joinroom, "n1-1a");
    EXPECT_EQ(osWalaKaam::ss_msg, "Asha");
    EXPECT_EQ(osWalaKaam::game_mode, 5);
    EXPECT_EQ(osWalaKaam::room_type, 3);
    EXPECT_EQ(osWalaKaam::friendCash, 500);
    EXPECT_TRUE(omni::temp_join_frnd_room.empty());

    // The back key closes the popup alone, as a refusal.
    Receive("1", "1001_Asha_n1-1b_500_5_3_0");
    ASSERT_TRUE(PopupShowing());
    host_.PressBack();
    host_.RunFor(1.0);
    EXPECT_FALSE(PopupShowing());
    // One press answers the popup and goes no further; the quit question would need another.
    EXPECT_FALSE(Showing("QuitObj"));
    EXPECT_TRUE(joined_->empty());
    EXPECT_EQ(web_->invitations.size(), invitations);
}

TEST_F(MenuInvite, AMalformedNotificationShowsNoPopupAndKeepsTheLastInvitation) {
    EnterAsGuest();
    // A good invitation goes first, so that there are known values which a half-read bad one would
    // overwrite.
    Receive("1", "1001_Asha_n1-1a_500_5_3_0");
    ASSERT_TRUE(host_.Press("InviteNoBtn"));
    host_.RunFor(1.0);
    // A value needs exactly seven fields. The second entry splits into nine, which is what an
    // underscore in a name does and why the sender replaces it. Numbers must be plain digits, so
    // even +3 is refused, and the key is compared as text, so 1.0 is not 1.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"1", "1001_Ravi_n1-9_500_5_3"},        // six fields
        {"1", "1001_Ravi_x_y_n1-9_500_5_3_0"},  // more than seven
        {"1", "1001_Ravi_n1-9_12.5_5_3_0"},     // balance not whole
        {"1", "1001_Ravi_n1-9_500_Joker_3_0"},  // mode
        {"1", "1001_Ravi_n1-9_500_5_+3_0"},     // room type
        {"1", "1001_Ravi_n1-9_500_5_3_"},       // position empty
        {"1", "1001_Ravi__500_5_3_0"},          // no room to join
        {"2", "1001_Ravi_n1-9_500_5_3_0"},      // another purpose
        {"", "1001_Ravi_n1-9_500_5_3_0"},      {"1.0", "1001_Ravi_n1-9_500_5_3_0"},
    };
    // The popup alone would not show a partial read, so the stored name and room are checked after
    // each case as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        Receive(c.key, c.value);
        EXPECT_FALSE(PopupShowing());
        EXPECT_EQ(osWalaKaam::ss_msg, "Asha");
        EXPECT_EQ(osWalaKaam::joinroom, "n1-1a");
    }
    // One the user opened from the desktop shows like one received.
    push_->Open(FakePushSdk::Invitation("1", "1001_Ravi_n1-9_500_5_3_0"));
    // An opened notification gets the same two frames as a received one before the popup is
    // checked.
    host_.Step();
    host_.Step();
    EXPECT_TRUE(PopupShowing());
    EXPECT_EQ(PanelText(0), "Ravi");
}

TEST_F(MenuInvite, TheRowButtonsAndThePopupAreLaidOut) {
    testsupport::GameFonts f;
    ASSERT_TRUE(f.ok());
    testsupport::ShotWindow shots(host_, "TP_INVITE_SHOTS");
    auto shot = [&](const char* name) { shots.Shot(name); };
    LogIn();
    SeatedAt("n1-1a", 1, 2, false, 0, 6000);
    // One row is held and the others are free, so both looks of the button are measured and drawn
    // together.
    ASSERT_TRUE(InviteOf(1).Press());
    host_.RunFor(0.5);
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the friend rows with a held button");
    shot("row-buttons");
    // The login screen is closed first, so that the popup is laid out and drawn over the plain
    // menu.
    ASSERT_TRUE(host_.Press("FbLoginMenuCloseBtn"));
    host_.RunFor(0.5);
    // A long name, a nine-digit balance and a two-digit position put the popup's labels under
    // pressure for width.
    Receive("1", "1002_Ravindra Kumar Shastri_n1-9_123456789_2_10_21");
    host_.RunFor(0.5);
    ASSERT_TRUE(PopupShowing());
    EXPECT_LABELS_LAID_OUT(f.fonts(), "the invitation popup");
    shot("popup");
}

}  // namespace
}  // namespace tp::testing
