/*
 * Drives the social login and what follows from it: the user's name and picture, the logged-in
 * panels and the list of friends to invite. The path is a chain of SDK answers: Start or
 * ChkFbLogin leads to AskName, OnName stores the identity and grants the bonus, and AfterName asks
 * for the picture and the friends and moves on to the menu. The stored flags kFirstFb, set when a
 * login succeeds, and kFbll, set after a profile reply was accepted, steer later starts. Other
 * scene objects are reached by operation name, and the user's data is shared through omni.
 */
#include "services/fbWalaKaam.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Bindings.h"
#include "platform/engine/Button.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/sdk/SocialSdk.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/StoreLinks.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerPrefs;
using nlohmann::json;

void fbWalaKaam::BindOperations(engine::OpTable<fbWalaKaam>& ops) {
    ops.Bind("ChkFbLogin", &fbWalaKaam::ChkFbLogin);
    ops.Bind("ShareWithFriends", &fbWalaKaam::ShareWithFriends);
    ops.Bind("InviteFriends", &fbWalaKaam::InviteFriends);
    ops.Bind("OffFrndInvitebtn", &fbWalaKaam::OffFrndInvitebtn);
    ops.Bind("OnFrndInvitebtn", &fbWalaKaam::OnFrndInvitebtn);
    ops.Bind("mySetScore", &fbWalaKaam::mySetScore);
}

namespace {

// A scene reference left unset makes the message a no-op, so callers need no check of their own.
void Send(GameObject* obj, const char* operation, const engine::Value& arg = {}) {
    if (obj) obj->SendMessage(operation, arg);
}

// The JSON object of a graph reply; null when the reply is not one.
json ObjectOf(const std::string& text) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which is not an
    // object and so ends as null.
    json j = json::parse(text, nullptr, false);
    return j.is_object() ? j : json();
}

// Takes a string or a number, so an id sent as 12345 without quotes gives "12345"; a missing key
// or another type gives an empty string.
std::string TextField(const json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const json& v = j[key];
    return v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : std::string();
}

engine::Text* TextOfChild(GameObject* row, const char* name) {
    GameObject* o = row ? row->FindChild(name) : nullptr;
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

bool fbWalaKaam::HasSocialNetwork() {
    return sdk::SocialSdk::Current() != nullptr;
}

void fbWalaKaam::Start() {
    sdk_ = sdk::SocialSdk::Current();
    // Without an SDK nothing is set up. ChkFbLogin and ShareWithFriends test sdk_ for that case,
    // while the login and graph steps rely on it being set.
    if (!sdk_) return;
    if (omni::isFromAi) {
        // Back from the offline table: the SDK was initialised in this run already.
        omni::isFromAi = false;
        InitCallback();
        return;
    }
    sdk_->Init(Guard([this] { InitCallback(); }));
}

void fbWalaKaam::OnDestroy() {
    *alive_ = false;
}

// The two checks are separate: kFbll alone brings the panels up to date, logged in or not, while
// kFirstFb together with a live login goes on to the name without a dialog.
void fbWalaKaam::InitCallback() {
    if (PlayerPrefs::GetInt(keys::kFbll) == 1) DealWithFbMenus(sdk_->IsLoggedIn());
    if (PlayerPrefs::GetInt(keys::kFirstFb) == 1 && sdk_->IsLoggedIn()) {
        omni::fb_login = true;
        AskName();
    }
}

void fbWalaKaam::ChkFbLogin() {
    if (!sdk_) return;
    // While kFbll is 0, InitCallback leaves the panels alone, so they are set here. The order
    // matters: with no login this shows UIFBNotLoggedIn, which the visibility test below reads.
    if (PlayerPrefs::GetInt(keys::kFbll) == 0) DealWithFbMenus(sdk_->IsLoggedIn());
    if (!IsShowing(UIFBNotLoggedIn) && !IsShowing(SplashObj)) {
        // Asked at start for a stored login that is gone: back to the entry choice rather
        // than a splash that waits for nothing.
        if (!sdk_->IsLoggedIn()) Send(NetManageObj, "ChkFbLoginNow");
        return;
    }
    // A stored login goes on by itself from the SDK's start; one that was lost (expired,
    // refused by the network) needs the dialog again.
    if (PlayerPrefs::GetInt(keys::kFirstFb) == 1 && sdk_->IsLoggedIn())
        DealWithFbMenus(true);
    else
        LogIn();
}

void fbWalaKaam::LogIn() {
    sdk_->LogInWithReadPermissions({"public_profile", "user_friends"},
                                   Guard([this](const sdk::LoginResult& r) { OnLogin(r); }));
}

void fbWalaKaam::OnLogin(const sdk::LoginResult& result) {
    using Kind = sdk::LoginResult::Kind;
    // None leaves flags and panels as they were. Any other kind but Success, and a Success with an
    // empty raw result, counts as a failed login.
    if (result.kind == Kind::None) return;
    if (result.kind != Kind::Success || result.rawResult.empty()) {
        omni::fb_login = false;
        DealWithFbMenus(false);
        // The way back to the entry choice (ChkFbLoginNow with no login).
        Send(NetManageObj, "ChkFbLoginNow");
        return;
    }
    // Stored before the name is known, so a failed name reply does not call for the dialog again:
    // the next start with a live login asks for the name by itself.
    PlayerPrefs::SetInt(keys::kFirstFb, 1);
    omni::fb_login = true;
    AskName();
}

void fbWalaKaam::AskName() {
    sdk_->API("/me?fields=name,id",
              Guard([this](const sdk::GraphResult& reply) { OnName(reply); }));
}

void fbWalaKaam::OnName(const sdk::GraphResult& reply) {
    const json me = reply.ok ? ObjectOf(reply.text) : json();
    const std::string name = TextField(me, "name");
    const std::string id = TextField(me, "id");
    // Without an id nothing is stored or granted and the chain stops here, with just the panels
    // matched to the login state.
    if (!reply.ok || id.empty()) {
        DealWithFbMenus(sdk_->IsLoggedIn());
        return;
    }
    // This device is found by its user's social id when a friend invites him.
    Send(OsCont, "AddMeOneSingnal", id);
    omni::my_fbid = id;
    omni::my_fb_name = omni::my_name = name;
    Send(TurnAnimObj, "fbpicMenu", id);
    {
        // The bonus and its marker together, so a crash can neither repeat nor lose it.
        PlayerPrefs::Transaction bonus;
        GrantFirstSocialLogin();
    }
    PlayerPrefs::SetString(keys::kMyName, name);
    AfterName();
}

// Relies on OnName having filled omni. The picture and the friends are requested with callbacks,
// and the move to the menu does not depend on their success.
void fbWalaKaam::AfterName() {
    sdk_->API("/me/picture",
              Guard([this](const sdk::GraphResult& reply) { OnUserPicture(reply); }));
    // Skipped once kFbll is 1; from then on InitCallback sets the panels at start.
    if (PlayerPrefs::GetInt(keys::kFbll) == 0) {
        PlayerPrefs::SetInt(keys::kFbll, 1);
        if (omni::pun_roomjoined) {
            ShowPanel(UIFBIsLoggedIn);
            Send(TurnAnimObj, "FbAnim");
        }
        if (PlayerPrefs::GetInt(keys::kFirstLogin) == 0) PlayerPrefs::SetInt(keys::kFirstLogin, 1);
    }
    if (UIFBUserName) UIFBUserName->text = omni::my_name;
    omni::my_fb_name = omni::my_name;
    DealWithFbMenus(true);
    AskFriends();
    ToMenu();
}

void fbWalaKaam::OnUserPicture(const sdk::GraphResult& reply) {
    // A failed picture, or one that does not decode, keeps the one shown before.
    if (!reply.ok || !reply.isPicture()) return;
    const std::optional<engine::Sprite> sprite = engine::Pictures::Add(reply.picture);
    if (!sprite) return;
    if (UIFBAvatar) UIFBAvatar->sprite = *sprite;
    omni::my_fbpic = *sprite;
}

// The two panels are switched as a pair, so one hides when the other shows. While no name is
// known, the label keeps its text.
void fbWalaKaam::DealWithFbMenus(bool loggedIn) {
    if (!loggedIn) {
        ShowPanel(UIFBNotLoggedIn);
        HidePanel(UIFBIsLoggedIn);
        return;
    }
    ShowPanel(UIFBIsLoggedIn);
    HidePanel(UIFBNotLoggedIn);
    if (!omni::my_name.empty()) {
        if (UIFBUserName) UIFBUserName->text = omni::my_name;
        omni::my_fb_name = omni::my_name;
    }
}

void fbWalaKaam::AskFriends() {
    sdk_->API("/me?fields=friends.fields(name,id,picture)",
              Guard([this](const sdk::GraphResult& reply) { OnFriends(reply); }));
}

std::vector<GameObject*> fbWalaKaam::FriendRows() const {
    return ScoreScrollList ? ScoreScrollList->children() : std::vector<GameObject*>{};
}

void fbWalaKaam::OnFriends(const sdk::GraphResult& reply) {
    if (!ScoreScrollList) return;
    // The old rows go even when the reply failed, so a failed request leaves an empty list of
    // height 0.
    for (GameObject* row : FriendRows()) GameObject::Destroy(row);
    // The new number makes picture answers meant for the destroyed rows return early in
    // AskFriendPicture.
    ++friendsBuild_;
    size_t rows = 0;
    const json me = reply.ok ? ObjectOf(reply.text) : json();
    const json* data = nullptr;
    // Each level is tested before it is indexed, because operator[] on a const json object must
    // not be given a missing key. On a null reply contains gives false, and data stays null.
    if (me.contains("friends") && me["friends"].is_object() && me["friends"].contains("data") &&
        me["friends"]["data"].is_array())
        data = &me["friends"]["data"];
    for (const json& friendJson : data ? *data : json::array()) {
        const std::string id = TextField(friendJson, "id");
        GameObject* row = engine::SceneManager::Instantiate(ScoreEntryPanel, ScoreScrollList);
        // A row that cannot be made ends the loop, and the height below counts just the rows made
        // before it.
        if (!row) break;
        ++rows;
        if (auto* t = TextOfChild(row, "FriendName")) t->text = TextField(friendJson, "name");
        if (auto* t = TextOfChild(row, "FriendID")) t->text = id;
        if (GameObject* invite = row->child(kInviteChild)) invite->SendMessage("SetFbId", id);
        if (!id.empty()) AskFriendPicture(row, id);
        row->rect.scale = 1.0f;
        row->rect.rotation = 0.0f;
    }
    ScoreScrollList->rect.h = static_cast<float>(rows) * kRowHeight;
}

void fbWalaKaam::AskFriendPicture(GameObject* row, const std::string& id) {
    // Only this build's rows live until its answers come: a list built again drops them.
    sdk_->API(sdk::PictureQuery(id, kFriendPictureSide, kFriendPictureSide),
              Guard([this, row, build = friendsBuild_](const sdk::GraphResult& reply) {
                  // The build number is compared before row is touched: an answer asked for in
                  // build 3 that arrives in build 4 holds a pointer to a destroyed row.
                  if (build != friendsBuild_ || !reply.ok || !reply.isPicture()) return;
                  const std::optional<engine::Sprite> sprite = engine::Pictures::Add(reply.picture);
                  GameObject* avatar = row->FindChild("FriendAvatar");
                  auto* image = avatar ? avatar->GetComponent<engine::Image>() : nullptr;
                  if (sprite && image) image->sprite = *sprite;
              }));
}

// When FbLoginMenu is open, closing it is enough and no message is sent. In a room, or with the
// menu already showing, a reply that arrives late does not send ChkFbLoginNow either.
void fbWalaKaam::ToMenu() {
    if (!sdk_->IsLoggedIn()) return;
    if (IsShowing(FbLoginMenu)) {
        HidePanel(FbLoginMenu);
        return;
    }
    if (omni::pun_roomjoined || IsShowing(MenuObj)) return;
    Send(NetManageObj, "ChkFbLoginNow");
}

void fbWalaKaam::ShareWithFriends() {
    if (!sdk_) return;
    const engine::Settings& s = engine::Settings::Current();
    sdk_->ShareLink(AppPageUrl(s), "Teen Patti", "Look I'm sharing a link", SharePictureUrl(s), {});
}

void fbWalaKaam::InviteFriends() {
    // The friends to invite are on the login screen's logged-in panel.
    ShowPanel(FbLoginMenu);
}

// Finds rows by the id text they display, and goes through the whole list, so rows with the same
// id change together. Switching on also shows a hidden button; switching off stops presses but
// leaves the button visible.
void fbWalaKaam::SetInvite(const std::string& fbId, bool on) {
    for (GameObject* row : FriendRows()) {
        GameObject* idObj = row->child(kIdChild);
        auto* idText = idObj ? idObj->GetComponent<engine::Text>() : nullptr;
        GameObject* invite = row->child(kInviteChild);
        if (!idText || idText->text != fbId || !invite) continue;
        if (on) invite->SetActive(true);
        if (auto* b = invite->GetComponent<engine::Button>()) b->interactable = on;
    }
}

// After the button is off, TurnAnimObj gets FrndOk with the id and frndid once for each matching
// row; an id with no row in the list sends nothing.
void fbWalaKaam::OffFrndInvitebtn(const std::string& FbId, int frndid) {
    SetInvite(FbId, false);
    for (GameObject* row : FriendRows()) {
        auto* idText =
            row->child(kIdChild) ? row->child(kIdChild)->GetComponent<engine::Text>() : nullptr;
        if (idText && idText->text == FbId && TurnAnimObj) {
            const engine::Value pair[] = {FbId, frndid};
            TurnAnimObj->Invoke("FrndOk", pair);
        }
    }
}

void fbWalaKaam::OnFrndInvitebtn(const std::string& FbId) {
    SetInvite(FbId, true);
}

// Bound by name in BindOperations, so a request for it is accepted and changes nothing.
void fbWalaKaam::mySetScore(const std::string&) {}

}  // namespace tp
