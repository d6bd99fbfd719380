/*
 * Turns the game's calls into messages for a multiplayer service and keeps the local view of
 * connection, room, players and networked objects in a shared Impl. A request such as JoinLobby
 * checks the client state, builds a message and gives it to Impl::Send, which frames it on the
 * calling thread and posts the bytes to the network thread; a refused request queues a callback
 * instead. Poll, run by the engine's network phase or by hand, is the delivery step. Views sit in
 * a map by id and point back weakly to the Impl, so either side may go first. Connect must come
 * before the other requests, and room operations need the InRoom state.
 */
#include "platform/net/Client.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/net/ClientImpl.h"
#include "platform/net/NetworkView.h"
#include "platform/net/Wire.h"
#include "proto/ServiceProbe.h"

namespace tp::net {

namespace {

// Not owning: the Client constructor sets it and the destructor clears it. tOwned holds the one
// client that Current() makes itself.
thread_local Client* tCurrent = nullptr;
thread_local std::unique_ptr<Client> tOwned;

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
    // Reached only by a value outside the enum, for example one cast from an integer. With no
    // default case above, compilers that check switches can point out a cause added without a
    // name.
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
    // The guard keeps io.run() from returning while nothing is queued. It must exist before the
    // thread starts, or run() could find no work and end at once.
    work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
        io.get_executor());
    thread = std::thread([this] { io.run(); });
}

Client::Impl::~Impl() {
    CloseConnection();
    work.reset();
    io.stop();
    // The thread runs on this object's io, so it has to be finished before the members are
    // destroyed.
    if (thread.joinable()) thread.join();
}

// True means the frame was queued for the network thread, not that it was delivered. False means
// there is no connection or the message could not be framed; no callback is queued for either, so
// callers pass the result on.
bool Client::Impl::Send(const proto::ClientMessage& msg) {
    if (!connection) return false;
    std::string frame;
    if (!(nodeReadsKeepalives ? proto::AppendWakingFrame(msg, frame)
                              : proto::AppendFrame(msg, frame)))
        return false;
    // The lambda holds its own shared pointer, so the connection outlives a CloseConnection on the
    // main thread until this write has run. Handlers run in posting order on the single network
    // thread, which keeps messages in the order they were sent.
    asio::post(io, [c = connection, f = std::move(frame)]() mutable { c->Write(std::move(f)); });
    return true;
}

// Replaces any connection by a new one with its own generation. With a connection open at
// generation 4, CloseConnection moves to 5 and the line after it to 6, which the new connection
// carries. The hello is built here from the nickname and game version, so both must be set before
// the call.
void Client::Impl::Open(const std::string& host, int port) {
    CloseConnection();
    ++generation;
    connection = std::make_shared<Connection>(io, inbox, generation, keepalive);
    nodeReadsKeepalives = true;
    proto::ClientMessage hello;
    hello.mutable_hello()->set_game_version(gameVersion);
    hello.mutable_hello()->set_nick_name(nickName);
    hello.mutable_hello()->set_protocol(proto::kKeepaliveProtocol);
    std::string frame;
    proto::AppendFrame(hello, frame);
    asio::post(io, [c = connection, host, port, f = std::move(frame)]() mutable {
        c->Start(host, port, std::move(f));
    });
}

// Does nothing without a connection, so it may be called repeatedly. The close itself is posted
// because the connection works on the network thread; the main thread only lets go of its pointer.
void Client::Impl::CloseConnection() {
    if (!connection) return;
    asio::post(io, [c = connection] { c->Close(); });
    connection.reset();
    ++generation;  // whatever the old connection still reports is stale
}

// Queues the failure in `local` rather than firing it, so a listener is never called from inside
// the request that failed. Code and message are captured by copy because the caller's strings may
// be gone by then. The three ways into a room have their own callbacks; other operations share
// OnOperationFailed.
void Client::Impl::LocalFailure(Operation op, FailureCode code, const std::string& message) {
    local.push_back([this, op, code, message] {
        switch (op) {
            case Operation::CreateRoom:
                Fire("OnCreateRoomFailed", [&](auto& t) { t.OnCreateRoomFailed(code, message); });
                break;
            case Operation::JoinRoom:
                Fire("OnJoinRoomFailed", [&](auto& t) { t.OnJoinRoomFailed(code, message); });
                break;
            case Operation::JoinRandomRoom:
                Fire("OnJoinRandomFailed", [&](auto& t) { t.OnJoinRandomFailed(code, message); });
                break;
            default:
                Fire("OnOperationFailed", [&](auto& t) { t.OnOperationFailed(op, code, message); });
        }
    });
}

// The two flags are worked out against the master and local actor of this moment. A Player made
// earlier does not follow a later change of master, so set those ids before calling this.
Player Client::Impl::MakePlayer(int actor, const std::string& nick) const {
    Player p;
    p.actorId = actor;
    p.nickName = nick;
    p.isMasterClient = actor == master;
    p.isLocal = actor == localActor;
    return p;
}

// Removes the networked objects and forgets the room. Scene views, whose networked_ is false, stay
// registered, since they belong to the scene and not to the room.
void Client::Impl::ClearRoom() {
    // Collected first because UnregisterView erases from `views`, which would invalidate the
    // iterator of a loop over that map.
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
    // Actor 0 stands for "no player". Both ids become 0 and so compare equal outside a room, which
    // is why master checks also test `room`.
    localActor = 0;
    master = 0;
}

namespace {
// Carries a view's identity from MakeObject into NetworkView::Awake, which takes no arguments and
// may run while the object is still being built. `active` marks it as waiting to be taken.
struct ViewSetup {
    std::weak_ptr<Client::Impl> client;
    int viewId = 0;
    int owner = 0;
    std::string prefab;
    bool active = false;
};
thread_local ViewSetup tSetup;
}  // namespace

// Builds a prefab with a networked view of the given id and owner, or returns nullptr without an
// engine, a known prefab or an instance. The view is registered on return, either by its own Awake
// or by the fallback below.
tp::engine::GameObject* Client::Impl::MakeObject(const std::string& prefab, int viewId, int owner) {
    if (!tp::engine::Engine::Current() || !tp::engine::SceneManager::HasPrefab(prefab)) {
        // A peer names the prefab: reported like a dropped call, never once per message.
        Report("no prefab \"" + PrintableName(prefab) + "\" to build view " +
               std::to_string(viewId));
        return nullptr;
    }
    // Must be filled before Instantiate and AddComponent, as either may run the view's Awake. The
    // first Awake to take it clears `active`, so a second view in the same prefab does not get the
    // same id.
    tSetup = {weak_from_this(), viewId, owner, prefab, true};
    auto* obj = tp::engine::SceneManager::Instantiate(prefab);
    if (!obj) {
        tSetup.active = false;
        return nullptr;
    }
    auto* view = obj->GetComponent<NetworkView>();
    if (!view) view = &obj->AddComponent<NetworkView>();
    // Cleared even if no Awake took it; otherwise the next unrelated view to wake on this thread
    // would adopt this identity.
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

// Destroys the networked objects of one actor, in two passes because unregistering changes the
// map. Scene views are skipped whatever their owner.
void Client::Impl::DestroyOwnedBy(int actor) {
    std::vector<NetworkView*> owned;
    for (auto& [id, v] : views)
        if (v->networked_ && v->owner_ == actor) owned.push_back(v);
    for (auto* v : owned) {
        UnregisterView(v);
        tp::engine::GameObject::Destroy(&v->gameObject());
    }
}

// An unknown id is ignored, so a destroy for an object already gone here has no effect.
void Client::Impl::DestroyView(int viewId) {
    auto it = views.find(viewId);
    if (it == views.end()) return;
    NetworkView* v = it->second;
    UnregisterView(v);
    tp::engine::GameObject::Destroy(&v->gameObject());
}

// The latest view registered under an id replaces an earlier one. viewId_ must be set before the
// call. Where something is pending for the id, the id is only queued in flushViews, so nothing is
// run from inside the view's Awake.
void Client::Impl::RegisterView(NetworkView* v) {
    views[v->viewId_] = v;
    if (pending.count(v->viewId_)) flushViews.push_back(v->viewId_);
}

void Client::Impl::UnregisterView(NetworkView* v) {
    auto it = views.find(v->viewId_);
    // The pointer is compared as well as the id: a view whose id was taken over by another must
    // not remove its successor. It also makes repeated calls harmless, which matters as destroying
    // an object can come here from DestroyView, OnDestroy and the destructor.
    if (it != views.end() && it->second == v) views.erase(it);
}

// ---------------------------------------------------------------- Client

Client::Client() : Client(tp::engine::Engine::Current()) {}

// With an engine, the network phase polls this client each time it runs; with a null engine the
// owner must call Poll(). The newest client on a thread becomes its current one.
Client::Client(tp::engine::Engine* engine) : impl_(std::make_shared<Impl>()) {
    impl_->engine = engine;
    if (engine) {
        // The hook holds the Impl weakly, so it neither keeps it alive nor touches it once it is
        // gone.
        std::weak_ptr<Impl> weak = impl_;
        impl_->hookId = engine->AddPhaseHook(tp::engine::FramePhase::Network, [weak] {
            if (auto i = weak.lock()) i->Poll();
        });
    }
    tCurrent = this;
}

Client::~Client() {
    // The hook is removed only while the same engine is still the thread's current one, so a
    // stored pointer to an engine that has gone is not used.
    if (impl_->engine && tp::engine::Engine::Current() == impl_->engine)
        impl_->engine->RemovePhaseHook(impl_->hookId);
    // Views may outlive the client. With the pointer reset, IsMine answers false, SendRpc refuses,
    // and their destructors have nothing to unregister from.
    for (auto& [id, v] : impl_->views) v->client_.reset();
    if (tCurrent == this) tCurrent = nullptr;
}

Client& Client::Current() {
    if (tCurrent) return *tCurrent;
    // The constructor sets tCurrent, so the next call returns at the first test.
    tOwned = std::make_unique<Client>(tp::engine::Engine::Current());
    return *tOwned;
}

Client* Client::CurrentOrNull() {
    return tCurrent;
}

tp::engine::Subscription Client::Subscribe(ConnectionCallbacks& target) {
    auto& targets = impl_->targets;
    // A listener is held once however often it subscribes, so each event reaches it once.
    if (std::find(targets.begin(), targets.end(), &target) == targets.end())
        targets.push_back(&target);
    std::weak_ptr<Impl> weak = impl_;
    return tp::engine::Subscription([weak, t = &target] {
        if (auto i = weak.lock()) std::erase(i->targets, t);
    });
}

const DroppedCalls& Client::Dropped() const {
    return impl_->dropped;
}

// True means only that the attempt has begun. The game version is stored before Open because Open
// puts it in the hello.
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

// State and room are cleared at once, so queries right after the call already show a disconnected
// client; only the callback waits for the next delivery. When already disconnected it does nothing
// and queues no callback.
void Client::Disconnect() {
    auto& I = *impl_;
    if (I.state == ClientState::Disconnected) return;
    I.CloseConnection();
    I.redirect.reset();
    I.state = ClientState::Disconnected;
    I.inLobby = false;
    I.ClearRoom();
    I.local.push_back([&I] {
        I.Fire("OnDisconnected", [](auto& t) {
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
    // The flag alone is not enough: CanJoin moves the state to Joining without clearing inLobby.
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
    // Checked before the cast to unsigned below, which would turn -1 into 4294967295.
    if (expectedMaxPlayers < 0) {
        I.LocalFailure(Operation::JoinRandomRoom, FailureCode::BadRequest, "negative max players");
        return false;
    }
    if (!CanJoin(I, Operation::JoinRandomRoom)) return false;
    proto::ClientMessage m;
    auto* j = m.mutable_join_random_room();
    PropertiesToWire(expected, *j->mutable_expected_props());
    j->set_expected_max_players(static_cast<uint32_t>(expectedMaxPlayers));
    // Outside a lobby the field is left unset.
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
    // A named lobby wins, then the lobby joined, then none. With `lobby` empty while in "ranked",
    // the room is created in "ranked".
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
    // Set before the server answers, so Instantiate, SendRpc and other room operations are refused
    // from here on, while CanJoin accepts one queued join.
    I.state = ClientState::Leaving;
    proto::ClientMessage m;
    m.mutable_leave_room();
    return I.Send(m);
}

// Works in any state and reports no failure. The name is kept for the next hello, the local
// player's entry is updated at once, and a message goes out only when there is a connection.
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

const std::string& Client::WebUrl() const {
    return impl_->webUrl;
}

std::string AskWebUrl(const std::string& host, int port, double timeoutSeconds) {
    return proto::ProbeService(host, port, timeoutSeconds).webUrl;
}

const std::string& Client::NickName() const {
    return impl_->nickName;
}

// Checks state, then the caller's right, then that the target is in the room. A true result means
// the request was sent; `master` is not changed here.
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
    // An absent optional is left out of the message, which keeps "not given" apart from an
    // explicit false.
    if (isOpen) s->set_is_open(*isOpen);
    if (isVisible) s->set_is_visible(*isVisible);
    return I.Send(m);
}

// Builds the object locally first and then tells the server, so the caller gets a working object
// without waiting for a reply. If the local build fails, nothing is sent.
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
        // Steps through 1 to 999 and wraps: 0 gives 1, 998 gives 999, 999 gives 1. For actor 3 the
        // ids run from 3001 to 3999, clear of other actors' ranges and of scene views, which stay
        // below 1000. Going on from the last number avoids reusing a freed id at once. After 999
        // taken candidates the call fails.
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

// A null object, one without a view, and a scene view are all refused with the same failure as
// being outside a room. The object is removed here straight after the message is queued, without
// waiting for an answer.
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
    // Both are needed, as inLobby can still be set while a join is under way.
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
// Points into the client's own room record, so it must not be kept past the point where the room
// is cleared, such as a Disconnect.
const RoomInfo* Client::CurrentRoom() const {
    return impl_->room ? &*impl_->room : nullptr;
}

// Returns copies, so the list stays valid but does not follow later changes.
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
// Outside a room the local actor is 0 and the player table is empty, so this gives nullopt.
std::optional<Player> Client::LocalPlayer() const {
    return GetPlayer(impl_->localActor);
}
int Client::LocalActorId() const {
    return impl_->localActor;
}
bool Client::IsMasterClient() const {
    // The room test is needed because both ids are 0 outside a room and would match.
    return impl_->room && impl_->master == impl_->localActor;
}
int Client::MasterClientId() const {
    return impl_->master;
}
void Client::Poll() {
    impl_->Poll();
}

void Client::SetKeepalive(const Keepalive& keepalive) {
    impl_->keepalive = keepalive;
}

// ---------------------------------------------------------------- NetworkView

NetworkView::NetworkView() = default;

NetworkView::~NetworkView() {
    if (auto c = client_.lock()) c->UnregisterView(this);
}

// Takes over the identity left by MakeObject. A view that wakes without one waiting stays
// unregistered until SetViewId or MakeObject sets it up.
void NetworkView::Awake() {
    if (!tSetup.active) return;
    // Built by Client::Instantiate: take the id before the other components' Awake look at it.
    tSetup.active = false;
    client_ = tSetup.client;
    viewId_ = tSetup.viewId;
    owner_ = tSetup.owner;
    prefab_ = tSetup.prefab;
    networked_ = true;
    // Comes last because RegisterView reads viewId_.
    if (auto c = client_.lock()) c->RegisterView(this);
}

void NetworkView::OnDestroy() {
    if (auto c = client_.lock()) c->UnregisterView(this);
}

// Scene views have no owning player, so the room's master counts as their owner. For others, the
// test against 0 keeps a view without an owner from matching a client that has no actor id.
bool NetworkView::IsMine() const {
    auto c = client_.lock();
    if (!c) return false;
    if (isSceneView()) return c->room && c->master == c->localActor;
    return owner_ != 0 && owner_ == c->localActor;
}

// Ties a view placed in the scene to the thread's current client, making that client if there is
// none. An id outside the range is logged and leaves the view as it was.
void NetworkView::SetViewId(int id) {
    if (id <= 0 || id >= 1000) {
        std::fprintf(stderr, "net: scene view id %d refused (scene views are 1 to 999)\n", id);
        return;
    }
    Client* client = &Client::Current();
    // Must run before viewId_ changes, since UnregisterView finds the old entry by that id.
    if (auto c = client_.lock()) c->UnregisterView(this);
    client_ = client->impl_;
    viewId_ = id;
    owner_ = 0;
    networked_ = false;
    client->impl_->RegisterView(this);
}

// Sends a call on this view to the room. Without a client the failure can only be logged; outside
// a room it is reported through OnOperationFailed.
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
    // A call that could not be queued is not run locally either, so this client does not act on
    // something the others will not get.
    if (!c->Send(m)) return false;
    // Only All runs here directly, with the local player as sender. Others and AllViaServer are
    // just sent.
    if (target == RpcTarget::All) {
        // "To all" runs here at once, by the same rules as on the others; the server relays it.
        c->RunCall(*this, operation, args, c->SenderOf(c->localActor));
    }
    return true;
}

}  // namespace tp::net
