// The client's delivery step (the frame's network phase, or Client::Poll): what the network
// thread received becomes callbacks and remote calls on the main thread, one handler per kind
// of server message, each delivery on its own.
#include <array>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/net/ClientImpl.h"
#include "platform/net/NetworkView.h"
#include "platform/net/Wire.h"

namespace tp::net {

namespace {

// The sender of the remote call now running on this thread, 0 outside one.
thread_local int tSender = 0;

constexpr auto kHoldCalls = std::chrono::seconds(5);  // calls for a view not yet registered
// Past this many held calls a new one is dropped and the earlier ones stay.
constexpr size_t kHoldPerView = 256;
constexpr auto kReportInterval = std::chrono::seconds(10);
constexpr size_t kReportedNameLength = 48;

// A code without a case here comes out as Internal, so a failure is still reported when the node
// sends one this client does not know.
FailureCode FailureFromWire(proto::ErrorCode c) {
    switch (c) {
        case proto::WRONG_STATE:
            return FailureCode::WrongState;
        case proto::NO_MATCH:
            return FailureCode::NoMatch;
        case proto::ROOM_NOT_FOUND:
            return FailureCode::RoomNotFound;
        case proto::ROOM_FULL:
            return FailureCode::RoomFull;
        case proto::ROOM_CLOSED:
            return FailureCode::RoomClosed;
        case proto::NAME_TAKEN:
            return FailureCode::NameTaken;
        case proto::NOT_MASTER:
            return FailureCode::NotMaster;
        case proto::RATE_LIMITED:
            return FailureCode::RateLimited;
        case proto::BAD_REQUEST:
        case proto::UNKNOWN_KIND:
            return FailureCode::BadRequest;
        default:
            return FailureCode::Internal;
    }
}

// Names the operation for OnOperationFailed. One without a case is reported as Connect.
Operation OperationFromWire(proto::Op op) {
    switch (op) {
        case proto::OP_JOIN_LOBBY:
            return Operation::JoinLobby;
        case proto::OP_LEAVE_LOBBY:
            return Operation::LeaveLobby;
        case proto::OP_CREATE_ROOM:
            return Operation::CreateRoom;
        case proto::OP_JOIN_ROOM:
            return Operation::JoinRoom;
        case proto::OP_JOIN_RANDOM_ROOM:
            return Operation::JoinRandomRoom;
        case proto::OP_LEAVE_ROOM:
            return Operation::LeaveRoom;
        case proto::OP_SET_NICK_NAME:
            return Operation::SetNickName;
        case proto::OP_SET_MASTER_CLIENT:
            return Operation::SetMasterClient;
        case proto::OP_SET_ROOM_PROPERTIES:
            return Operation::SetRoomProperties;
        case proto::OP_INSTANTIATE:
            return Operation::Instantiate;
        case proto::OP_DESTROY_OBJECT:
            return Operation::Destroy;
        case proto::OP_REMOTE_CALL:
            return Operation::RemoteCall;
        default:
            return Operation::Connect;
    }
}

// A handler per kind of server message; the kinds without one (ping, pong, disconnect) are the
// connection's business and never reach the delivery.
using Handler = void (*)(Client::Impl&, const proto::ServerMessage&);
using M = proto::ServerMessage;

// Built once, on first use, and indexed by the number of the message's body case. Slots not filled
// below stay null, which OnMessage takes as nothing to do.
const std::array<Handler, M::kDisconnect + 1>& Handlers() {
    static const auto table = [] {
        std::array<Handler, M::kDisconnect + 1> t{};
        t[M::kWelcome] = [](Client::Impl& i, const M& m) {
            // Both values are stored before OnWelcome, so the callbacks it fires already find the
            // new ones.
            i.webUrl = m.welcome().web_url();
            i.nodeReadsKeepalives = m.welcome().protocol() >= proto::kKeepaliveProtocol;
            i.OnWelcome();
        };
        t[M::kError] = [](Client::Impl& i, const M& m) { i.OnError(m.error()); };
        t[M::kJoinedLobby] = [](Client::Impl& i, const M& m) { i.OnJoinedLobby(m.joined_lobby()); };
        t[M::kLeftLobby] = [](Client::Impl& i, const M&) { i.OnLeftLobby(); };
        t[M::kRoomList] = [](Client::Impl& i, const M& m) { i.OnRoomList(m.room_list()); };
        t[M::kJoinedRoom] = [](Client::Impl& i, const M& m) { i.EnterRoom(m.joined_room()); };
        t[M::kLeftRoom] = [](Client::Impl& i, const M&) { i.OnLeftRoom(); };
        t[M::kPlayerEntered] = [](Client::Impl& i, const M& m) {
            i.OnPlayerEntered(m.player_entered());
        };
        t[M::kPlayerLeft] = [](Client::Impl& i, const M& m) { i.OnPlayerLeft(m.player_left()); };
        t[M::kPlayerChanged] = [](Client::Impl& i, const M& m) {
            i.OnPlayerChanged(m.player_changed());
        };
        t[M::kMasterChanged] = [](Client::Impl& i, const M& m) {
            i.OnMasterChanged(m.master_changed());
        };
        t[M::kRoomChanged] = [](Client::Impl& i, const M& m) { i.OnRoomChanged(m.room_changed()); };
        t[M::kObjectCreated] = [](Client::Impl& i, const M& m) {
            i.OnObjectCreated(m.object_created());
        };
        t[M::kObjectDestroyed] = [](Client::Impl& i, const M& m) {
            i.DestroyView(m.object_destroyed().view_id());
        };
        t[M::kRemoteCall] = [](Client::Impl& i, const M& m) { i.OnRemoteCall(m.remote_call()); };
        t[M::kRedirect] = [](Client::Impl& i, const M& m) { i.OnRedirect(m.redirect()); };
        return t;
    }();
    return table;
}

}  // namespace

// Saves the outer sender instead of going back to 0, so scopes can nest: a call from actor 3 run
// inside one from actor 2 gives 2 back when it ends.
SenderScope::SenderScope(int sender) : saved_(tSender) {
    tSender = sender;
}
SenderScope::~SenderScope() {
    tSender = saved_;
}

int Client::CurrentSender() {
    return tSender;
}

std::string Client::Impl::PrintableName(const std::string& name) {
    std::string out;
    // Works on bytes: a newline or a byte of a multi-byte character becomes a question mark, so a
    // peer's name cannot break up the log line. A name of 60 bytes gives its first 48 and three
    // dots.
    for (char ch : name.substr(0, kReportedNameLength)) out += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
    if (name.size() > kReportedNameLength) out += "...";
    return out;
}

// ---------------------------------------------------------------- the step

void Client::Impl::Poll() {
    // A callback may call Poll again; the inner call returns at once and the outer loop goes on
    // with the messages in order.
    if (polling) return;
    polling = true;
    // Clears the flag on the way out even after an exception; otherwise one throw would stop
    // delivery for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{polling};
    // Calls held for views that have registered since, in their order.
    auto flush = std::move(flushViews);
    // A moved-from vector has no promised contents, so it is emptied by hand. Ids added while the
    // calls below run wait for the next Poll.
    flushViews.clear();
    for (int id : flush) {
        auto it = pending.find(id);
        if (it == pending.end()) continue;
        auto calls = std::move(it->second);
        // Erased before the calls go out: DeliverCall holds a call whose view still has a queue,
        // and would put these straight back.
        pending.erase(it);
        for (auto& c : calls) DeliverCall(id, c.operation, std::move(c.args), c.sender);
    }
    RunLocal();
    // Take empties the inbox in one go, so what arrives during this loop waits for the next Poll.
    for (auto& in : inbox->Take()) {
        // Each message on its own: whatever one of them throws, the next ones arrive.
        try {
            Handle(in);
        } catch (const std::exception& e) {
            Report(std::string("a server message threw: ") + e.what());
        } catch (...) {
            Report("a server message threw");
        }
        // Failures that this message's callbacks caused are told before the next message changes
        // the state again.
        RunLocal();
    }
    auto now = std::chrono::steady_clock::now();
    for (auto it = pending.begin(); it != pending.end();) {
        // Calls are pushed at the back with their arrival time, so the oldest is in front and the
        // loop can stop at the first young one. With arrivals at 0 s and 3 s, a Poll at 6 s drops
        // just the first.
        auto& q = it->second;
        while (!q.empty() && now - q.front().at > kHoldCalls) q.pop_front();
        it = q.empty() ? pending.erase(it) : std::next(it);
    }
}

void Client::Impl::RunLocal() {
    while (!local.empty()) {
        auto f = std::move(local.front());
        // Removed before it runs, since its callbacks may add further failures to the queue; those
        // run in this same loop.
        local.pop_front();
        f();  // each is a Fire, which keeps its listeners apart
    }
}

void Client::Impl::Handle(Inbound& in) {
    if (in.generation != generation) return;  // from a connection closed since
    if (in.kind == Inbound::Kind::Closed) {
        connection.reset();
        // Done before the callbacks, so a listener may connect again from OnDisconnected, and
        // messages still queued from the old connection no longer match.
        ++generation;
        OnClosed(in.cause, in.reason);
        return;
    }
    OnMessage(in.message);
}

void Client::Impl::OnMessage(const proto::ServerMessage& m) {
    const auto kind = static_cast<size_t>(m.body_case());
    const auto& table = Handlers();
    // A message with no body has case 0, which has no handler. It is ignored, as are kinds past
    // the end of the table.
    if (kind < table.size() && table[kind]) table[kind](*this, m);
}

void Client::Impl::Report(std::string what) {
    // The first one at once, then one line per interval with the count of the rest.
    const auto now = std::chrono::steady_clock::now();
    reports.latest = std::move(what);
    // Counted even when no line is printed. Reports at 0, 3, 8 and 12 s print one line at 0 s and
    // one at 12 s, which counts three and shows the last.
    ++reports.unreported;
    // A zero time means nothing has been logged yet, so the first report does not wait.
    if (reports.last != std::chrono::steady_clock::time_point{} &&
        now - reports.last < kReportInterval)
        return;
    if (reports.unreported == 1)
        std::fprintf(stderr, "net: %s\n", reports.latest.c_str());
    else
        std::fprintf(stderr,
                     "net: %llu peer messages dropped or failed in the last %lld s; latest: %s\n",
                     static_cast<unsigned long long>(reports.unreported),
                     static_cast<long long>(kReportInterval.count()), reports.latest.c_str());
    reports.last = now;
    reports.unreported = 0;
}

// ---------------------------------------------------------------- the connection and master side

void Client::Impl::OnClosed(DisconnectCause cause, const std::string& reason) {
    bool wasJoining = state == ClientState::Joining;
    state = ClientState::Disconnected;
    inLobby = false;
    ClearRoom();
    if (redirect || wasJoining) {
        // joinOp takes the operation over from the plan at the welcome; until then the plan knows
        // what was asked. A random join whose new node cannot be reached thus ends in
        // OnJoinRandomFailed and then OnDisconnected.
        Operation op = redirect ? redirect->op : joinOp;
        // Dropped before the callbacks, or the welcome of a connection they open would be taken
        // for the end of this redirect.
        redirect.reset();
        std::string why = "connection lost before the room was joined: " + reason;
        if (op == Operation::JoinRandomRoom)
            Fire("OnJoinRandomFailed",
                 [&](auto& t) { t.OnJoinRandomFailed(FailureCode::NotConnected, why); });
        else if (op == Operation::CreateRoom)
            Fire("OnCreateRoomFailed",
                 [&](auto& t) { t.OnCreateRoomFailed(FailureCode::NotConnected, why); });
        else
            Fire("OnJoinRoomFailed",
                 [&](auto& t) { t.OnJoinRoomFailed(FailureCode::NotConnected, why); });
    }
    Fire("OnDisconnected", [&](auto& t) { t.OnDisconnected(cause, reason); });
}

void Client::Impl::OnWelcome() {
    if (redirect) {
        // Handed over to the node that holds the room: rejoin the lobby quietly, then the room.
        if (redirect->lobby) {
            silentLobby = true;
            proto::ClientMessage jl;
            jl.mutable_join_lobby()->set_lobby(*redirect->lobby);
            Send(jl);
        }
        proto::ClientMessage jr;
        jr.mutable_join_room()->set_name(redirect->room);
        Send(jr);
        // Kept for OnError: the node sees a plain join by name, but a failure must go to the
        // callback of the operation that was asked for.
        joinOp = redirect->op;
        redirect.reset();
        // OnConnectedToMaster is not fired on this path: for the listeners the join they asked for
        // is still running.
        state = ClientState::Joining;
        return;
    }
    state = ClientState::ConnectedToMaster;
    Fire("OnConnectedToMaster", [](auto& t) { t.OnConnectedToMaster(); });
}

void Client::Impl::OnJoinedLobby(const proto::JoinedLobby& j) {
    inLobby = true;
    lobby = j.lobby();
    // Works once: it swallows the answer to the join sent in OnWelcome, and later joins are
    // announced as usual.
    if (silentLobby) {
        silentLobby = false;
        return;
    }
    Fire("OnJoinedLobby", [](auto& t) { t.OnJoinedLobby(); });
}

void Client::Impl::OnLeftLobby() {
    inLobby = false;
    Fire("OnLeftLobby", [](auto& t) { t.OnLeftLobby(); });
}

void Client::Impl::OnRoomList(const proto::RoomList& list) {
    // A list may still be on its way when the lobby is left or a room entered; roomList then keeps
    // what it had.
    if (!inLobby || state == ClientState::InRoom) return;
    roomList.clear();
    for (auto& r : list.rooms()) {
        RoomInfo info;
        info.name = r.name();
        info.playerCount = static_cast<int>(r.player_count());
        info.maxPlayers = static_cast<int>(r.max_players());
        info.isOpen = r.is_open();
        info.isVisible = true;
        info.customProperties = PropertiesFromWire(r.props());
        roomList.push_back(std::move(info));
    }
    Fire("OnRoomListUpdate", [&](auto& t) { t.OnRoomListUpdate(roomList); });
}

void Client::Impl::OnRedirect(const proto::Redirect& r) {
    Operation op =
        r.op() == proto::OP_JOIN_RANDOM_ROOM ? Operation::JoinRandomRoom : Operation::JoinRoom;
    std::optional<std::string> keepLobby;
    // Taken before Open starts the new connection, and carried in the plan so OnWelcome can join
    // the same lobby again.
    if (inLobby) keepLobby = lobby;
    Open(r.host(), static_cast<int>(r.port()));
    // Set after Open, so the plan and the Joining state stand whatever Open does to the client's
    // state.
    redirect = RedirectPlan{r.room(), op, keepLobby};
    state = ClientState::Joining;
}

void Client::Impl::OnError(const proto::Error& e) {
    FailureCode code = FailureFromWire(e.code());
    std::string text = e.message();
    switch (e.op()) {
        case proto::OP_CREATE_ROOM:
        case proto::OP_JOIN_ROOM:
        case proto::OP_JOIN_RANDOM_ROOM: {
            // A refused join leaves the connection up, so the client is ready to try another.
            if (state == ClientState::Joining) state = ClientState::ConnectedToMaster;
            // After a redirect the join by name stands for the random join that found the room.
            Operation op = e.op() == proto::OP_CREATE_ROOM        ? Operation::CreateRoom
                           : e.op() == proto::OP_JOIN_RANDOM_ROOM ? Operation::JoinRandomRoom
                                                                  : joinOp;
            // If a random join is redirected to a room that fills up meanwhile, the node answers
            // OP_JOIN_ROOM with ROOM_FULL; joinOp still says random, so OnJoinRandomFailed is
            // fired.
            if (op == Operation::CreateRoom)
                Fire("OnCreateRoomFailed", [&](auto& t) { t.OnCreateRoomFailed(code, text); });
            else if (op == Operation::JoinRandomRoom)
                Fire("OnJoinRandomFailed", [&](auto& t) { t.OnJoinRandomFailed(code, text); });
            else
                Fire("OnJoinRoomFailed", [&](auto& t) { t.OnJoinRoomFailed(code, text); });
            return;
        }
        case proto::OP_LEAVE_ROOM:
            // The leave did not happen: with a room still held the client is back in it, else it
            // is at the master. The default case below tells the listeners.
            if (state == ClientState::Leaving)
                state = room ? ClientState::InRoom : ClientState::ConnectedToMaster;
            [[fallthrough]];
        default: {
            Operation op = OperationFromWire(e.op());
            Fire("OnOperationFailed", [&](auto& t) { t.OnOperationFailed(op, code, text); });
        }
    }
}

// ---------------------------------------------------------------- the room

void Client::Impl::EnterRoom(const proto::JoinedRoom& j) {
    ClearRoom();
    state = ClientState::InRoom;
    inLobby = false;
    localActor = j.actor_id();
    master = j.master_actor_id();
    nextViewNumber = 0;
    RoomInfo info;
    info.name = j.name();
    info.maxPlayers = static_cast<int>(j.options().max_players());
    info.isOpen = j.options().is_open();
    info.isVisible = j.options().is_visible();
    info.customProperties = PropertiesFromWire(j.options().custom_props());
    for (auto& p : j.players()) players[p.actor_id()] = MakePlayer(p.actor_id(), p.nick_name());
    info.playerCount = static_cast<int>(players.size());
    room = std::move(info);
    // The creator gets both callbacks, this one first, with the room and its players already in
    // place.
    if (j.created()) Fire("OnCreatedRoom", [](auto& t) { t.OnCreatedRoom(); });
    Fire("OnJoinedRoom", [](auto& t) { t.OnJoinedRoom(); });
    // The room's existing objects, after the joined callback has set the table up.
    if (!room || room->name != j.name()) return;  // a callback left at once
    for (auto& o : j.objects()) MakeObject(o.prefab(), o.view_id(), o.owner());
}

void Client::Impl::OnLeftRoom() {
    ClearRoom();
    // A join asked while leaving is now under way, so the state goes straight to Joining. The flag
    // is used up here and does not touch the next leave.
    state = joinQueued ? ClientState::Joining : ClientState::ConnectedToMaster;
    joinQueued = false;
    Fire("OnLeftRoom", [](auto& t) { t.OnLeftRoom(); });
    Fire("OnConnectedToMaster", [](auto& t) { t.OnConnectedToMaster(); });
}

void Client::Impl::OnPlayerEntered(const proto::PlayerEntered& e) {
    if (!room) return;
    auto& p = e.player();
    players[p.actor_id()] = MakePlayer(p.actor_id(), p.nick_name());
    room->playerCount = static_cast<int>(players.size());
    // A copy, because a callback may lead to changes in players and a reference into the map could
    // dangle.
    Player copy = players[p.actor_id()];
    Fire("OnPlayerEnteredRoom", [&](auto& t) { t.OnPlayerEnteredRoom(copy); });
}

void Client::Impl::OnPlayerLeft(const proto::PlayerLeft& l) {
    if (!room) return;
    int actor = l.actor_id();
    auto it = players.find(actor);
    if (it == players.end()) return;
    Player gone = it->second;
    players.erase(it);
    room->playerCount = static_cast<int>(players.size());
    DestroyOwnedBy(actor);
    int newMaster = l.master_actor_id();
    // Compared before master is overwritten. If master 1 leaves and the message names 2, the flags
    // move to 2, OnMasterClientSwitched gets 2, and OnPlayerLeftRoom then gets 1.
    bool switched = newMaster != master;
    master = newMaster;
    for (auto& [id, p] : players) p.isMasterClient = id == master;
    // The count guards the lookup: players[master] would add an empty player for an unknown id.
    if (switched && players.count(master)) {
        Player mp = players[master];
        Fire("OnMasterClientSwitched", [&](auto& t) { t.OnMasterClientSwitched(mp); });
    }
    Fire("OnPlayerLeftRoom", [&](auto& t) { t.OnPlayerLeftRoom(gone); });
}

void Client::Impl::OnPlayerChanged(const proto::PlayerChanged& c) {
    auto it = players.find(c.player().actor_id());
    if (it == players.end()) return;
    it->second.nickName = c.player().nick_name();
    Player copy = it->second;
    Fire("OnPlayerPropertiesUpdate", [&](auto& t) { t.OnPlayerPropertiesUpdate(copy); });
}

void Client::Impl::OnMasterChanged(const proto::MasterChanged& c) {
    master = c.master_actor_id();
    for (auto& [id, p] : players) p.isMasterClient = id == master;
    auto it = players.find(master);
    // The flags are already updated; a master missing from the table just gets no callback.
    if (it == players.end()) return;
    Player copy = it->second;
    Fire("OnMasterClientSwitched", [&](auto& t) { t.OnMasterClientSwitched(copy); });
}

void Client::Impl::OnRoomChanged(const proto::RoomChanged& c) {
    if (!room) return;
    auto& o = c.options();
    // Replaces the whole set, so a property missing from the message is gone afterwards.
    room->customProperties = PropertiesFromWire(o.custom_props());
    room->isOpen = o.is_open();
    room->isVisible = o.is_visible();
    Fire("OnRoomPropertiesUpdate", [](auto& t) { t.OnRoomPropertiesUpdate(); });
}

void Client::Impl::OnObjectCreated(const proto::ObjectCreated& c) {
    if (!room) return;
    auto& o = c.object();
    MakeObject(o.prefab(), o.view_id(), o.owner());
}

// ---------------------------------------------------------------- remote calls

std::vector<tp::engine::Value> Client::Impl::FromWire(
    const google::protobuf::RepeatedPtrField<proto::Value>& args) const {
    std::vector<tp::engine::Value> out;
    out.reserve(args.size());
    for (auto& a : args) {
        auto v = ValueFromWire(a);
        // A player who is no longer in the room reaches the receiver as none.
        if (auto* p = std::get_if<tp::engine::PlayerRef>(&v); p && !players.count(p->actorId))
            v = tp::engine::PlayerRef{};
        out.push_back(std::move(v));
    }
    return out;
}

tp::engine::RemoteSender Client::Impl::SenderOf(int actor) const {
    tp::engine::RemoteSender s;
    s.actorId = actor;
    // The test for a positive id keeps a call with sender 0 from passing as the master's while
    // master is still 0. isOwner is left to RunCall, where the view is known.
    s.isMaster = room && actor > 0 && actor == master;
    return s;
}

void Client::Impl::OnRemoteCall(const proto::RemoteCallEvent& r) {
    if (!room) return;
    // Whether the sender is the master is taken now, in the server's order, even when the call
    // waits for its view.
    DeliverCall(r.view_id(), r.operation(), FromWire(r.args()), SenderOf(r.sender()));
}

void Client::Impl::DeliverCall(int viewId, const std::string& op,
                               std::vector<tp::engine::Value> args,
                               tp::engine::RemoteSender sender) {
    auto it = views.find(viewId);
    auto held = pending.find(viewId);
    // A registered view with calls still waiting holds new ones too, or they would overtake the
    // older: with calls 1 and 2 held, call 3 lines up behind them until Poll flushes the queue.
    if (it == views.end() || (held != pending.end() && !held->second.empty())) {
        auto& q = pending[viewId];
        if (q.size() < kHoldPerView)
            q.push_back({op, std::move(args), sender, std::chrono::steady_clock::now()});
        return;
    }
    RunCall(*it->second, op, args, sender);
}

void Client::Impl::RunCall(NetworkView& view, const std::string& op,
                           std::span<const tp::engine::Value> args,
                           tp::engine::RemoteSender sender) {
    auto& obj = view.gameObject();
    // A call for an object already destroyed ends here without being counted as dropped.
    if (obj.destroyed()) return;
    // Judged now, against the view's present owner, unlike isMaster, which was fixed when the call
    // arrived.
    sender.isOwner = view.networked_ && sender.actorId > 0 && sender.actorId == view.owner_;
    std::string failure;
    tp::engine::RemoteVerdict verdict;
    {
        // The inner block ends the scope right after the call, so CurrentSender has its former
        // value again before anything is reported.
        SenderScope scope(sender.actorId);
        verdict = obj.InvokeRemote(op, args, sender, &failure);
    }
    // A receiver that threw is counted and logged here, which is why Failed below returns without
    // doing it again.
    if (!failure.empty()) {
        ++dropped.failed;
        Report("remote call " + PrintableName(op) + " on view " + std::to_string(view.viewId_) +
               " threw: " + failure);
    }
    using V = tp::engine::RemoteVerdict;
    // The cases that break are drops and share the log line at the end; those that return have
    // nothing left to tell.
    switch (verdict) {
        case V::Delivered:
            return;
        case V::NoReceiver:
            ++dropped.noReceiver;
            break;
        case V::NotRemote:
            ++dropped.notRemote;
            break;
        case V::WrongSender:
            ++dropped.wrongSender;
            break;
        case V::BadValues:
            ++dropped.badValues;
            break;
        case V::Failed:
            return;
    }
    Report("remote call " + PrintableName(op) + " from actor " + std::to_string(sender.actorId) +
           " to view " + std::to_string(view.viewId_) +
           " dropped: " + tp::engine::RemoteVerdictName(verdict));
}

}  // namespace tp::net
