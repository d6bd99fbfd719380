/*
 * Turns the frames of attached clients into changes of rooms and lobbies, and sends the outcome to
 * the sender, the room or the lobby. A request that needs the directory shared with other nodes
 * sets the client's waiting flag and finishes in a callback; requests arriving meanwhile queue in
 * held, and Drain replays them in order. A room held by another node is reached by redirecting the
 * client there. Changed room lists go out from Tick, which has to be called regularly. The tables
 * take no locks, so calls and directory answers must come on one thread.
 */
#include "server/relay/RelayCore.h"

#include <google/protobuf/arena.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "proto/FrameCodec.h"
#include "proto/HostPort.h"

namespace tp::server {

namespace {

// The name limits are compared with std::string::size(), so they count bytes, not characters.
constexpr size_t kMaxName = 128;  // room, lobby, prefab and operation names
constexpr size_t kMaxNick = 128;
constexpr size_t kMaxObjectsPerRoom = 4096;
constexpr size_t kMaxPlayersLimit = 1000;
// Room lists stop short of the frame cap; later rooms are left out.
constexpr size_t kRoomListBudget = proto::kMaxFrameBody - 1024;
// Requests a client may send while one waits for the directory.
constexpr size_t kMaxHeld = 256;
// The stack block a frame is parsed into; larger frames spill to the heap.
constexpr size_t kArenaBlock = 2048;

}  // namespace

RelayCore::RelayCore(RelayConfig config, std::unique_ptr<Directory> directory)
    : config_(std::move(config)), directory_(std::move(directory)) {}

RelayCore::~RelayCore() = default;

// Clients are reachable two ways: clients_ owns them by pointer, byId_ finds them by number.
// Directory callbacks keep the number, because the client may be gone by the time the answer
// comes, and numbers are handed out upwards and not reused.
RelayCore::Client* RelayCore::Attach(Peer& peer) {
    auto c = std::make_unique<Client>();
    c->peer = &peer;
    c->id = nextClientId_++;
    Client* raw = c.get();
    byId_[raw->id] = raw;
    clients_.emplace(raw, std::move(c));
    return raw;
}

// An unknown pointer is ignored, so a second call for the same client does nothing. Exit and
// LeaveLobbySet have to run before the erase: they read the client's fields and take its raw
// pointer out of the room and the lobby set, which would otherwise dangle.
void RelayCore::Detach(Client* client) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    Exit(client);
    LeaveLobbySet(client);
    byId_.erase(client->id);
    clients_.erase(it);
}

// AppendFrame adds to the end of scratch_, hence the clear first. The buffer is shared with
// Broadcast and keeps its capacity between messages. A message that cannot be framed is dropped
// without a reply.
void RelayCore::Send(Client* c, const proto::ServerMessage& msg) {
    scratch_.clear();
    if (proto::AppendFrame(msg, scratch_)) c->peer->SendFrame(scratch_);
}

// The message is encoded once and the same bytes go to each member. Since scratch_ is being read
// during the loop, nothing in it may call Send or Broadcast. A null except means that the whole
// room gets the message.
void RelayCore::Broadcast(Room& room, const proto::ServerMessage& msg, const Client* except) {
    scratch_.clear();
    if (!proto::AppendFrame(msg, scratch_)) return;
    for (auto& [id, m] : room.members)
        if (m != except) m->peer->SendFrame(scratch_);
}

void RelayCore::Fail(Client* c, proto::Op op, proto::ErrorCode code, const std::string& text) {
    proto::ServerMessage out;
    auto* e = out.mutable_error();
    e->set_op(op);
    e->set_code(code);
    e->set_message(text);
    Send(c, out);
}

void RelayCore::OnFrame(Client* client, std::string_view body) {
    // Parsed into an arena on the stack: a relayed call allocates nothing on its way through.
    alignas(8) char block[kArenaBlock];
    // The message dies with this arena when the function returns. Whatever outlasts the call, such
    // as a held request or a callback's captures, must be a copy.
    google::protobuf::Arena arena(block, sizeof block);
    auto* msg = google::protobuf::Arena::CreateMessage<proto::ClientMessage>(&arena);
    if (!msg->ParseFromArray(body.data(), static_cast<int>(body.size()))) {
        Fail(client, proto::OP_FRAME, proto::BAD_REQUEST, "malformed message");
        return;
    }
    OnMessage(client, *msg);
}

// First step of a directory callback: it ends the wait and returns the client, or null if the
// client has been detached since it asked. The wait has to end before Drain runs, or Drain would
// replay nothing.
RelayCore::Client* RelayCore::Answered(uint64_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return nullptr;
    it->second->waiting = false;
    return it->second;
}

// Replays held requests until one of them starts a new wait; the answer to that one calls Drain
// again for the rest.
void RelayCore::Drain(Client* c) {
    // The id is copied up front so that the check after OnMessage need not touch c, which may have
    // been freed by then.
    const uint64_t id = c->id;
    while (!c->waiting && !c->held.empty()) {
        proto::ClientMessage next = std::move(c->held.front());
        c->held.pop_front();
        OnMessage(c, next);
        if (!byId_.count(id)) return;
    }
}

void RelayCore::OnMessage(Client* c, const proto::ClientMessage& msg) {
    using M = proto::ClientMessage;
    if (msg.body_case() == M::BODY_NOT_SET) {
        Fail(c, proto::OP_FRAME, proto::UNKNOWN_KIND, "unknown message kind");
        return;
    }
    // Hello, pong and ping are dealt with before the welcome and waiting checks, so a ping is
    // answered even before the hello or during a slow directory request. They are therefore not
    // kept in order with held requests.
    if (msg.body_case() == M::kHello) return OnHello(c, msg.hello());
    if (msg.body_case() == M::kPong) return;
    if (msg.body_case() == M::kPing) {
        proto::ServerMessage out;
        out.mutable_pong()->set_stamp(msg.ping().stamp());
        Send(c, out);
        return;
    }
    if (!c->welcomed) {
        Fail(c, proto::OP_HELLO, proto::WRONG_STATE, "say hello first");
        return;
    }
    // With 256 requests held, the next one is refused and dropped; those already held stay queued.
    if (c->waiting) {
        if (c->held.size() >= kMaxHeld)
            return Fail(c, proto::OP_FRAME, proto::RATE_LIMITED,
                        "too many requests while the last one waits");
        // This copies the message out of the caller's arena.
        c->held.push_back(msg);
        return;
    }
    try {
        Dispatch(c, msg);
    } catch (const std::exception& e) {
        // One request failed; the client and every other one go on.
        if (log_)
            log_(std::string("internal error serving ") + c->peer->Describe() + ": " + e.what());
        // Left set, the flag would send each later request into held, with no callback coming to
        // drain it.
        c->waiting = false;  // no answer is coming for it
        Fail(c, proto::OP_FRAME, proto::INTERNAL, "internal error");
    }
}

// Reached only through OnMessage, so the handlers can count on a welcomed client with no directory
// request pending. Each checks for itself whether the client is in a room or a lobby.
void RelayCore::Dispatch(Client* c, const proto::ClientMessage& msg) {
    using M = proto::ClientMessage;
    switch (msg.body_case()) {
        case M::kJoinLobby:
            return OnJoinLobby(c, msg.join_lobby());
        case M::kLeaveLobby:
            return OnLeaveLobby(c);
        case M::kCreateRoom:
            return OnCreateRoom(c, msg.create_room());
        case M::kJoinRoom:
            return OnJoinRoom(c, msg.join_room());
        case M::kJoinRandomRoom:
            return OnJoinRandom(c, msg.join_random_room());
        case M::kLeaveRoom:
            return OnLeaveRoom(c);
        case M::kSetNickName:
            return OnSetNickName(c, msg.set_nick_name());
        case M::kSetMasterClient:
            return OnSetMaster(c, msg.set_master_client());
        case M::kSetRoomProperties:
            return OnSetRoomProperties(c, msg.set_room_properties());
        case M::kInstantiate:
            return OnInstantiate(c, msg.instantiate());
        case M::kDestroyObject:
            return OnDestroyObject(c, msg.destroy_object());
        case M::kRemoteCall:
            return OnRemoteCall(c, msg.remote_call());
        default:
            Fail(c, proto::OP_FRAME, proto::UNKNOWN_KIND, "unknown message kind");
    }
}

void RelayCore::OnHello(Client* c, const proto::Hello& m) {
    // Refusing a second hello keeps gameVersion fixed from here on. It is part of the keys of
    // rooms_ and lobbies_, so a change would leave the client unable to find its own lobby set.
    if (c->welcomed) return Fail(c, proto::OP_HELLO, proto::WRONG_STATE, "already connected");
    if (m.game_version().size() > kMaxName || m.nick_name().size() > kMaxNick)
        return Fail(c, proto::OP_HELLO, proto::BAD_REQUEST, "name too long");
    c->welcomed = true;
    c->gameVersion = m.game_version();
    c->nickName = m.nick_name();
    proto::ServerMessage out;
    out.mutable_welcome()->set_node_id(config_.nodeId);
    out.mutable_welcome()->set_game_version(c->gameVersion);
    out.mutable_welcome()->set_web_url(config_.webUrl);
    out.mutable_welcome()->set_protocol(proto::kKeepaliveProtocol);
    Send(c, out);
}

// Safe to call for a client in no lobby. When the last member goes, the remembered list and
// version go with the set, so the next client to join starts afresh instead of being compared with
// an old list.
void RelayCore::LeaveLobbySet(Client* c) {
    if (!c->inLobby) return;
    Key key{c->gameVersion, c->lobby};
    auto it = lobbies_.find(key);
    if (it != lobbies_.end()) {
        it->second.erase(c);
        if (it->second.empty()) {
            lobbies_.erase(it);
            lastPushed_.erase(key);
            seenVersion_.erase(key);
        }
    }
    c->inLobby = false;
}

void RelayCore::OnJoinLobby(Client* c, const proto::JoinLobby& m) {
    if (c->room) return Fail(c, proto::OP_JOIN_LOBBY, proto::WRONG_STATE, "in a room");
    if (m.lobby().size() > kMaxName)
        return Fail(c, proto::OP_JOIN_LOBBY, proto::BAD_REQUEST, "name too long");
    // Has to come before c->lobby changes, since the old set is looked up by that name.
    LeaveLobbySet(c);
    c->lobby = m.lobby();
    c->inLobby = true;
    Key key{c->gameVersion, c->lobby};
    lobbies_[key].insert(c);
    proto::ServerMessage out;
    out.mutable_joined_lobby()->set_lobby(c->lobby);
    Send(c, out);
    // The newcomer gets the current list at once; the others only when it changes.
    std::string list = BuildRoomList(c->gameVersion, c->lobby);
    c->peer->SendFrame(list);
    // Only the first member records what was sent. Overwriting an existing entry would mark the
    // new list as delivered to members who have not had it, and Tick would then skip them.
    if (!lastPushed_.count(key)) {
        lastPushed_[key] = list;
        seenVersion_[key] = ListVersion(c->gameVersion);
    }
}

void RelayCore::OnLeaveLobby(Client* c) {
    if (!c->inLobby) return Fail(c, proto::OP_LEAVE_LOBBY, proto::WRONG_STATE, "not in a lobby");
    LeaveLobbySet(c);
    proto::ServerMessage out;
    out.mutable_left_lobby();
    Send(c, out);
}

DirectoryRoom RelayCore::Describe(const Room& room) const {
    DirectoryRoom d;
    d.gameVersion = room.gameVersion;
    d.lobby = room.lobby;
    d.name = room.name;
    d.node = config_.nodeId;
    d.address = config_.advertise;
    d.playerCount = static_cast<uint32_t>(room.members.size());
    d.maxPlayers = room.options.max_players();
    d.isOpen = room.options.is_open();
    d.isVisible = room.options.is_visible();
    d.created = room.created;
    // Only custom properties named in lobby_props reach the directory and the lobby. With
    // lobby_props {bet, mode} and custom properties {bet, seed}, just bet is copied; mode has no
    // value and is left out.
    for (auto& key : room.options.lobby_props())
        for (auto& p : room.options.custom_props())
            if (p.key() == key) {
                d.lobbyProps.push_back(p);
                break;
            }
    return d;
}

// To be called after a change to anything Describe reports. The local version makes Tick rebuild
// the lists of this node's lobbies, and the update tells the directory. After Shutdown only the
// version moves.
void RelayCore::Publish(const Room& room) {
    ++localVersion_[room.gameVersion];
    if (!shutdown_) directory_->Update(Describe(room));
}

std::vector<DirectoryRoom> RelayCore::AllRooms(const std::string& gameVersion) const {
    return WithLocal(gameVersion, directory_->OtherRooms(gameVersion));
}

std::vector<DirectoryRoom> RelayCore::WithLocal(const std::string& gameVersion,
                                                std::vector<DirectoryRoom> all) const {
    // rooms_ is ordered by game version and then name, so the empty name gives the first possible
    // place of this version's rooms, and the loop ends at the first room of another version.
    for (auto it = rooms_.lower_bound(Key{gameVersion, ""});
         it != rooms_.end() && it->first.first == gameVersion; ++it)
        all.push_back(Describe(*it->second));
    // Oldest first. PickRandom relies on this order to fill old rooms before new ones, and
    // BuildRoomList to leave out the newest when space runs out.
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.created < b.created; });
    return all;
}

// The sum moves when a room changes here or the directory reports a change. Tick compares it for
// equality only, so its size has no meaning.
uint64_t RelayCore::ListVersion(const std::string& gameVersion) {
    return directory_->Version(gameVersion) + localVersion_[gameVersion];
}

void RelayCore::OnCreateRoom(Client* c, const proto::CreateRoom& m) {
    if (c->room) return Fail(c, proto::OP_CREATE_ROOM, proto::WRONG_STATE, "already in a room");
    const auto& o = m.options();
    if (m.name().size() > kMaxName || m.lobby().size() > kMaxName)
        return Fail(c, proto::OP_CREATE_ROOM, proto::BAD_REQUEST, "name too long");
    // 1000 is accepted and 1001 refused. Zero passes too and means no limit, as JoinLocal reads
    // it.
    if (o.max_players() > kMaxPlayersLimit)
        return Fail(c, proto::OP_CREATE_ROOM, proto::BAD_REQUEST, "max players out of range");
    if (o.ByteSizeLong() > 16 * 1024)
        return Fail(c, proto::OP_CREATE_ROOM, proto::BAD_REQUEST, "room properties too large");

    // Shared with the callback below, which keeps the room alive until the directory answers. It
    // is not in rooms_ until the claim is granted, so nobody can join it before then.
    auto room = std::make_shared<Room>();
    room->gameVersion = c->gameVersion;
    // The lobby named in the request wins, then the one the client is in, then the empty name.
    room->lobby = !m.lobby().empty() ? m.lobby() : (c->inLobby ? c->lobby : std::string());
    room->options = o;
    // Creation order across nodes and restarts: the wall clock in microseconds, never repeated.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // If the clock stands still or steps back, the last stamp plus one is used: after 1000, a
    // clock at 990 gives 1001, while a clock at 1500 gives 1500.
    lastCreated_ = std::max(lastCreated_ + 1, static_cast<uint64_t>(now.count()));
    room->created = lastCreated_;
    if (m.name().empty()) {
        // Unique across nodes: the node id is unique, the stamp is unique within it.
        char buf[64];
        // On node-1 a stamp of 255 gives the name node-1-ff. A 64-bit stamp needs at most 16 hex
        // digits, well within the buffer.
        std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(room->created));
        room->name = config_.nodeId + "-" + buf;
    } else {
        room->name = m.name();
    }
    // Spares the directory a claim that is bound to fail. The callback looks again, because a room
    // of that name may appear here while the claim is under way.
    if (rooms_.count(Key{room->gameVersion, room->name}))
        return Fail(c, proto::OP_CREATE_ROOM, proto::NAME_TAKEN, "a room of that name exists");
    // Set before the call: should the directory answer before Claim returns, Answered clears the
    // flag, and setting it afterwards would leave the client waiting for good. The other directory
    // requests keep the same order.
    c->waiting = true;
    directory_->Claim(Describe(*room), [this, id = c->id, room](DirectoryAnswer<bool> a) {
        // Copied now because the room is moved from further down, which may leave its strings
        // empty.
        Key key{room->gameVersion, room->name};
        Client* who = Answered(id);
        const bool ours = a.ok() && a.value && !rooms_.count(key);
        if (!who || who->room) {
            // Nobody is left to enter the room, so the granted claim is given back. Without the
            // test of ours this could withdraw a room that someone else holds under the name.
            if (ours) directory_->Remove(key.first, key.second);
            return;
        }
        if (!a.ok()) {
            Fail(who, proto::OP_CREATE_ROOM, proto::INTERNAL, a.error);
        } else if (!ours) {
            Fail(who, proto::OP_CREATE_ROOM, proto::NAME_TAKEN, "a room of that name exists");
        } else {
            Room& r = *room;
            rooms_.emplace(key, std::make_unique<Room>(std::move(r)));
            Enter(who, *rooms_[key], true);
        }
        Drain(who);
    });
}

// Puts the client into a room that the caller has already found open and not full. Being in a room
// ends lobby membership, so no more room lists are sent to it.
void RelayCore::Enter(Client* c, Room& room, bool created) {
    LeaveLobbySet(c);
    c->room = &room;
    // Numbers only go up within a room, so a late joiner does not inherit the number of a player
    // who left, nor the view ids derived from it.
    c->actorId = room.nextActor++;
    room.members[c->actorId] = c;
    // Zero stands for no master yet, so no actor may have that number. The first client to enter
    // becomes master.
    if (room.master == 0) room.master = c->actorId;

    proto::ServerMessage entered;
    auto* p = entered.mutable_player_entered()->mutable_player();
    p->set_actor_id(c->actorId);
    p->set_nick_name(c->nickName);
    Broadcast(room, entered, c);

    proto::ServerMessage out;
    auto* j = out.mutable_joined_room();
    j->set_name(room.name);
    j->set_created(created);
    j->set_actor_id(c->actorId);
    j->set_master_actor_id(room.master);
    *j->mutable_options() = room.options;
    j->set_lobby(room.lobby);
    // The newcomer is already in members, so the list it receives includes itself.
    for (auto& [id, m] : room.members) {
        auto* pi = j->add_players();
        pi->set_actor_id(id);
        pi->set_nick_name(m->nickName);
    }
    for (auto& obj : room.objects) *j->add_objects() = obj;
    Send(c, out);
    Publish(room);
}

// Takes the client out of its room, for a leave request as well as a lost connection. It does
// nothing for a client in no room and sends the leaver nothing; OnLeaveRoom does that itself.
void RelayCore::Exit(Client* c) {
    Room* room = c->room;
    if (!room) return;
    int actor = c->actorId;
    room->members.erase(actor);
    c->room = nullptr;
    c->actorId = 0;
    if (room->members.empty()) {
        // An empty room is not published but withdrawn. The version still has to move, or lobby
        // members would go on seeing the room.
        ++localVersion_[room->gameVersion];
        if (!shutdown_) directory_->Remove(room->gameVersion, room->name);
        // This destroys the room, so it must not be touched afterwards.
        rooms_.erase(Key{room->gameVersion, room->name});
        return;
    }
    // The leaver's objects go without an object_destroyed message for each. The others have to
    // drop them themselves on player_left.
    std::erase_if(room->objects, [actor](const proto::NetObject& o) { return o.owner() == actor; });
    // The master role passes to the first entry in members. It is settled before the message is
    // built, so the others learn of the departure and the new master together.
    if (room->master == actor) room->master = room->members.begin()->first;
    proto::ServerMessage left;
    left.mutable_player_left()->set_actor_id(actor);
    left.mutable_player_left()->set_master_actor_id(room->master);
    Broadcast(*room, left, nullptr);
    Publish(*room);
}

// Only tells the client where to connect. Nothing changes on this node, so a client in a lobby
// stays there and keeps getting lists until it leaves or disconnects.
void RelayCore::Redirect(Client* c, const DirectoryRoom& where, proto::Op op) {
    const auto holder = proto::ParseHostPort(where.address);
    if (!holder) return Fail(c, op, proto::INTERNAL, "room holder has no address");
    proto::ServerMessage out;
    auto* r = out.mutable_redirect();
    r->set_host(holder->host);
    r->set_port(static_cast<uint32_t>(holder->port));
    r->set_room(where.name);
    r->set_op(op);
    Send(c, out);
}

void RelayCore::OnJoinRoom(Client* c, const proto::JoinRoom& m) {
    if (c->room) return Fail(c, proto::OP_JOIN_ROOM, proto::WRONG_STATE, "already in a room");
    auto it = rooms_.find(Key{c->gameVersion, m.name()});
    if (it != rooms_.end()) return JoinLocal(c, *it->second);
    // An overlong name gets the same answer as an unknown room, without a question to the
    // directory.
    if (m.name().size() > kMaxName)
        return Fail(c, proto::OP_JOIN_ROOM, proto::ROOM_NOT_FOUND, "no room of that name");
    c->waiting = true;
    directory_->Find(
        c->gameVersion, m.name(),
        [this, id = c->id, name = m.name()](DirectoryAnswer<std::optional<DirectoryRoom>> a) {
            Client* who = Answered(id);
            if (!who) return;
            // Looked up afresh, as rooms may have come and gone during the wait. The local room is
            // tried before the error is looked at, so a failing directory does not keep a client
            // out of a room on this node.
            auto local = rooms_.find(Key{who->gameVersion, name});
            if (who->room)
                Fail(who, proto::OP_JOIN_ROOM, proto::WRONG_STATE, "already in a room");
            else if (local != rooms_.end())  // made here meanwhile
                JoinLocal(who, *local->second);
            else if (!a.ok())
                Fail(who, proto::OP_JOIN_ROOM, proto::INTERNAL, a.error);
            else if (a.value)
                Redirect(who, *a.value, proto::OP_JOIN_ROOM);
            else
                Fail(who, proto::OP_JOIN_ROOM, proto::ROOM_NOT_FOUND, "no room of that name");
            Drain(who);
        });
}

void RelayCore::JoinLocal(Client* c, Room& room) {
    if (!room.options.is_open())
        return Fail(c, proto::OP_JOIN_ROOM, proto::ROOM_CLOSED, "room is closed");
    // With max_players 5 the fifth client gets in and the sixth is refused; with 0 there is no
    // limit.
    if (room.options.max_players() != 0 && room.members.size() >= room.options.max_players())
        return Fail(c, proto::OP_JOIN_ROOM, proto::ROOM_FULL, "room is full");
    Enter(c, room, false);
}

void RelayCore::OnJoinRandom(Client* c, const proto::JoinRandomRoom& m) {
    if (c->room)
        return Fail(c, proto::OP_JOIN_RANDOM_ROOM, proto::WRONG_STATE, "already in a room");
    // The directory's latest, so that a room made elsewhere a moment ago is found; while it is
    // away, the last known rooms (this node's own are always current).
    c->waiting = true;
    // The request is captured by value, since the original lives in the arena of a frame that may
    // be long finished when the answer comes.
    directory_->FetchOthers(
        c->gameVersion, [this, id = c->id, m](DirectoryAnswer<std::vector<DirectoryRoom>> a) {
            Client* who = Answered(id);
            if (!who) return;
            if (who->room)
                Fail(who, proto::OP_JOIN_RANDOM_ROOM, proto::WRONG_STATE, "already in a room");
            else
                PickRandom(who, m, a.ok() ? a.value : directory_->OtherRooms(who->gameVersion));
            Drain(who);
        });
}

void RelayCore::PickRandom(Client* c, const proto::JoinRandomRoom& m,
                           std::vector<DirectoryRoom> others) {
    std::string lobby = !m.lobby().empty() ? m.lobby() : (c->inLobby ? c->lobby : std::string());
    // Matching uses what the lobby sees (the lobby-visible properties); oldest rooms fill first.
    for (auto& d : WithLocal(c->gameVersion, std::move(others))) {
        if (d.lobby != lobby || !d.isVisible || !d.Joinable()) continue;
        // Zero accepts rooms of any size. A request for 5 skips a room for 4 and also one without
        // a limit, whose maxPlayers is 0.
        if (m.expected_max_players() != 0 && d.maxPlayers != m.expected_max_players()) continue;
        if (!PropsMatch(d.lobbyProps, m.expected_props())) continue;
        // The first match ends the search, even if it lies on another node and a younger room here
        // would match as well.
        if (d.node != config_.nodeId) return Redirect(c, d, proto::OP_JOIN_RANDOM_ROOM);
        auto it = rooms_.find(Key{c->gameVersion, d.name});
        if (it == rooms_.end()) continue;
        Room& room = *it->second;
        // The same tests as in JoinLocal, written out because an unsuitable room must lead on to
        // the next candidate, not to an error for the client.
        if (!room.options.is_open() ||
            (room.options.max_players() != 0 && room.members.size() >= room.options.max_players()))
            continue;
        return Enter(c, room, false);
    }
    Fail(c, proto::OP_JOIN_RANDOM_ROOM, proto::NO_MATCH, "no open room matches");
}

void RelayCore::OnLeaveRoom(Client* c) {
    if (!c->room) return Fail(c, proto::OP_LEAVE_ROOM, proto::WRONG_STATE, "not in a room");
    // The client is not put back into its former lobby. Enter cleared that membership, so it has
    // to join a lobby again to receive lists.
    Exit(c);
    proto::ServerMessage out;
    out.mutable_left_room();
    Send(c, out);
}

void RelayCore::OnSetNickName(Client* c, const proto::SetNickName& m) {
    if (m.nick_name().size() > kMaxNick)
        return Fail(c, proto::OP_SET_NICK_NAME, proto::BAD_REQUEST, "name too long");
    // The name may change outside a room too; there it is only stored for the next Enter. The
    // sender gets no reply on success, and only the others in the room are told.
    c->nickName = m.nick_name();
    if (!c->room) return;
    proto::ServerMessage out;
    auto* p = out.mutable_player_changed()->mutable_player();
    p->set_actor_id(c->actorId);
    p->set_nick_name(c->nickName);
    Broadcast(*c->room, out, c);
}

void RelayCore::OnSetMaster(Client* c, const proto::SetMasterClient& m) {
    if (!c->room) return Fail(c, proto::OP_SET_MASTER_CLIENT, proto::WRONG_STATE, "not in a room");
    Room& room = *c->room;
    if (room.master != c->actorId)
        return Fail(c, proto::OP_SET_MASTER_CLIENT, proto::NOT_MASTER,
                    "only the master may name a master");
    if (!room.members.count(m.actor_id()))
        return Fail(c, proto::OP_SET_MASTER_CLIENT, proto::BAD_REQUEST,
                    "no such player in the room");
    room.master = m.actor_id();
    proto::ServerMessage out;
    out.mutable_master_changed()->set_master_actor_id(room.master);
    // The sender is included. No Publish follows, because the directory entry does not carry the
    // master.
    Broadcast(room, out, nullptr);
}

void RelayCore::OnSetRoomProperties(Client* c, const proto::SetRoomProperties& m) {
    if (!c->room)
        return Fail(c, proto::OP_SET_ROOM_PROPERTIES, proto::WRONG_STATE, "not in a room");
    Room& room = *c->room;
    // Open, visible and the properties quick play matches on are the master's to set.
    if (room.master != c->actorId)
        return Fail(c, proto::OP_SET_ROOM_PROPERTIES, proto::NOT_MASTER,
                    "only the master may change the room");
    // Changes go into a copy, so a request refused for its size leaves the room as it was.
    proto::RoomOptions next = room.options;
    auto& props = *next.mutable_custom_props();
    // Properties are merged by key: {a:1, b:2} with {b:3, c:4} gives {a:1, b:3, c:4}. A key cannot
    // be removed this way, and max_players and lobby_props stay as they were set at creation.
    for (auto& p : m.props()) {
        auto it =
            std::find_if(props.begin(), props.end(), [&](auto& q) { return q.key() == p.key(); });
        if (it != props.end())
            *it->mutable_value() = p.value();
        else
            *props.Add() = p;
    }
    if (m.has_is_open()) next.set_is_open(m.is_open());
    if (m.has_is_visible()) next.set_is_visible(m.is_visible());
    // Measured after the merge, so many small changes cannot grow the room past the limit that
    // OnCreateRoom applies.
    if (next.ByteSizeLong() > 16 * 1024)
        return Fail(c, proto::OP_SET_ROOM_PROPERTIES, proto::BAD_REQUEST,
                    "room properties too large");
    room.options = std::move(next);
    proto::ServerMessage out;
    *out.mutable_room_changed()->mutable_options() = room.options;
    Broadcast(room, out, nullptr);
    Publish(room);
}

void RelayCore::OnInstantiate(Client* c, const proto::Instantiate& m) {
    if (!c->room) return Fail(c, proto::OP_INSTANTIATE, proto::WRONG_STATE, "not in a room");
    Room& room = *c->room;
    // For actor 3, the ids 3001 to 3999 pass. 3000 fails on the remainder, and 4001 on the
    // quotient, which is 4.
    int id = m.view_id();
    // A client can only create views in its own range: owner x 1000 + n, n from 1 to 999.
    if (id / 1000 != c->actorId || id % 1000 == 0 || m.prefab().empty() ||
        m.prefab().size() > kMaxName)
        return Fail(c, proto::OP_INSTANTIATE, proto::BAD_REQUEST,
                    "view id outside the sender's range");
    if (room.objects.size() >= kMaxObjectsPerRoom)
        return Fail(c, proto::OP_INSTANTIATE, proto::BAD_REQUEST, "too many objects in the room");
    for (auto& o : room.objects)
        if (o.view_id() == id)
            return Fail(c, proto::OP_INSTANTIATE, proto::BAD_REQUEST, "view id in use");
    proto::NetObject obj;
    obj.set_view_id(id);
    obj.set_owner(c->actorId);
    obj.set_prefab(m.prefab());
    // Kept so that Enter can hand the objects to players who join later.
    room.objects.push_back(obj);
    proto::ServerMessage out;
    *out.mutable_object_created()->mutable_object() = obj;
    // The sender hears back only when the request is refused.
    Broadcast(room, out, c);
}

void RelayCore::OnDestroyObject(Client* c, const proto::DestroyObject& m) {
    if (!c->room) return Fail(c, proto::OP_DESTROY_OBJECT, proto::WRONG_STATE, "not in a room");
    Room& room = *c->room;
    auto it = std::find_if(room.objects.begin(), room.objects.end(),
                           [&](auto& o) { return o.view_id() == m.view_id(); });
    if (it == room.objects.end())
        return Fail(c, proto::OP_DESTROY_OBJECT, proto::BAD_REQUEST, "no such object");
    if (it->owner() != c->actorId && room.master != c->actorId)
        return Fail(c, proto::OP_DESTROY_OBJECT, proto::NOT_MASTER,
                    "only the owner or the master may destroy it");
    room.objects.erase(it);
    proto::ServerMessage out;
    // The id is taken from the request, as the iterator is no longer valid after the erase.
    out.mutable_object_destroyed()->set_view_id(m.view_id());
    Broadcast(room, out, c);
}

// Relays a call without keeping it, so players who join later do not get earlier calls. The view
// id and arguments are passed on as they came.
void RelayCore::OnRemoteCall(Client* c, const proto::RemoteCall& m) {
    if (!c->room) return Fail(c, proto::OP_REMOTE_CALL, proto::WRONG_STATE, "not in a room");
    if (m.operation().empty() || m.operation().size() > kMaxName)
        return Fail(c, proto::OP_REMOTE_CALL, proto::BAD_REQUEST, "bad operation name");
    const Client* except = nullptr;
    switch (m.target()) {
        // Both targets leave the sender out. ALL_VIA_SERVER sends the call back to it as well, so
        // it sees its own call in the same order as the rest of the room.
        case proto::ALL:  // the sender ran it already
        case proto::OTHERS:
            except = c;
            break;
        case proto::ALL_VIA_SERVER:
            break;
        default:
            return Fail(c, proto::OP_REMOTE_CALL, proto::BAD_REQUEST, "unknown target");
    }
    alignas(8) char block[kArenaBlock];
    google::protobuf::Arena arena(block, sizeof block);
    auto* out = google::protobuf::Arena::CreateMessage<proto::ServerMessage>(&arena);
    auto* e = out->mutable_remote_call();
    e->set_view_id(m.view_id());
    e->set_operation(m.operation());
    e->set_sender(c->actorId);  // never what the client claims
    *e->mutable_args() = m.args();
    Broadcast(*c->room, *out, except);
}

std::string RelayCore::BuildRoomList(const std::string& gameVersion, const std::string& lobby) {
    proto::ServerMessage out;
    auto* list = out.mutable_room_list();
    list->set_lobby(lobby);
    // Counts the room entries only. The lobby name, at most 128 bytes, fits in the 1024 bytes that
    // kRoomListBudget keeps back.
    size_t size = 0;
    for (auto& d : AllRooms(gameVersion)) {
        if (d.lobby != lobby || !d.isVisible || !d.Joinable()) continue;
        proto::RoomInfo info;
        info.set_name(d.name);
        info.set_player_count(d.playerCount);
        info.set_max_players(d.maxPlayers);
        info.set_is_open(d.isOpen);
        for (auto& p : d.lobbyProps) *info.add_props() = p;
        // The extra 4 bytes allow for the tag and length that protobuf writes before each entry.
        // The first room that does not fit ends the list, even if a smaller one follows.
        size += info.ByteSizeLong() + 4;
        if (size > kRoomListBudget) break;
        *list->add_rooms() = std::move(info);
    }
    std::string frame;
    proto::AppendFrame(out, frame);
    return frame;
}

void RelayCore::PushRoomList(const Key& lobby, std::set<Client*>& members, bool force) {
    std::string frame = BuildRoomList(lobby.first, lobby.second);
    auto& last = lastPushed_[lobby];
    // A version can move for a room in another lobby or for a change the lobby does not see.
    // Comparing the finished frames keeps such changes from causing a push.
    if (!force && frame == last) return;
    last = frame;
    for (Client* m : members) m->peer->SendFrame(frame);
}

void RelayCore::Tick(double now) {
    // With an interval of 0.1, a push round at 5.00 makes a call at 5.05 return at once, and one
    // at 5.12 starts the next round. Changes in between go out as one list.
    if (now - lastPush_ < config_.lobbyPushInterval) return;
    lastPush_ = now;
    std::map<std::string, uint64_t> versions;
    for (auto& [key, members] : lobbies_) {
        auto v = versions.find(key.first);
        // The version is read once per game version in each round, however many lobbies share it.
        if (v == versions.end()) v = versions.emplace(key.first, ListVersion(key.first)).first;
        auto& s = seenVersion_[key];
        // An entry just made by the line above starts at 0, which may equal a real version. The
        // check of lastPushed_ makes sure a lobby without a recorded list is still built.
        if (s == v->second && lastPushed_.count(key)) continue;
        s = v->second;
        PushRoomList(key, members, false);
    }
}

// The flag goes up first, so rooms that empty or change as clients are detached later no longer
// call a directory that is shut down. The withdrawals have to precede its shutdown. Clients and
// rooms stay in place here and go through Detach.
void RelayCore::Shutdown() {
    shutdown_ = true;
    for (auto& [key, room] : rooms_) directory_->Remove(key.first, key.second);
    directory_->Shutdown();
}

}  // namespace tp::server
