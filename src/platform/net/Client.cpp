#include "platform/net/Client.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/net/ClientImpl.h"
#include "platform/net/NetworkView.h"
#include "platform/net/Wire.h"

namespace tp::net {

namespace {

thread_local Client* tCurrent = nullptr;
thread_local std::unique_ptr<Client> tOwned;
thread_local int tSender = 0;

constexpr auto kHoldCalls = std::chrono::seconds(5);  // calls for a view not yet registered
constexpr size_t kHoldPerView = 256;

struct SenderScope {
    int saved;
    explicit SenderScope(int s) : saved(tSender) { tSender = s; }
    ~SenderScope() { tSender = saved; }
};

FailureCode FromWire(proto::ErrorCode c) {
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

Operation FromWire(proto::Op op) {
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

}  // namespace

const char* DisconnectCauseName(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::FailedToConnect:
            return "failed to connect";
        case DisconnectCause::Timeout:
            return "timeout";
        case DisconnectCause::ClosedByServer:
            return "closed by server";
        case DisconnectCause::ClosedByClient:
            return "closed by client";
    }
    return "?";
}

const char* FailureCodeName(FailureCode c) {
    switch (c) {
        case FailureCode::WrongState:
            return "wrong state";
        case FailureCode::NotConnected:
            return "not connected";
        case FailureCode::NoMatch:
            return "no match";
        case FailureCode::RoomNotFound:
            return "room not found";
        case FailureCode::RoomFull:
            return "room full";
        case FailureCode::RoomClosed:
            return "room closed";
        case FailureCode::NameTaken:
            return "name taken";
        case FailureCode::BadRequest:
            return "bad request";
        case FailureCode::NotMaster:
            return "not master";
        case FailureCode::RateLimited:
            return "rate limited";
        case FailureCode::Internal:
            return "internal";
    }
    return "?";
}

// ---------------------------------------------------------------- Impl

Client::Impl::Impl() {
    work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
        io.get_executor());
    thread = std::thread([this] { io.run(); });
}

Client::Impl::~Impl() {
    CloseConnection();
    work.reset();
    io.stop();
    if (thread.joinable()) thread.join();
}

bool Client::Impl::Send(const proto::ClientMessage& msg) {
    if (!connection) return false;
    std::string frame;
    if (!proto::AppendFrame(msg, frame)) return false;
    asio::post(io, [c = connection, f = std::move(frame)]() mutable { c->Write(std::move(f)); });
    return true;
}

void Client::Impl::Open(const std::string& host, int port) {
    CloseConnection();
    ++generation;
    connection = std::make_shared<Connection>(io, inbox, generation, pingInterval, idleTimeout);
    proto::ClientMessage hello;
    hello.mutable_hello()->set_game_version(gameVersion);
    hello.mutable_hello()->set_nick_name(nickName);
    hello.mutable_hello()->set_protocol(1);
    std::string frame;
    proto::AppendFrame(hello, frame);
    asio::post(io, [c = connection, host, port, f = std::move(frame)]() mutable {
        c->Start(host, port, std::move(f));
    });
}

void Client::Impl::CloseConnection() {
    if (!connection) return;
    asio::post(io, [c = connection] { c->Close(); });
    connection.reset();
    ++generation;  // whatever the old connection still reports is stale
}

void Client::Impl::LocalFailure(Operation op, FailureCode code, const std::string& message) {
    local.push_back([this, op, code, message] {
        switch (op) {
            case Operation::CreateRoom:
                Fire([&](auto& t) { t.OnCreateRoomFailed(code, message); });
                break;
            case Operation::JoinRoom:
                Fire([&](auto& t) { t.OnJoinRoomFailed(code, message); });
                break;
            case Operation::JoinRandomRoom:
                Fire([&](auto& t) { t.OnJoinRandomFailed(code, message); });
                break;
            default:
                Fire([&](auto& t) { t.OnOperationFailed(op, code, message); });
        }
    });
}

Player Client::Impl::MakePlayer(int actor, const std::string& nick) const {
    Player p;
    p.actorId = actor;
    p.nickName = nick;
    p.isMasterClient = actor == master;
    p.isLocal = actor == localActor;
    return p;
}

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

void Client::Impl::Poll() {
    if (polling) return;
    polling = true;
    // Calls held for views that have registered since, in their order.
    auto flush = std::move(flushViews);
    flushViews.clear();
    for (int id : flush) {
        auto it = pending.find(id);
        if (it == pending.end()) continue;
        auto calls = std::move(it->second);
        pending.erase(it);
        for (auto& c : calls) DeliverCall(id, c.operation, std::move(c.args), c.sender);
    }
    while (!local.empty()) {
        auto f = std::move(local.front());
        local.pop_front();
        f();
    }
    for (auto& in : inbox->Take()) {
        Handle(in);
        while (!local.empty()) {
            auto f = std::move(local.front());
            local.pop_front();
            f();
        }
    }
    auto now = std::chrono::steady_clock::now();
    for (auto it = pending.begin(); it != pending.end();) {
        auto& q = it->second;
        while (!q.empty() && now - q.front().at > kHoldCalls) q.pop_front();
        it = q.empty() ? pending.erase(it) : std::next(it);
    }
    polling = false;
}

void Client::Impl::Handle(Inbound& in) {
    if (in.generation != generation) return;  // from a connection closed since
    if (in.kind == Inbound::Kind::Closed) {
        connection.reset();
        ++generation;
        OnClosed(in.cause, in.reason);
        return;
    }
    OnMessage(in.message);
}

void Client::Impl::OnClosed(DisconnectCause cause, const std::string& reason) {
    bool wasJoining = state == ClientState::Joining;
    state = ClientState::Disconnected;
    inLobby = false;
    ClearRoom();
    if (redirect || wasJoining) {
        Operation op = redirect ? redirect->op : joinOp;
        redirect.reset();
        std::string why = "connection lost before the room was joined: " + reason;
        if (op == Operation::JoinRandomRoom)
            Fire([&](auto& t) { t.OnJoinRandomFailed(FailureCode::NotConnected, why); });
        else if (op == Operation::CreateRoom)
            Fire([&](auto& t) { t.OnCreateRoomFailed(FailureCode::NotConnected, why); });
        else
            Fire([&](auto& t) { t.OnJoinRoomFailed(FailureCode::NotConnected, why); });
    }
    Fire([&](auto& t) { t.OnDisconnected(cause, reason); });
}

void Client::Impl::OnMessage(proto::ServerMessage& m) {
    using M = proto::ServerMessage;
    switch (m.body_case()) {
        case M::kWelcome: {
            if (redirect) {
                // Handed over to the node that holds the room: rejoin the lobby quietly, then the
                // room.
                if (redirect->lobby) {
                    silentLobby = true;
                    proto::ClientMessage jl;
                    jl.mutable_join_lobby()->set_lobby(*redirect->lobby);
                    Send(jl);
                }
                proto::ClientMessage jr;
                jr.mutable_join_room()->set_name(redirect->room);
                Send(jr);
                joinOp = redirect->op;
                redirect.reset();
                state = ClientState::Joining;
                return;
            }
            state = ClientState::ConnectedToMaster;
            Fire([](auto& t) { t.OnConnectedToMaster(); });
            return;
        }
        case M::kJoinedLobby:
            inLobby = true;
            lobby = m.joined_lobby().lobby();
            if (silentLobby) {
                silentLobby = false;
                return;
            }
            Fire([](auto& t) { t.OnJoinedLobby(); });
            return;
        case M::kLeftLobby:
            inLobby = false;
            Fire([](auto& t) { t.OnLeftLobby(); });
            return;
        case M::kRoomList: {
            if (!inLobby || state == ClientState::InRoom) return;
            roomList.clear();
            for (auto& r : m.room_list().rooms()) {
                RoomInfo info;
                info.name = r.name();
                info.playerCount = static_cast<int>(r.player_count());
                info.maxPlayers = static_cast<int>(r.max_players());
                info.isOpen = r.is_open();
                info.isVisible = true;
                info.customProperties = PropertiesFromWire(r.props());
                roomList.push_back(std::move(info));
            }
            Fire([&](auto& t) { t.OnRoomListUpdate(roomList); });
            return;
        }
        case M::kJoinedRoom:
            return EnterRoom(m.joined_room());
        case M::kLeftRoom: {
            ClearRoom();
            state = joinQueued ? ClientState::Joining : ClientState::ConnectedToMaster;
            joinQueued = false;
            Fire([](auto& t) { t.OnLeftRoom(); });
            Fire([](auto& t) { t.OnConnectedToMaster(); });
            return;
        }
        case M::kPlayerEntered: {
            if (!room) return;
            auto& p = m.player_entered().player();
            players[p.actor_id()] = MakePlayer(p.actor_id(), p.nick_name());
            room->playerCount = static_cast<int>(players.size());
            Player copy = players[p.actor_id()];
            Fire([&](auto& t) { t.OnPlayerEnteredRoom(copy); });
            return;
        }
        case M::kPlayerLeft: {
            if (!room) return;
            int actor = m.player_left().actor_id();
            auto it = players.find(actor);
            if (it == players.end()) return;
            Player gone = it->second;
            players.erase(it);
            room->playerCount = static_cast<int>(players.size());
            DestroyOwnedBy(actor);
            int newMaster = m.player_left().master_actor_id();
            bool switched = newMaster != master;
            master = newMaster;
            for (auto& [id, p] : players) p.isMasterClient = id == master;
            if (switched && players.count(master)) {
                Player mp = players[master];
                Fire([&](auto& t) { t.OnMasterClientSwitched(mp); });
            }
            Fire([&](auto& t) { t.OnPlayerLeftRoom(gone); });
            return;
        }
        case M::kPlayerChanged: {
            auto it = players.find(m.player_changed().player().actor_id());
            if (it == players.end()) return;
            it->second.nickName = m.player_changed().player().nick_name();
            Player copy = it->second;
            Fire([&](auto& t) { t.OnPlayerPropertiesUpdate(copy); });
            return;
        }
        case M::kMasterChanged: {
            master = m.master_changed().master_actor_id();
            for (auto& [id, p] : players) p.isMasterClient = id == master;
            auto it = players.find(master);
            if (it == players.end()) return;
            Player copy = it->second;
            Fire([&](auto& t) { t.OnMasterClientSwitched(copy); });
            return;
        }
        case M::kRoomChanged: {
            if (!room) return;
            auto& o = m.room_changed().options();
            room->customProperties = PropertiesFromWire(o.custom_props());
            room->isOpen = o.is_open();
            room->isVisible = o.is_visible();
            Fire([](auto& t) { t.OnRoomPropertiesUpdate(); });
            return;
        }
        case M::kObjectCreated: {
            if (!room) return;
            auto& o = m.object_created().object();
            MakeObject(o.prefab(), o.view_id(), o.owner());
            return;
        }
        case M::kObjectDestroyed:
            return DestroyView(m.object_destroyed().view_id());
        case M::kRemoteCall: {
            if (!room) return;
            auto& r = m.remote_call();
            DeliverCall(r.view_id(), r.operation(), FromWire(r.args()), r.sender());
            return;
        }
        case M::kRedirect: {
            auto& r = m.redirect();
            Operation op = r.op() == proto::OP_JOIN_RANDOM_ROOM ? Operation::JoinRandomRoom
                                                                : Operation::JoinRoom;
            std::optional<std::string> keepLobby;
            if (inLobby) keepLobby = lobby;
            Open(r.host(), static_cast<int>(r.port()));
            redirect = RedirectPlan{r.room(), op, keepLobby};
            state = ClientState::Joining;
            return;
        }
        case M::kError:
            return OnError(m.error());
        default:
            return;
    }
}

void Client::Impl::OnError(const proto::Error& e) {
    FailureCode code = tp::net::FromWire(e.code());
    std::string text = e.message();
    switch (e.op()) {
        case proto::OP_CREATE_ROOM:
        case proto::OP_JOIN_ROOM:
        case proto::OP_JOIN_RANDOM_ROOM: {
            if (state == ClientState::Joining) state = ClientState::ConnectedToMaster;
            // After a redirect the join by name stands for the random join that found the room.
            Operation op = e.op() == proto::OP_CREATE_ROOM        ? Operation::CreateRoom
                           : e.op() == proto::OP_JOIN_RANDOM_ROOM ? Operation::JoinRandomRoom
                                                                  : joinOp;
            if (op == Operation::CreateRoom)
                Fire([&](auto& t) { t.OnCreateRoomFailed(code, text); });
            else if (op == Operation::JoinRandomRoom)
                Fire([&](auto& t) { t.OnJoinRandomFailed(code, text); });
            else
                Fire([&](auto& t) { t.OnJoinRoomFailed(code, text); });
            return;
        }
        case proto::OP_LEAVE_ROOM:
            if (state == ClientState::Leaving)
                state = room ? ClientState::InRoom : ClientState::ConnectedToMaster;
            [[fallthrough]];
        default: {
            Operation op = tp::net::FromWire(e.op());
            Fire([&](auto& t) { t.OnOperationFailed(op, code, text); });
        }
    }
}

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
    if (j.created()) Fire([](auto& t) { t.OnCreatedRoom(); });
    Fire([](auto& t) { t.OnJoinedRoom(); });
    // The room's existing objects, after the joined callback has set the table up.
    if (!room || room->name != j.name()) return;  // a callback left at once
    for (auto& o : j.objects()) MakeObject(o.prefab(), o.view_id(), o.owner());
}

void Client::Impl::ClearRoom() {
    std::vector<NetworkView*> networked;
    for (auto& [id, v] : views)
        if (v->networked_) networked.push_back(v);
    for (auto* v : networked) {
        UnregisterView(v);
        if (tp::engine::Engine::Current()) tp::engine::GameObject::Destroy(&v->gameObject());
    }
    pending.clear();
    flushViews.clear();
    room.reset();
    players.clear();
    localActor = 0;
    master = 0;
}

namespace {
struct ViewSetup {
    std::weak_ptr<Client::Impl> client;
    int viewId = 0;
    int owner = 0;
    std::string prefab;
    bool active = false;
};
thread_local ViewSetup tSetup;
}  // namespace

tp::engine::GameObject* Client::Impl::MakeObject(const std::string& prefab, int viewId, int owner) {
    if (!tp::engine::Engine::Current() || !tp::engine::SceneManager::HasPrefab(prefab)) {
        std::fprintf(stderr, "net: no prefab \"%s\" to build view %d\n", prefab.c_str(), viewId);
        return nullptr;
    }
    tSetup = {weak_from_this(), viewId, owner, prefab, true};
    auto* obj = tp::engine::SceneManager::Instantiate(prefab);
    if (!obj) {
        tSetup.active = false;
        return nullptr;
    }
    auto* view = obj->GetComponent<NetworkView>();
    if (!view) view = &obj->AddComponent<NetworkView>();
    tSetup.active = false;
    if (view->viewId_ != viewId) {
        // The view's Awake has not run (an inactive prefab): set it up here.
        view->client_ = weak_from_this();
        view->viewId_ = viewId;
        view->owner_ = owner;
        view->prefab_ = prefab;
        view->networked_ = true;
        RegisterView(view);
    }
    return obj;
}

void Client::Impl::DestroyOwnedBy(int actor) {
    std::vector<NetworkView*> owned;
    for (auto& [id, v] : views)
        if (v->networked_ && v->owner_ == actor) owned.push_back(v);
    for (auto* v : owned) {
        UnregisterView(v);
        tp::engine::GameObject::Destroy(&v->gameObject());
    }
}

void Client::Impl::DestroyView(int viewId) {
    auto it = views.find(viewId);
    if (it == views.end()) return;
    NetworkView* v = it->second;
    UnregisterView(v);
    tp::engine::GameObject::Destroy(&v->gameObject());
}

void Client::Impl::DeliverCall(int viewId, const std::string& op,
                               std::vector<tp::engine::Value> args, int sender) {
    auto it = views.find(viewId);
    auto held = pending.find(viewId);
    if (it == views.end() || (held != pending.end() && !held->second.empty())) {
        auto& q = pending[viewId];
        if (q.size() < kHoldPerView)
            q.push_back({op, std::move(args), sender, std::chrono::steady_clock::now()});
        return;
    }
    auto* obj = &it->second->gameObject();
    if (obj->destroyed()) return;
    SenderScope scope(sender);
    obj->Invoke(op, args);
}

void Client::Impl::RegisterView(NetworkView* v) {
    views[v->viewId_] = v;
    if (pending.count(v->viewId_)) flushViews.push_back(v->viewId_);
}

void Client::Impl::UnregisterView(NetworkView* v) {
    auto it = views.find(v->viewId_);
    if (it != views.end() && it->second == v) views.erase(it);
}

// ---------------------------------------------------------------- Client

Client::Client() : Client(tp::engine::Engine::Current()) {}

Client::Client(tp::engine::Engine* engine) : impl_(std::make_shared<Impl>()) {
    impl_->engine = engine;
    if (engine) {
        std::weak_ptr<Impl> weak = impl_;
        impl_->hookId = engine->AddPhaseHook(tp::engine::FramePhase::Network, [weak] {
            if (auto i = weak.lock()) i->Poll();
        });
    }
    tCurrent = this;
}

Client::~Client() {
    if (impl_->engine && tp::engine::Engine::Current() == impl_->engine)
        impl_->engine->RemovePhaseHook(impl_->hookId);
    for (auto& [id, v] : impl_->views) v->client_.reset();
    if (tCurrent == this) tCurrent = nullptr;
}

Client& Client::Current() {
    if (tCurrent) return *tCurrent;
    tOwned = std::make_unique<Client>(tp::engine::Engine::Current());
    return *tOwned;
}

Client* Client::CurrentOrNull() {
    return tCurrent;
}

void Client::AddCallbackTarget(ConnectionCallbacks* target) {
    if (std::find(impl_->targets.begin(), impl_->targets.end(), target) == impl_->targets.end())
        impl_->targets.push_back(target);
}

void Client::RemoveCallbackTarget(ConnectionCallbacks* target) {
    std::erase(impl_->targets, target);
}

bool Client::Connect(const std::string& host, int port, const std::string& gameVersion) {
    auto& I = *impl_;
    if (I.state != ClientState::Disconnected) {
        I.LocalFailure(Operation::Connect, FailureCode::WrongState, "already connected");
        return false;
    }
    I.gameVersion = gameVersion;
    I.state = ClientState::Connecting;
    I.Open(host, port);
    return true;
}

void Client::Disconnect() {
    auto& I = *impl_;
    if (I.state == ClientState::Disconnected) return;
    I.CloseConnection();
    I.redirect.reset();
    I.state = ClientState::Disconnected;
    I.inLobby = false;
    I.ClearRoom();
    I.local.push_back([&I] {
        I.Fire([](auto& t) {
            t.OnDisconnected(DisconnectCause::ClosedByClient, "closed by the client");
        });
    });
}

bool Client::JoinLobby(const std::string& lobby) {
    auto& I = *impl_;
    if (I.state != ClientState::ConnectedToMaster) {
        I.LocalFailure(Operation::JoinLobby, FailureCode::WrongState, "not on the master side");
        return false;
    }
    proto::ClientMessage m;
    m.mutable_join_lobby()->set_lobby(lobby);
    return I.Send(m);
}

bool Client::LeaveLobby() {
    auto& I = *impl_;
    if (!I.inLobby || I.state != ClientState::ConnectedToMaster) {
        I.LocalFailure(Operation::LeaveLobby, FailureCode::WrongState, "not in a lobby");
        return false;
    }
    proto::ClientMessage m;
    m.mutable_leave_lobby();
    return I.Send(m);
}

namespace {
// Joins may be asked on the master side, or while a leave is under way (carried out after it).
bool CanJoin(Client::Impl& I, Operation op) {
    if (I.state == ClientState::ConnectedToMaster) {
        I.state = ClientState::Joining;
        I.joinOp = op;
        return true;
    }
    if (I.state == ClientState::Leaving && !I.joinQueued) {
        I.joinQueued = true;
        I.joinOp = op;
        return true;
    }
    I.LocalFailure(
        op,
        I.state == ClientState::Disconnected ? FailureCode::NotConnected : FailureCode::WrongState,
        "not on the master side");
    return false;
}
}  // namespace

bool Client::JoinRandomRoom(const Properties& expected, int expectedMaxPlayers) {
    auto& I = *impl_;
    if (expectedMaxPlayers < 0) {
        I.LocalFailure(Operation::JoinRandomRoom, FailureCode::BadRequest, "negative max players");
        return false;
    }
    if (!CanJoin(I, Operation::JoinRandomRoom)) return false;
    proto::ClientMessage m;
    auto* j = m.mutable_join_random_room();
    PropertiesToWire(expected, *j->mutable_expected_props());
    j->set_expected_max_players(static_cast<uint32_t>(expectedMaxPlayers));
    if (I.inLobby) j->set_lobby(I.lobby);
    return I.Send(m);
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options,
                        const std::string& lobby) {
    auto& I = *impl_;
    if (options.maxPlayers < 0) {
        I.LocalFailure(Operation::CreateRoom, FailureCode::BadRequest, "negative max players");
        return false;
    }
    if (!CanJoin(I, Operation::CreateRoom)) return false;
    proto::ClientMessage m;
    auto* c = m.mutable_create_room();
    c->set_name(name);
    c->set_lobby(!lobby.empty() ? lobby : (I.inLobby ? I.lobby : std::string()));
    auto* o = c->mutable_options();
    o->set_max_players(static_cast<uint32_t>(options.maxPlayers));
    o->set_is_open(options.isOpen);
    o->set_is_visible(options.isVisible);
    PropertiesToWire(options.customProperties, *o->mutable_custom_props());
    for (auto& k : options.lobbyProperties) o->add_lobby_props(k);
    return I.Send(m);
}

bool Client::JoinRoom(const std::string& name) {
    auto& I = *impl_;
    if (!CanJoin(I, Operation::JoinRoom)) return false;
    proto::ClientMessage m;
    m.mutable_join_room()->set_name(name);
    return I.Send(m);
}

bool Client::LeaveRoom() {
    auto& I = *impl_;
    if (I.state != ClientState::InRoom) {
        I.LocalFailure(Operation::LeaveRoom, FailureCode::WrongState, "not in a room");
        return false;
    }
    I.state = ClientState::Leaving;
    proto::ClientMessage m;
    m.mutable_leave_room();
    return I.Send(m);
}

void Client::SetNickName(const std::string& nick) {
    auto& I = *impl_;
    I.nickName = nick;
    if (I.room) {
        auto it = I.players.find(I.localActor);
        if (it != I.players.end()) it->second.nickName = nick;
    }
    if (!I.connection) return;
    proto::ClientMessage m;
    m.mutable_set_nick_name()->set_nick_name(nick);
    I.Send(m);
}

const std::string& Client::NickName() const {
    return impl_->nickName;
}

bool Client::SetMasterClient(int actorId) {
    auto& I = *impl_;
    if (I.state != ClientState::InRoom) {
        I.LocalFailure(Operation::SetMasterClient, FailureCode::WrongState, "not in a room");
        return false;
    }
    if (I.master != I.localActor) {
        I.LocalFailure(Operation::SetMasterClient, FailureCode::NotMaster,
                       "only the master may name a master");
        return false;
    }
    if (!I.players.count(actorId)) {
        I.LocalFailure(Operation::SetMasterClient, FailureCode::BadRequest,
                       "no such player in the room");
        return false;
    }
    proto::ClientMessage m;
    m.mutable_set_master_client()->set_actor_id(actorId);
    return I.Send(m);
}

bool Client::SetRoomProperties(const Properties& props, std::optional<bool> isOpen,
                               std::optional<bool> isVisible) {
    auto& I = *impl_;
    if (I.state != ClientState::InRoom) {
        I.LocalFailure(Operation::SetRoomProperties, FailureCode::WrongState, "not in a room");
        return false;
    }
    proto::ClientMessage m;
    auto* s = m.mutable_set_room_properties();
    PropertiesToWire(props, *s->mutable_props());
    if (isOpen) s->set_is_open(*isOpen);
    if (isVisible) s->set_is_visible(*isVisible);
    return I.Send(m);
}

tp::engine::GameObject* Client::Instantiate(const std::string& prefabName) {
    auto& I = *impl_;
    if (I.state != ClientState::InRoom) {
        I.LocalFailure(Operation::Instantiate, FailureCode::WrongState, "not in a room");
        return nullptr;
    }
    if (!tp::engine::SceneManager::HasPrefab(prefabName)) {
        I.LocalFailure(Operation::Instantiate, FailureCode::BadRequest,
                       "no prefab named " + prefabName);
        return nullptr;
    }
    int viewId = 0;
    for (int tries = 0; tries < 999; ++tries) {
        I.nextViewNumber = I.nextViewNumber % 999 + 1;
        int candidate = I.localActor * 1000 + I.nextViewNumber;
        if (!I.views.count(candidate)) {
            viewId = candidate;
            break;
        }
    }
    if (viewId == 0) {
        I.LocalFailure(Operation::Instantiate, FailureCode::BadRequest, "no free view id");
        return nullptr;
    }
    auto* obj = I.MakeObject(prefabName, viewId, I.localActor);
    if (!obj) return nullptr;
    proto::ClientMessage m;
    m.mutable_instantiate()->set_prefab(prefabName);
    m.mutable_instantiate()->set_view_id(viewId);
    I.Send(m);
    return obj;
}

bool Client::Destroy(tp::engine::GameObject* obj) {
    auto& I = *impl_;
    auto* view = obj ? obj->GetComponent<NetworkView>() : nullptr;
    if (!view || !view->networked_ || I.state != ClientState::InRoom) {
        I.LocalFailure(Operation::Destroy, FailureCode::WrongState,
                       "not a networked object of this room");
        return false;
    }
    if (view->owner_ != I.localActor && I.master != I.localActor) {
        I.LocalFailure(Operation::Destroy, FailureCode::NotMaster,
                       "only the owner or the master may destroy it");
        return false;
    }
    proto::ClientMessage m;
    m.mutable_destroy_object()->set_view_id(view->viewId_);
    I.Send(m);
    I.DestroyView(view->viewId_);
    return true;
}

ClientState Client::State() const {
    return impl_->state;
}
bool Client::IsConnected() const {
    auto s = impl_->state;
    return s != ClientState::Disconnected && s != ClientState::Connecting;
}
bool Client::IsConnectedAndReady() const {
    return impl_->state == ClientState::ConnectedToMaster || impl_->state == ClientState::InRoom;
}
bool Client::InsideLobby() const {
    return impl_->inLobby && impl_->state == ClientState::ConnectedToMaster;
}
bool Client::InRoom() const {
    return impl_->state == ClientState::InRoom;
}
const std::string& Client::LobbyName() const {
    return impl_->lobby;
}
const std::vector<RoomInfo>& Client::RoomList() const {
    return impl_->roomList;
}
const RoomInfo* Client::CurrentRoom() const {
    return impl_->room ? &*impl_->room : nullptr;
}

std::vector<Player> Client::PlayerList() const {
    std::vector<Player> out;
    for (auto& [id, p] : impl_->players) out.push_back(p);
    return out;
}
std::vector<Player> Client::PlayerListOthers() const {
    std::vector<Player> out;
    for (auto& [id, p] : impl_->players)
        if (id != impl_->localActor) out.push_back(p);
    return out;
}
std::optional<Player> Client::GetPlayer(int actorId) const {
    auto it = impl_->players.find(actorId);
    if (it == impl_->players.end()) return std::nullopt;
    return it->second;
}
std::optional<Player> Client::LocalPlayer() const {
    return GetPlayer(impl_->localActor);
}
int Client::LocalActorId() const {
    return impl_->localActor;
}
bool Client::IsMasterClient() const {
    return impl_->room && impl_->master == impl_->localActor;
}
int Client::MasterClientId() const {
    return impl_->master;
}
int Client::CurrentSender() {
    return tSender;
}
void Client::Poll() {
    impl_->Poll();
}

void Client::SetKeepalive(double pingIntervalSeconds, double idleTimeoutSeconds) {
    impl_->pingInterval = pingIntervalSeconds;
    impl_->idleTimeout = idleTimeoutSeconds;
}

// ---------------------------------------------------------------- NetworkView

NetworkView::NetworkView() = default;

NetworkView::~NetworkView() {
    if (auto c = client_.lock()) c->UnregisterView(this);
}

void NetworkView::Awake() {
    if (!tSetup.active) return;
    // Built by Client::Instantiate: take the id before the other components' Awake look at it.
    tSetup.active = false;
    client_ = tSetup.client;
    viewId_ = tSetup.viewId;
    owner_ = tSetup.owner;
    prefab_ = tSetup.prefab;
    networked_ = true;
    if (auto c = client_.lock()) c->RegisterView(this);
}

void NetworkView::OnDestroy() {
    if (auto c = client_.lock()) c->UnregisterView(this);
}

bool NetworkView::IsMine() const {
    auto c = client_.lock();
    if (!c) return false;
    if (isSceneView()) return c->room && c->master == c->localActor;
    return owner_ != 0 && owner_ == c->localActor;
}

void NetworkView::SetViewId(int id) {
    if (id <= 0 || id >= 1000) {
        std::fprintf(stderr, "net: scene view id %d refused (scene views are 1 to 999)\n", id);
        return;
    }
    Client* client = &Client::Current();
    if (auto c = client_.lock()) c->UnregisterView(this);
    client_ = client->impl_;
    viewId_ = id;
    owner_ = 0;
    networked_ = false;
    client->impl_->RegisterView(this);
}

bool NetworkView::SendRpc(const std::string& operation, RpcTarget target,
                          std::vector<tp::engine::Value> args) {
    auto c = client_.lock();
    if (!c) {
        std::fprintf(stderr, "net: remote call %s on a view with no client\n", operation.c_str());
        return false;
    }
    if (c->state != ClientState::InRoom) {
        c->LocalFailure(Operation::RemoteCall, FailureCode::WrongState, "not in a room");
        return false;
    }
    proto::ClientMessage m;
    auto* r = m.mutable_remote_call();
    r->set_view_id(viewId_);
    r->set_operation(operation);
    r->set_target(target == RpcTarget::All      ? proto::ALL
                  : target == RpcTarget::Others ? proto::OTHERS
                                                : proto::ALL_VIA_SERVER);
    for (auto& a : args) ValueToWire(a, *r->add_args());
    if (!c->Send(m)) return false;
    if (target == RpcTarget::All) {
        // "To all" runs here at once; the server relays it to the others.
        SenderScope scope(c->localActor);
        gameObject().Invoke(operation, args);
    }
    return true;
}

}  // namespace tp::net
