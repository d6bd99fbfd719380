// The social login chain on a small scene (the login panels, the friend list, the objects it
// asks by name) with the fake SDK: the first-login bonus once, the stored login of a later
// start, a name reply that fails, the way back from the offline table, friend rows.
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"
#include "services/fbWalaKaam.h"
#include "support/FakeSocialSdk.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using sdk::LoginResult;

// Takes the requests the login sends by name to the connection object and the table view.
class Asked : public engine::Component {
public:
    // Entries stand in order of arrival, with arguments joined by spaces: FrndOk("1002", 7) is
    // logged as "FrndOk 1002 7". Tests compare the whole vector, so an extra or repeated request
    // fails them too.
    std::vector<std::string> log;
    TP_OPERATIONS(Asked)
public:
    void ChkFbLoginNow() { log.push_back("ChkFbLoginNow"); }
    void fbpicMenu(const std::string& id) { log.push_back("fbpicMenu " + id); }
    void FbAnim() { log.push_back("FbAnim"); }
    void FrndOk(const std::string& id, int actor) {
        log.push_back("FrndOk " + id + " " + std::to_string(actor));
    }
};
// The bound strings are the names the requests come in by; a method left out here could not be
// reached by name and its entry would be absent from the log.
void Asked::BindOperations(engine::OpTable<Asked>& ops) {
    ops.Bind("ChkFbLoginNow", &Asked::ChkFbLoginNow);
    ops.Bind("fbpicMenu", &Asked::fbpicMenu);
    ops.Bind("FbAnim", &Asked::FbAnim);
    ops.Bind("FrndOk", &Asked::FrndOk);
}

// Serves both as a key of fake_->replies and as an expected entry of fake_->asked, so it must
// match the login's request character for character.
constexpr const char* kMe = "/me?fields=name,id";
constexpr const char* kFriends = "/me?fields=friends.fields(name,id,picture)";

class SocialLogin : public ::testing::Test {
public:
    // Runs before a login object exists: omni is global state that another test may have filled,
    // and the SDK has to be in place before Build's object starts.
    void SetUp() override {
        omni::ResetAll();
        sdk::SocialSdk::Use(fake_);
        fake_->nextLogin.kind = LoginResult::Kind::Success;
        fake_->nextLogin.rawResult = "{\"granted\":true}";
        // The raw string keeps the backslashes for the JSON reader, so the decoded name is Asha
        // <"_">. Quotes and angle brackets in it show that the name passes through the chain and
        // PlayerPrefs unchanged.
        fake_->replies[kMe] = FakeSocialSdk::Json(R"({"name":"Asha <\"_\">","id":"1001"})");
        fake_->replies["/me/picture"] = FakeSocialSdk::Picture({0x89, 'P', 'N', 'G'});
        // Ravi's id 1002 comes twice, with Meera's 1003 between, so rows 0 and 2 belong to one
        // friend. The row and invite tests rely on this order.
        fake_->replies[kFriends] = FakeSocialSdk::Json(
            R"({"friends":{"data":[{"name":"Ravi","id":"1002"},{"name":"Meera","id":"1003"},)"
            R"({"name":"Ravi again","id":"1002"}]},"id":"1001"})");
        // The name must equal the ScoreEntryPanel that Build sets.
        engine::SceneManager::RegisterPrefab("FriendRow", [](GameObject* parent) {
            GameObject* row = GameObject::Create("FriendRow", parent);
            const char* names[] = {"Back",  "FriendName", "FriendScore", "FriendAvatar",
                                   "Frame", "Rank",       "Line",        "FriendID"};
            // The order of creation matters, since tests reach the id and the invite button
            // through kIdChild and kInviteChild rather than by name. FriendID is the eighth child
            // and InviteBtn, created after the loop, the ninth.
            for (const char* n : names) GameObject::Create(n, row)->AddComponent<engine::Text>();
            GameObject::Create("InviteBtn", row)->AddComponent<engine::Button>();
            return row;
        });
    }
    // The SDK in use and omni both outlive the fixture; without this the next test would start
    // with this one's fake and login state.
    void TearDown() override {
        sdk::SocialSdk::Use(nullptr);
        omni::ResetAll();
    }

    // A new start of the login object over what is stored.
    fbWalaKaam& Build() {
        // Build itself resets neither omni, PlayerPrefs nor the fake, so a second call in one test
        // acts as a restart over what the first run stored.
        host_.LoadScene("Empty");
        GameObject* holder = GameObject::Create("FbHolderObj");
        // The object's start comes with the first Step, so the references below can still be
        // filled in after the component is added. A caller must run frames before it expects a
        // result.
        auto& fb = holder->AddComponent<fbWalaKaam>();
        fb.ScoreEntryPanel = "FriendRow";
        fb.ScoreScrollList = GameObject::Create("ScoreScrollList");
        fb.UIFBIsLoggedIn = GameObject::Create("UIFBIsLoggedIn");
        fb.UIFBNotLoggedIn = GameObject::Create("UIFBNotLoggedIn");
        fb.UIFBUserName = &GameObject::Create("UIFBUserName")->AddComponent<engine::Text>();
        GameObject* net = GameObject::Create("maneger");
        net_ = &net->AddComponent<Asked>();
        fb.NetManageObj = net;
        GameObject* turn = GameObject::Create("TurnAnimObj");
        turn_ = &turn->AddComponent<Asked>();
        fb.TurnAnimObj = turn;
        fb.SplashObj = GameObject::Create("SplashObj");
        fb.MenuObj = GameObject::Create("MenuObj");
        // The panels begin in the guest state. A later IsShowing(UIFBIsLoggedIn) therefore proves
        // that the login switched them.
        HidePanel(fb.MenuObj);
        HidePanel(fb.UIFBIsLoggedIn);
        ShowPanel(fb.UIFBNotLoggedIn);
        return fb;
    }
    // Three frames are enough for the login chain in these tests; a test that must see the
    // friends' pictures through before it goes on asks for more.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) host_.Step();
    }
    static float Tchips() { return PlayerPrefs::GetFloat(keys::kTchips); }

    engine::TestHost host_;
    // Shared with SocialSdk, so a test can go on changing replies and reading counters while the
    // login uses the same object.
    std::shared_ptr<FakeSocialSdk> fake_ = std::make_shared<FakeSocialSdk>();
    // Neither pointer owns its object. Build sets both anew, so after a second Build the logs are
    // those of the new scene and start empty.
    Asked* net_ = nullptr;
    Asked* turn_ = nullptr;
};

TEST_F(SocialLogin, FirstLoginPaysFiftyThousandOnceAndGoesOnToTheMenu) {
    // A starting balance other than zero shows that the bonus is added and does not replace the
    // chips: 100000 + 50000 = 150000.
    PlayerPrefs::SetFloat(keys::kTchips, 100000.0f);
    fbWalaKaam& fb = Build();
    Frames();
    EXPECT_EQ(fake_->inits, 1);
    EXPECT_EQ(fake_->logins, 0) << "nothing logs in by itself on a first start";

    fb.ChkFbLogin();
    EXPECT_EQ(fake_->logins, 1);
    EXPECT_EQ(fake_->permissions(), (std::vector<std::string>{"public_profile", "user_friends"}));
    Frames();
    EXPECT_TRUE(omni::fb_login);
    EXPECT_EQ(omni::my_fbid, "1001");
    EXPECT_EQ(omni::my_name, "Asha <\"_\">");
    EXPECT_EQ(omni::my_fb_name, omni::my_name);
    EXPECT_EQ(PlayerPrefs::GetString(keys::kMyName), "Asha <\"_\">");
    EXPECT_EQ(Tchips(), 150000.0f);
    // This mark is read as a float, while the three below are read as ints.
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::kFBCheck1), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstFb), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFbll), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstLogin), 1);
    EXPECT_TRUE(IsShowing(fb.UIFBIsLoggedIn));
    EXPECT_FALSE(IsShowing(fb.UIFBNotLoggedIn));
    EXPECT_EQ(fb.UIFBUserName->text, "Asha <\"_\">");
    EXPECT_EQ(turn_->log, (std::vector<std::string>{"fbpicMenu 1001"}));
    EXPECT_EQ(net_->log, (std::vector<std::string>{"ChkFbLoginNow"}));
    // Then each row's picture at 128 x 128, the same friend's for each of his rows.
    EXPECT_EQ(fake_->asked,
              (std::vector<std::string>{
                  kMe, "/me/picture", kFriends, "/1002/picture?width=128&height=128",
                  "/1003/picture?width=128&height=128", "/1002/picture?width=128&height=128"}));

    // The friends: one row each, in order, the same friend twice on two rows.
    const auto rows = fb.FriendRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->FindChild("FriendName")->GetComponent<engine::Text>()->text, "Ravi");
    // Looks up the second row's id by child position, which also checks that the prefab's child
    // order agrees with kIdChild.
    EXPECT_EQ(rows[1]->child(fbWalaKaam::kIdChild)->GetComponent<engine::Text>()->text, "1003");
    // The list is sized by rows and not by distinct friends, so the repeated Ravi counts and the
    // height is three rows.
    EXPECT_EQ(fb.ScoreScrollList->rect.h, 3 * fbWalaKaam::kRowHeight);

    // A second login (a new start with the stored login): nothing more is paid.
    omni::ResetAll();
    // From here the fake reports a login kept from before. PlayerPrefs still hold the marks of the
    // first payment; a second bonus would make the balance 200000.
    fake_->storedLogin = true;
    Build();
    Frames();
    EXPECT_EQ(fake_->logins, 1) << "the stored login needs no dialog";
    EXPECT_TRUE(omni::fb_login);
    EXPECT_EQ(omni::my_name, "Asha <\"_\">");
    EXPECT_EQ(Tchips(), 150000.0f);
}

TEST_F(SocialLogin, AFailedNameReplyStopsTheChain) {
    fake_->replies[kMe] = FakeSocialSdk::Error(500, "down");
    for (const char* reply : {"", "not json", R"({"name":"No id"})"}) {
        SCOPED_TRACE(reply);
        // The guard leaves the 500 error from above the loop in force for the pass with an empty
        // reply. The later passes replace it with a body that does not parse, then with one that
        // parses but has no id.
        if (*reply) fake_->replies[kMe] = FakeSocialSdk::Json(reply);
        omni::ResetAll();
        PlayerPrefs::SetFloat(keys::kTchips, 100000.0f);
        // The fake lives through the whole loop and its list of requests grows, so the exact
        // comparison below needs it emptied for this pass.
        fake_->asked.clear();
        fbWalaKaam& fb = Build();
        Frames();
        fb.ChkFbLogin();
        Frames();
        EXPECT_EQ(Tchips(), 100000.0f) << "no bonus";
        EXPECT_EQ(PlayerPrefs::GetFloat(keys::kFBCheck1), 0.0f);
        EXPECT_EQ(fake_->asked, (std::vector<std::string>{kMe})) << "no picture, no friends";
        EXPECT_TRUE(fb.FriendRows().empty());
        EXPECT_TRUE(net_->log.empty()) << "no way on to the menu";
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kFbll), 0);
        EXPECT_TRUE(IsShowing(fb.UIFBIsLoggedIn)) << "the panels follow the SDK: logged in";
        // Removes the first-login mark, whatever this pass stored, so the next pass begins as a
        // first start again.
        PlayerPrefs::DeleteKey(keys::kFirstFb);
    }
}

TEST_F(SocialLogin, AFailedLoginLeavesTheUserAGuest) {
    for (const auto kind : {LoginResult::Kind::Cancelled, LoginResult::Kind::Error}) {
        // Assigning a fresh result also drops the rawResult that SetUp put there, so a failed
        // login carries no grant.
        fake_->nextLogin = {};
        fake_->nextLogin.kind = kind;
        fbWalaKaam& fb = Build();
        Frames();
        fb.ChkFbLogin();
        Frames();
        EXPECT_FALSE(omni::fb_login);
        EXPECT_TRUE(IsShowing(fb.UIFBNotLoggedIn));
        EXPECT_FALSE(IsShowing(fb.UIFBIsLoggedIn));
        EXPECT_TRUE(fake_->asked.empty());
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstFb), 0);
        // net_ is new with this pass's Build, so one entry means one request in this pass. The
        // successful chain ends with the same request.
        EXPECT_EQ(net_->log, (std::vector<std::string>{"ChkFbLoginNow"}))
            << "back to the entry choice";
    }
}

TEST_F(SocialLogin, BackFromTheOfflineTableGoesOnWithoutInitialising) {
    // Together with the stored login these marks make a returning user, so the first Build logs in
    // without ChkFbLogin and leaves an initialised SDK behind.
    PlayerPrefs::SetInt(keys::kFbll, 1);
    PlayerPrefs::SetInt(keys::kFirstFb, 1);
    fake_->storedLogin = true;
    Build();
    Frames(5);  // through the friends' pictures
    ASSERT_EQ(fake_->inits, 1);
    fake_->asked.clear();

    // Must be set before the object starts, because the start reads and clears it.
    omni::isFromAi = true;
    fbWalaKaam& fb = Build();
    // A single step on purpose: with Frames() the test could not tell a request made at start from
    // one made a frame later.
    host_.Step();  // the object's start
    EXPECT_FALSE(omni::isFromAi) << "cleared at once";
    // At start, not a frame later when an SDK's start would report back.
    EXPECT_EQ(fake_->asked, (std::vector<std::string>{kMe}));
    Frames();
    EXPECT_EQ(fake_->inits, 1) << "the SDK is not initialised again";
    EXPECT_TRUE(omni::fb_login);
    EXPECT_TRUE(IsShowing(fb.UIFBIsLoggedIn));
}

TEST_F(SocialLogin, ASeatedFriendsInviteButtonsAreOffUntilHeLeaves) {
    fbWalaKaam& fb = Build();
    Frames();
    fb.ChkFbLogin();
    Frames();
    // Fetches the rows anew on each call, so no button pointer is kept between the changes below.
    auto invite = [&](size_t row) {
        return fb.FriendRows()[row]
            ->child(fbWalaKaam::kInviteChild)
            ->GetComponent<engine::Button>();
    };
    fb.OffFrndInvitebtn("1002", 7);
    EXPECT_FALSE(invite(0)->interactable);
    EXPECT_TRUE(invite(1)->interactable);
    EXPECT_FALSE(invite(2)->interactable) << "the same friend on a second row";
    // FrndOk goes out once per matching row, hence twice for 1002, with the actor number 7 passed
    // on unchanged. The first entry is left from the login.
    EXPECT_EQ(turn_->log,
              (std::vector<std::string>{"fbpicMenu 1001", "FrndOk 1002 7", "FrndOk 1002 7"}));
    fb.OnFrndInvitebtn("1002");
    EXPECT_TRUE(invite(0)->interactable);
    EXPECT_TRUE(invite(2)->interactable);
}

}  // namespace
}  // namespace tp::testing
