/*
 * Turns social ids into sprites on the menu, user and seat images, and tracks which friends sit at
 * the table. Every picture request goes through Load, which asks the social SDK and fills the
 * image when the answer comes. FrndOk fills two parallel lists, social ids and player ids, which
 * CheckFrndOff and ClearfbList empty again while asking FbObj to give the invite buttons back.
 */
#include "services/gp_pics.h"

#include <algorithm>
#include <span>

#include "platform/engine/Bindings.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Sequence.h"
#include "platform/sdk/SocialSdk.h"
#include "profile/omni.h"
#include "services/InviteTimer.h"

namespace tp {

void gp_pics::BindOperations(engine::OpTable<gp_pics>& ops) {
    ops.Bind("fbpicMenu", &gp_pics::fbpicMenu);
    ops.Bind("GetUserFbPic", &gp_pics::GetUserFbPic);
    // AnimScript::OtherImages builds the four GetOtherFbPic_ names from the seat number, so these
    // strings must keep their endings 0 to 3.
    ops.Bind("GetOtherFbPic_0", &gp_pics::GetOtherFbPic_0);
    ops.Bind("GetOtherFbPic_1", &gp_pics::GetOtherFbPic_1);
    ops.Bind("GetOtherFbPic_2", &gp_pics::GetOtherFbPic_2);
    ops.Bind("GetOtherFbPic_3", &gp_pics::GetOtherFbPic_3);
    ops.Bind("CheckFrnd", &gp_pics::CheckFrnd);
    ops.Bind("CheckFrndOff", &gp_pics::CheckFrndOff);
    ops.Bind("ClearfbList", &gp_pics::ClearfbList);
    ops.Bind("FrndOk", &gp_pics::FrndOk);
}

void gp_pics::Awake() {
    inviteHeld_ = InviteTimer::OnFrndInviteCall.Subscribe(
        [this](engine::Button* button, const std::string& id) {
            MyFriendInvitebtnOff(button, id);
        });
}

void gp_pics::OnDestroy() {
    *alive_ = false;
    inviteHeld_.Reset();
}

void gp_pics::Load(const std::string& id, const std::string& query,
                   std::function<engine::Image*()> pick) {
    sdk::ISocialSdk* social = sdk::SocialSdk::Current();
    if (!social) return;
    // The lambda holds its own copy of the shared flag, so the flag can still be read after this
    // object is gone.
    social->API(
        query, [this, alive = alive_, id, pick = std::move(pick)](const sdk::GraphResult& reply) {
            if (!*alive || !reply.ok || !reply.isPicture()) return;
            const std::optional<engine::Sprite> sprite = engine::Pictures::Add(reply.picture);
            engine::Image* image = pick();
            if (!sprite || !image) return;
            image->sprite = *sprite;
            sources_[sprite->id] = id;
        });
}

std::string gp_pics::SourceOf(const std::string& spriteId) const {
    auto it = sources_.find(spriteId);
    return it == sources_.end() ? std::string() : it->second;
}

void gp_pics::fbpicMenu(const std::string& myFbid) {
    if (myFbid.empty()) return;
    Load(myFbid, "/" + myFbid + url_2, [this] { return MenufbPic; });
}

void gp_pics::GetUserFbPic(const std::string& myFbid) {
    StartSequence(UserPicLater(myFbid));
}

// The id is taken by value because the sequence resumes after the wait, when a reference to the
// caller's string could be dangling.
engine::Sequence gp_pics::UserPicLater(std::string myFbid) {
    co_await engine::Wait(kTableWait);
    if (myFbid.empty()) co_return;
    Load(myFbid, sdk::PictureQuery(myFbid, kTableWidth, kTableHeight),
         [this] { return omni::View3D == 1 ? My3dfbPic : MyfbPic; });
}

// The seat is used as an index without a check; the four GetOtherFbPic_ methods pass 0 to 3.
void gp_pics::OtherPic(int seat, const std::string& otherFbid) {
    if (otherFbid.empty()) return;
    Load(otherFbid, "/" + otherFbid + url_2,
         [this, seat] { return otherImg[static_cast<size_t>(seat)]; });
}

void gp_pics::GetOtherFbPic_0(const std::string& id) {
    OtherPic(0, id);
}
void gp_pics::GetOtherFbPic_1(const std::string& id) {
    OtherPic(1, id);
}
void gp_pics::GetOtherFbPic_2(const std::string& id) {
    OtherPic(2, id);
}
void gp_pics::GetOtherFbPic_3(const std::string& id) {
    OtherPic(3, id);
}

void gp_pics::CheckFrnd(const std::string& fbid, engine::PlayerRef player) {
    if (!FbObj) return;
    const engine::Value args[] = {fbid, player.actorId};
    FbObj->Invoke("OffFrndInvitebtn", args);
}

void gp_pics::CheckFrndOff(int id_p) {
    auto it = std::find(Pid_inTable.begin(), Pid_inTable.end(), id_p);
    if (it == Pid_inTable.end()) return;
    // The same index serves both lists: with Pid_inTable {4, 7, 9} and id_p 7, at is 1 and
    // fbId_inTable[1] is that player's social id. It is copied before the erase removes it.
    const size_t at = static_cast<size_t>(it - Pid_inTable.begin());
    const std::string fbid = fbId_inTable[at];
    if (FbObj) FbObj->SendMessage("OnFrndInvitebtn", fbid);
    fbId_inTable.erase(fbId_inTable.begin() + static_cast<long>(at));
    Pid_inTable.erase(it);
}

void gp_pics::ClearfbList() {
    // The table is cleared (the user left it or sits again): nobody sits with him now, so
    // every remembered friend's row can invite again; seats drawn anew check them again.
    if (FbObj)
        for (const std::string& fbid : fbId_inTable) FbObj->SendMessage("OnFrndInvitebtn", fbid);
    fbId_inTable.clear();
    Pid_inTable.clear();
}

// Both lists grow together; pushing to one alone would pair later ids with the wrong player.
void gp_pics::FrndOk(const std::string& fb_id, int P_id) {
    fbId_inTable.push_back(fb_id);
    Pid_inTable.push_back(P_id);
}

// Only switches the button off; for an id not in the list the button keeps its state.
void gp_pics::MyFriendInvitebtnOff(engine::Button* btninvite, const std::string& id) {
    if (btninvite && std::find(fbId_inTable.begin(), fbId_inTable.end(), id) != fbId_inTable.end())
        btninvite->interactable = false;
}

}  // namespace tp
