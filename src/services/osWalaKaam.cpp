#include "services/osWalaKaam.h"

#include <cmath>

#include "platform/engine/Bindings.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Text.h"
#include "platform/sdk/PushSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/web/GetLater.h"
#include "profile/AmountText.h"
#include "profile/omni.h"
#include "services/InvitationText.h"

namespace tp {

using engine::GameObject;

void osWalaKaam::BindOperations(engine::OpTable<osWalaKaam>& ops) {
    ops.Bind("AddMeOneSingnal", &osWalaKaam::AddMeOneSingnal);
    ops.Bind("yes", &osWalaKaam::yes);
    ops.Bind("no", &osWalaKaam::no);
    ops.Bind("han_kar_di", &osWalaKaam::han_kar_di);
    ops.Bind("seedha_inkaar", &osWalaKaam::seedha_inkaar);
}

namespace {

constexpr const char* kTagName = "fbid";
constexpr double kRequestSeconds = 10.0;

void SetText(GameObject* panel, int child, const std::string& text) {
    GameObject* o = panel ? panel->child(child) : nullptr;
    auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (t) t->text = text;
}

// What a refused join must not have changed: the table the user sits at plays on under it.
struct FollowFields {
    std::string temp_join_frnd_room = omni::temp_join_frnd_room;
    int Game_Mode = omni::Game_Mode;
    int frndPrivteReq = omni::frndPrivteReq;
    float privatTVal = omni::privatTVal;
    int simpleRoomVal = omni::simpleRoomVal;
    float frndCash = omni::frndCash;

    void Restore() const {
        omni::temp_join_frnd_room = temp_join_frnd_room;
        omni::Game_Mode = Game_Mode;
        omni::frndPrivteReq = frndPrivteReq;
        omni::privatTVal = privatTVal;
        omni::simpleRoomVal = simpleRoomVal;
        omni::frndCash = frndCash;
    }
};

}  // namespace

GameObject* osWalaKaam::Panel() {
    GameObject* popup = cinvite.get();
    return popup ? popup->child(0) : nullptr;
}

void osWalaKaam::Start() {
    sdk::IPushSdk* push = sdk::PushSdk::Current();
    if (!push) return;
    auto take = [alive = alive_, this](const sdk::PushNotification& n) {
        if (!*alive) return;
        auto at = [&n](const char* k) {
            auto it = n.additionalData.find(k);
            return it == n.additionalData.end() ? std::string() : it->second;
        };
        ReceiveFunction(at("key"), at("value"));
    };
    const std::string appId =
        engine::Settings::Current().GetString("push.appId", sdk::kDefaultPushAppId);
    push->StartInit(appId, take, take);
    push->SetInFocusDisplaying(false);
}

void osWalaKaam::OnDestroy() {
    *alive_ = false;
}

void osWalaKaam::Update() {
    if (!mp_obj) mp_obj = GameObject::Find("maneger");
    if (!cinvite) cinvite = GameObject::FindWithTag("inv");
}

void osWalaKaam::AddMeOneSingnal(const std::string& id) {
    myFBid = id;
    sdk::IPushSdk* push = sdk::PushSdk::Current();
    if (!push || id.empty()) return;
    // The service takes this tag only with proof that the id is the user's own.
    sdk::ISocialSdk* social = sdk::SocialSdk::Current();
    push->SendTag(kTagName, id, social ? social->AccessToken() : std::string());
}

// ---- Sending ---------------------------------------------------------------------------

void osWalaKaam::chh(GameObject* go) {
    asdf = go;
    GameObject* idObj = go ? go->child(kIdChild) : nullptr;
    auto* idText = idObj ? idObj->GetComponent<engine::Text>() : nullptr;
    tagoo = idText ? idText->text : std::string();
    room_name = omni::temp_room_name;
    roomChecker = omni::private_GameMode == kPrivateRoomType ? kPrivateRoomType : omni::RoomType;
    maqsad = kInvitation;
    chk();
}

void osWalaKaam::chk() {
    // Away from a table there is no room to name, and a friend who accepted would leave his
    // own table for none: nothing is sent.
    if (room_name.empty()) return;
    msgo = omni::my_fb_name + " Invite you.\nTab to Join ";
    Invitation i;
    i.inviteeId = tagoo;
    i.inviterName = omni::my_fb_name;
    i.roomName = room_name;
    i.balance = static_cast<int64_t>(std::llround(omni::my_Cash));
    i.mode = omni::Game_Mode;
    i.roomType = roomChecker;
    i.privatePosition = static_cast<int>(std::lround(omni::privatTVal));
    JoinInfo = MakeInvitationText(i);

    web::WebRequest request;
    request.url = (webHost ? webHost() : std::string("http://127.0.0.1:8080")) +
                  InvitationQuery(tagoo, msgo, maqsad, JoinInfo);
    request.timeoutSeconds = kRequestSeconds;
    request.maxBodyBytes = 1024;
    // The endpoint sends only for a logged-in sender to his friend: it needs his token.
    if (sdk::ISocialSdk* social = sdk::SocialSdk::Current()) {
        const std::string token = social->AccessToken();
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    }
    StartSequence(abc(std::move(request)));
}

engine::Sequence osWalaKaam::abc(web::WebRequest request) {
    std::erase_if(requests_, [](const engine::OffFrameTask& t) { return !t.waiting(); });
    auto done = std::make_shared<bool>(false);
    // The reply is not used: a refused or failed invitation is not retried or reported.
    requests_.push_back(web::GetLater(request, [done](const web::WebReply&) { *done = true; }));
    co_await engine::WaitUntil([done] { return *done; });
}

// ---- Receiving -------------------------------------------------------------------------

void osWalaKaam::ReceiveFunction(const std::string& key, const std::string& value) {
    const auto purpose = ParseWholeNumber(key);
    GameObject* panel = Panel();
    if (!purpose || *purpose != kInvitation || !panel) return;
    const std::optional<Invitation> i = ParseInvitationText(value);
    if (!i) return;
    ss_tag = i->inviteeId;
    ss_msg = i->inviterName;
    joinroom = i->roomName;
    friendCash = i->balance;
    game_mode = i->mode;
    room_type = i->roomType;
    Private_V = i->privatePosition;

    SetText(panel, kNameChild, ss_msg);
    SetText(panel, kBalanceChild, DollarAmountText(static_cast<float>(friendCash)));
    SetText(panel, kModeChild, modeName ? modeName(game_mode) : std::to_string(game_mode));
    const bool privateRoom = room_type == kPrivateRoomType;
    SetText(panel, kRoomTypeChild,
            privateRoom ? "Private table" : "Public, level " + std::to_string(room_type));
    SetText(panel, kPositionChild, privateRoom ? "Position " + std::to_string(Private_V) : "-");
    engine::ShowPanel(panel);  // "AnimReq" 1
}

void osWalaKaam::han_kar_di() {
    const FollowFields before;
    // The message is made active when shown, wherever the screen the user is on.
    auto chipsShown = [this] { return chipsMessage && chipsMessage->activeSelf(); };
    const bool chipsBefore = chipsShown();
    omni::temp_join_frnd_room = joinroom;
    omni::Game_Mode = game_mode;
    if (room_type == kPrivateRoomType) {
        omni::frndPrivteReq = 1;
        omni::privatTVal = static_cast<float>(Private_V);
    } else {
        omni::simpleRoomVal = room_type;
        omni::frndPrivteReq = 0;
    }
    omni::frndCash = static_cast<float>(friendCash);
    if (GameObject* net = mp_obj.get()) {
        net->SendMessage("join_room");
        // Too few chips: the connection object showed the message and stays where it is, so
        // the table the user may sit at keeps its own mode and level.
        if (!chipsBefore && chipsShown()) before.Restore();
    }
    engine::HidePanel(Panel());  // "AnimReq" 0
}

void osWalaKaam::seedha_inkaar() {
    if (cinvite) engine::HidePanel(Panel());
}

}  // namespace tp
