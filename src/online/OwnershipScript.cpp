#include "online/OwnershipScript.h"

#include "online/ControleTurn.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;

void OwnershipScript::BindOperations(engine::OpTable<OwnershipScript>& ops) {
    ops.Bind("ChangeMaster", &OwnershipScript::ChangeMaster);
    ops.Bind("TimerForMaster", &OwnershipScript::TimerForMaster);
}

// ---- lifecycle -------------------------------------------------------------------------

void OwnershipScript::Start() {
    contTurnScript = gameObject().GetComponent<ControleTurn>();
    listening_ = net::Client::Current().Subscribe(*this);
}

void OwnershipScript::Update() {
    if (!turnObj) turnObj = GameObject::Find("AnimContObj");
}

void OwnershipScript::OnDestroy() {
    listening_.Reset();  // no service callback reaches a table on its way out
}

// A paused app cannot keep its seat: the user leaves the room through the table menu.
void OwnershipScript::OnApplicationPause(bool /*paused*/) {
    auto* c = net::Client::CurrentOrNull();
    if (!c || !c->InRoom() || !omni::pun_connected) return;
    if (auto* menus = turnObj.get() ? turnObj.get() : GameObject::Find("AnimContObj"))
        menus->SendMessage("LeaveRoomBtn");
}

// ---- hand-overs ------------------------------------------------------------------------

void OwnershipScript::ChangeMaster(int turnIndex) {
    auto* c = net::Client::CurrentOrNull();
    auto* turn = contTurnScript.get();
    if (!c || !turn || !c->IsMasterClient() || c->PlayerListOthers().empty()) return;
    const auto& round = turn->playerLenght;
    const int local = c->LocalActorId();
    PlayerRef target;
    if (!round.empty()) target = (turnIndex == 0 && round.size() > 1) ? round[1] : round[0];
    // The role never goes back to the player giving it up.
    if (target.IsNone() || target.actorId == local) {
        target = PlayerRef{};
        for (auto p : round)
            if (!p.IsNone() && p.actorId != local) {
                target = p;
                break;
            }
    }
    if (target.IsNone()) target = c->PlayerListOthers().front().Ref();
    c->SetMasterClient(target.actorId);
    TimerForMaster();
}

void OwnershipScript::TimerForMaster() {
    StartSequence(MasterTimer());
}

engine::Sequence OwnershipScript::MasterTimer() {
    co_await engine::Wait(2.0f);
    if (auto* turn = contTurnScript.get()) turn->MasterShift();
}

// A master without a seat gives the role to the first other player who comes in.
void OwnershipScript::OnPlayerEnteredRoom(const net::Player& /*player*/) {
    auto* c = net::Client::CurrentOrNull();
    auto* turn = contTurnScript.get();
    if (!c || !turn || !c->IsMasterClient() || !turn->isWatchany) return;
    auto others = c->PlayerListOthers();
    if (!others.empty()) c->SetMasterClient(others.front().actorId);
}

}  // namespace tp
