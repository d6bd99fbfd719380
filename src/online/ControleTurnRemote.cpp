// The table's remote calls: how ControleTurn sends them through the table's view and tells
// who sent the one being delivered.
#include "online/ControleTurn.h"
#include "online/ControleTurnParts.h"
#include "online/NetworkManeger.h"
#include "platform/net/NetworkView.h"

namespace tp {

using namespace controle_turn;

bool ControleTurn::Send(const char* op, RpcTarget target, std::vector<Value> args) {
    if (!tableView || !InRoom()) return false;
    return tableView->SendRpc(op, target, std::move(args));
}

bool ControleTurn::Connected() const {
    auto* nm = netMangeScript.get();
    return !(nm && nm->nowDisServer);
}

bool ControleTurn::InRoom() const {
    auto* c = net::Client::CurrentOrNull();
    return c && c->InRoom();
}

int ControleTurn::LocalActor() const {
    auto* c = net::Client::CurrentOrNull();
    return c ? c->LocalActorId() : 0;
}

bool ControleTurn::IsLocalMaster() const {
    auto* c = net::Client::CurrentOrNull();
    return c && c->InRoom() && c->IsMasterClient();
}

bool ControleTurn::RoomHasOthers() const {
    auto* c = net::Client::CurrentOrNull();
    return c && !c->PlayerListOthers().empty();
}

std::string ControleTurn::Nick(PlayerRef p) const {
    auto* c = net::Client::CurrentOrNull();
    if (!c) return {};
    auto player = c->GetPlayer(p.actorId);
    return player ? player->nickName : std::string();
}

// A bet or result from a client that is not dealt into this client's round is dropped:
// only the players of the round move its pot.
bool ControleTurn::FromRoundPlayer() const {
    const int s = Sender();
    if (s == 0 || s == LocalActor() || !isCardassign) return true;
    return CheckRoundP(PlayerRef{s});
}

bool ControleTurn::FromMaster() const {
    const int s = Sender();
    auto* c = net::Client::CurrentOrNull();
    return s == 0 || (c && s == c->MasterClientId());
}

bool ControleTurn::FromPlayer(PlayerRef p) const {
    const int s = Sender();
    return s == 0 || s == p.actorId;
}

}  // namespace tp
