/*
 * Sends and answers table invitations for a bot by polling, once a frame, the scene objects and
 * the shared omni state. Inviting works from the friend rows and the list of seated ids; answering
 * reads the popup and presses one of its buttons. An accepted invitation leaves a flag set across
 * frames until the bot is seen in the friend's room. Nothing here blocks, so a condition not yet
 * met is simply tried again next frame.
 */
#include "app/InviteBot.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Text.h"
#include "profile/omni.h"
#include "services/InviteTimer.h"
#include "services/fbWalaKaam.h"
#include "services/gp_pics.h"
#include "services/osWalaKaam.h"

namespace tp {

using engine::GameObject;

namespace {

// A null object or one without a text reads as empty, so child lookups can be passed in unchecked.
std::string TextIn(GameObject* obj) {
    auto* t = obj ? obj->GetComponentInChildren<engine::Text>(true) : nullptr;
    return t ? t->text : std::string();
}

// True only when the object exists, has a button and Press() reports success; Answer() counts on
// this before it prints or follows.
bool PressNamed(const char* name) {
    GameObject* obj = GameObject::Find(name);
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    return button && button->Press();
}

}  // namespace

void InviteBot::Step() {
    if (!inviteName_.empty()) Invite();
    if (accept_) {
        Answer();
        Followed();
    }
}

void InviteBot::Invite() {
    if (!omni::pun_roomjoined || !omni::fb_login || omni::temp_room_name.empty()) return;
    GameObject* holder = GameObject::Find("FbHolderObj");
    GameObject* pushObj = GameObject::Find("OsCont");
    auto* fb = holder ? holder->GetComponent<fbWalaKaam>() : nullptr;
    auto* os = pushObj ? pushObj->GetComponent<osWalaKaam>() : nullptr;
    if (!fb || !os) return;
    GameObject* table = GameObject::FindWithTag("AnimAll");
    auto* seated = table ? table->GetComponent<gp_pics>() : nullptr;
    // Names need not be unique: each row that matches is handled, with its own id and timer.
    for (GameObject* row : fb->FriendRows()) {
        if (TextIn(row->FindChild("FriendName")) != inviteName_) continue;
        GameObject* invite = row->child(fbWalaKaam::kInviteChild);
        auto* timer = invite ? invite->GetComponent<InviteTimer>() : nullptr;
        const std::string id = TextIn(row->child(fbWalaKaam::kIdChild));
        const bool sits =
            seated && std::find(seated->fbId_inTable.begin(), seated->fbId_inTable.end(), id) !=
                          seated->fbId_inTable.end();
        // The row sits on a closed screen, where its button's wait stands still: what a press
        // runs, run when the wait is over by the clock, as long as the friend is not seated.
        if (!timer || timer->Holding() || sits) continue;
        os->chh(row);
        timer->InviteBtnOff();
        std::printf("invite sent to %s room=%s\n", inviteName_.c_str(),
                    omni::temp_room_name.c_str());
        std::fflush(stdout);
    }
}

void InviteBot::Answer() {
    GameObject* panel = osWalaKaam::Panel();
    const bool showing = engine::IsShowing(panel);
    if (!showing) {
        popupSeen_ = false;
        return;
    }
    // The popup stays up over several frames; this handles it once per showing, and hiding it arms
    // the next.
    if (popupSeen_) return;
    popupSeen_ = true;
    std::printf("invitation name=%s chips=%s game=%s table=%s position=%s\n",
                TextIn(panel->child(osWalaKaam::kNameChild)).c_str(),
                TextIn(panel->child(osWalaKaam::kBalanceChild)).c_str(),
                TextIn(panel->child(osWalaKaam::kModeChild)).c_str(),
                TextIn(panel->child(osWalaKaam::kRoomTypeChild)).c_str(),
                TextIn(panel->child(osWalaKaam::kPositionChild)).c_str());
    // A bot at a table stays there; one in the lobby follows its friend.
    const bool join = !omni::pun_roomjoined && !following_;
    if (PressNamed(join ? "InviteYesBtn" : "InviteNoBtn")) {
        std::printf("invitation %s\n", join ? "accepted" : "refused");
        // Refusing a second invitation keeps an earlier follow pending.
        following_ = following_ || join;
    }
    std::fflush(stdout);
}

void InviteBot::Followed() {
    // Both room names must match, so joining some other table leaves the follow pending.
    if (!following_ || !omni::pun_roomjoined || omni::temp_room_name != omni::temp_join_frnd_room)
        return;
    following_ = false;
    // Mode 10 marks a private table, whose boot is kept in p_BootAmount.
    const bool privateRoom = omni::private_GameMode == 10;
    std::printf("followed room=%s private=%d boot=%.0f\n", omni::temp_room_name.c_str(),
                privateRoom ? 1 : 0,
                static_cast<double>(privateRoom ? omni::p_BootAmount : omni::BootAmount));
    std::fflush(stdout);
}

}  // namespace tp
