// Client of the multiplayer service: the façade the game's components call.
//
// One Client per main thread (Client::Current()). Network I/O runs on the client's network
// thread; every callback and every remote call is delivered on the engine's main thread in the
// frame's network phase (the client installs an Engine phase hook). Without an Engine on the
// thread, call Poll() to deliver (tests driving several clients from one thread).
//
// Flow: Connect(host, port, gameVersion) -> OnConnectedToMaster -> JoinLobby -> OnJoinedLobby
// and OnRoomListUpdate (pushed again whenever the lobby's list changes) -> JoinRandomRoom /
// CreateRoom / JoinRoom -> OnCreatedRoom (creator only), OnJoinedRoom -> ... -> LeaveRoom ->
// OnLeftRoom, then OnConnectedToMaster again (join the lobby again from there).
// A join asked while a leave is still under way is carried out once the client is back on
// the master side (the server handles requests in order).
//
// Every operation answers false, and reports the failure through a callback in the next
// delivery, when it is asked in the wrong state (never a crash or a hang):
//   CreateRoom -> OnCreateRoomFailed, JoinRoom -> OnJoinRoomFailed,
//   JoinRandomRoom -> OnJoinRandomFailed, everything else -> OnOperationFailed.
//
// Disconnect causes: FailedToConnect (the connection never opened), Timeout (the server went
// silent, or dropped this client for silence), ClosedByServer (with the server's reason),
// ClosedByClient (Disconnect()).
//
// Thread rule: every method on the main thread of the engine that owns the client.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Value.h"

namespace tp::engine {
class Engine;
class GameObject;
}  // namespace tp::engine

namespace tp::net {

class NetworkView;

enum class DisconnectCause { None, FailedToConnect, Timeout, ClosedByServer, ClosedByClient };

// How a connection is kept alive. The client keeps it up itself: once it has sent nothing for
// `quiet` seconds it sends a keepalive, which the server reads and answers not (a client that
// plays sends none), so a quiet client costs the server next to nothing. A server or a network
// that has gone shows as bytes the server's side never acknowledges: they fail the connection
// once unacknowledged for `timeout - quiet` seconds, about when the server would drop the
// client. A server that is there but no longer reads or answers (stopped, stuck) shows only in
// its silence: one quiet for `serverQuiet` seconds is pinged, and one silent for `serverQuiet +
// timeout` is gone (Timeout). Each such ping costs the server a send, so it is rare.
struct Keepalive {
    double quiet = 4.0;         // seconds of this client's own silence before a keepalive
    double timeout = 10.0;      // the server's idle timeout; also bounds the connect
    double serverQuiet = 60.0;  // seconds of the server's silence before it is pinged
};
enum class RpcTarget { All, Others, AllViaServer };
enum class ClientState { Disconnected, Connecting, ConnectedToMaster, Joining, InRoom, Leaving };
enum class Operation {
    Connect,
    JoinLobby,
    LeaveLobby,
    CreateRoom,
    JoinRoom,
    JoinRandomRoom,
    LeaveRoom,
    SetNickName,
    SetMasterClient,
    SetRoomProperties,
    Instantiate,
    Destroy,
    RemoteCall
};
enum class FailureCode {
    WrongState,
    NotConnected,
    NoMatch,
    RoomNotFound,
    RoomFull,
    RoomClosed,
    NameTaken,
    BadRequest,
    NotMaster,
    RateLimited,
    Internal
};

const char* DisconnectCauseName(DisconnectCause c);

// Asks the service at host:port which web host it names, without a client connection:
// blocks for at most timeoutSeconds. Empty when it does not answer in time or names none.
std::string AskWebUrl(const std::string& host, int port, double timeoutSeconds);
const char* FailureCodeName(FailureCode c);

// Room properties: text keys, values of the engine's variant (int, float, bool, string, player).
using Properties = std::map<std::string, tp::engine::Value>;

struct Player {
    int actorId = 0;
    std::string nickName;
    bool isMasterClient = false;
    bool isLocal = false;
    bool isInactive = false;  // this service drops a player at once, so never set
    tp::engine::PlayerRef Ref() const { return {actorId}; }
};

struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;  // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    // In a room list: only the lobby-visible properties. For the current room: all of them.
    Properties customProperties;
};

struct RoomOptions {
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customProperties;
    std::vector<std::string> lobbyProperties;  // keys shown in room lists and used by random joins
};

// Callbacks; override what you need. A listener subscribes (Client::Subscribe) and keeps the
// token as a member, so the subscription ends with it. Listener order is not guaranteed; a
// callback that throws is logged with its name and the others still run.
class ConnectionCallbacks {
public:
    virtual ~ConnectionCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*player*/) {}
    virtual void OnRoomPropertiesUpdate() {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnDisconnected(DisconnectCause /*cause*/, const std::string& /*reason*/) {}
    virtual void OnOperationFailed(Operation /*op*/, FailureCode /*code*/,
                                   const std::string& /*message*/) {}
};

// Remote calls that reached this client and were not run, by reason. Only operations marked
// remote in their binding, from a sender the binding accepts, with arguments its checks pass,
// are run; the rest are dropped and counted here (one log line at most every few seconds).
struct DroppedCalls {
    uint64_t noReceiver = 0;   // no component binds the name
    uint64_t notRemote = 0;    // bound, but local only
    uint64_t wrongSender = 0;  // remote, but not from this sender
    uint64_t badValues = 0;    // arguments refused
    uint64_t failed = 0;       // ran and threw (the next calls are still delivered)
    uint64_t Refused() const { return notRemote + wrongSender + badValues; }
};

class Client {
public:
    // Binds to the engine's network phase when an engine is given (default: the thread's).
    explicit Client(tp::engine::Engine* engine);
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The calling thread's client: the last one constructed on it, or one made on first use
    // (bound to the thread's engine) and kept until the thread ends.
    static Client& Current();
    static Client* CurrentOrNull();

    // Adds the listener until the token is reset or destroyed (the client may go first).
    [[nodiscard]] tp::engine::Subscription Subscribe(ConnectionCallbacks& target);

    // --- connection and master side ---
    bool Connect(const std::string& host, int port, const std::string& gameVersion);
    // Closes the connection; OnDisconnected(ClosedByClient) follows in the next delivery.
    void Disconnect();
    bool JoinLobby(const std::string& lobby = "");
    bool LeaveLobby();
    // Rooms in the lobby, visible, open and not full, whose lobby-visible properties hold
    // every expected pair and (when expectedMaxPlayers is not 0) whose maximum is that.
    bool JoinRandomRoom(const Properties& expected = {}, int expectedMaxPlayers = 0);
    // An empty name lets the service pick a unique one; an empty lobby means the lobby joined.
    bool CreateRoom(const std::string& name, const RoomOptions& options,
                    const std::string& lobby = "");
    bool JoinRoom(const std::string& name);
    bool LeaveRoom();

    // --- players ---
    // Sent with the connection and kept across rooms; others hear of changes in a room.
    void SetNickName(const std::string& nick);
    const std::string& NickName() const;
    // Only the current master may name a new one (OnMasterClientSwitched on every client).
    bool SetMasterClient(int actorId);
    bool SetRoomProperties(const Properties& props, std::optional<bool> isOpen = std::nullopt,
                           std::optional<bool> isVisible = std::nullopt);

    // --- networked objects ---
    // Builds the prefab on every client of the room (late joiners too) with a NetworkView
    // whose id is owner x 1000 + n. nullptr when not in a room or the prefab is unknown.
    tp::engine::GameObject* Instantiate(const std::string& prefabName);
    // Destroys a networked object for everyone; the owner or the master may do it.
    bool Destroy(tp::engine::GameObject* obj);

    // --- state ---
    ClientState State() const;
    bool IsConnected() const;          // connected (in any state past the hello)
    bool IsConnectedAndReady() const;  // connected and no operation of the master side under way
    bool InsideLobby() const;
    bool InRoom() const;
    const std::string& LobbyName() const;
    // The web host the service named in its last welcome ("http://HOST:PORT/"); empty before
    // the first welcome, or when the service named none.
    const std::string& WebUrl() const;
    const std::vector<RoomInfo>& RoomList() const;
    // The room joined; nullptr outside a room.
    const RoomInfo* CurrentRoom() const;
    // Players of the current room by actor id; empty outside a room.
    std::vector<Player> PlayerList() const;
    std::vector<Player> PlayerListOthers() const;
    std::optional<Player> GetPlayer(int actorId) const;
    std::optional<Player> LocalPlayer() const;
    int LocalActorId() const;
    bool IsMasterClient() const;
    int MasterClientId() const;

    // The actor id of the sender of the remote call being delivered right now (the local
    // actor for a call "to all" run at once); 0 outside a delivery.
    static int CurrentSender();

    // Delivers everything received since the last call: callbacks and remote calls, each on
    // its own (one that throws is logged with its name and the next ones still arrive).
    void Poll();

    // Remote calls dropped since the client was made.
    const DroppedCalls& Dropped() const;

    // For the connections opened from now on.
    void SetKeepalive(const Keepalive& keepalive);

    struct Impl;

private:
    friend class NetworkView;
    std::shared_ptr<Impl> impl_;
};

}  // namespace tp::net
