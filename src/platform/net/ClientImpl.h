// The client's state on the main thread, and the bridge to its network thread.
#pragma once

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Bindings.h"
#include "platform/net/Client.h"
#include "platform/net/Connection.h"
#include "relay.pb.h"

namespace tp::net {

// Names the sender of the remote call being delivered (Client::CurrentSender) for its scope.
class SenderScope {
public:
    explicit SenderScope(int sender);
    ~SenderScope();
    SenderScope(const SenderScope&) = delete;
    SenderScope& operator=(const SenderScope&) = delete;

private:
    int saved_;
};

struct Client::Impl : std::enable_shared_from_this<Impl> {
    Impl();
    ~Impl();

    // --- network thread ---
    asio::io_context io;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    std::shared_ptr<Connection> connection;  // used only through posts to the network thread
    uint64_t generation = 0;
    Keepalive keepalive;

    // --- main thread ---
    tp::engine::Engine* engine = nullptr;
    int hookId = 0;
    ClientState state = ClientState::Disconnected;
    std::string gameVersion;
    std::string nickName;
    bool inLobby = false;
    std::string lobby;
    std::string webUrl;  // from the last welcome
    // Whether the node reads keepalive frames: assumed until its welcome says it does not (an
    // older node), since a frame sent before the welcome must already wake a newer one.
    bool nodeReadsKeepalives = true;
    bool silentLobby = false;  // the lobby join of a redirect: no callback
    std::vector<RoomInfo> roomList;
    std::optional<RoomInfo> room;
    std::map<int, Player> players;
    int localActor = 0;
    int master = 0;
    bool joinQueued = false;  // a join asked while leaving
    Operation joinOp = Operation::JoinRoom;
    struct RedirectPlan {
        std::string room;
        Operation op;
        std::optional<std::string> lobby;
    };
    std::optional<RedirectPlan> redirect;

    std::map<int, NetworkView*> views;
    int nextViewNumber = 0;
    struct PendingCall {
        std::string operation;
        std::vector<tp::engine::Value> args;
        tp::engine::RemoteSender sender;  // as it stood when the call arrived
        std::chrono::steady_clock::time_point at;
    };
    std::map<int, std::deque<PendingCall>> pending;
    std::vector<int> flushViews;  // registered since the last delivery, with calls held for them

    std::vector<ConnectionCallbacks*> targets;
    std::deque<std::function<void()>> local;  // failures found on the main thread
    bool polling = false;

    DroppedCalls dropped;
    // At most one log line per interval about what was dropped or failed; a peer drives none.
    struct Reports {
        std::chrono::steady_clock::time_point last{};
        uint64_t unreported = 0;
        std::string latest;
    } reports;

    // Operations
    bool Send(const proto::ClientMessage& msg);
    void Open(const std::string& host, int port);
    void CloseConnection();
    void LocalFailure(Operation op, FailureCode code, const std::string& message);
    // Calls the callback on every listener, each on its own: one that throws is reported
    // with the callback's name and the rest still hear of it.
    template <class F>
    void Fire(const char* callback, F&& f) {
        auto copy = targets;
        for (auto* t : copy) {
            if (std::find(targets.begin(), targets.end(), t) == targets.end()) continue;
            try {
                f(*t);
            } catch (const std::exception& e) {
                Report(std::string("callback ") + callback + " threw: " + e.what());
            } catch (...) {
                Report(std::string("callback ") + callback + " threw");
            }
        }
    }
    void Report(std::string what);
    // A short, printable form of a name a peer chose, for the log.
    static std::string PrintableName(const std::string& name);

    // Delivery (Delivery.cpp): one handler per kind of server message.
    void Poll();
    void RunLocal();
    void Handle(Inbound& in);
    void OnMessage(const proto::ServerMessage& m);
    void OnClosed(DisconnectCause cause, const std::string& reason);
    void OnWelcome();
    void OnJoinedLobby(const proto::JoinedLobby& j);
    void OnLeftLobby();
    void OnRoomList(const proto::RoomList& list);
    void EnterRoom(const proto::JoinedRoom& j);
    void OnLeftRoom();
    void OnPlayerEntered(const proto::PlayerEntered& e);
    void OnPlayerLeft(const proto::PlayerLeft& l);
    void OnPlayerChanged(const proto::PlayerChanged& c);
    void OnMasterChanged(const proto::MasterChanged& c);
    void OnRoomChanged(const proto::RoomChanged& c);
    void OnObjectCreated(const proto::ObjectCreated& c);
    void OnRemoteCall(const proto::RemoteCallEvent& r);
    void OnRedirect(const proto::Redirect& r);
    void OnError(const proto::Error& e);
    void ClearRoom();
    tp::engine::GameObject* MakeObject(const std::string& prefab, int viewId, int owner);
    void DestroyOwnedBy(int actor);
    void DestroyView(int viewId);
    // A remote call for a view: held while the view is not registered, else run (RunCall).
    void DeliverCall(int viewId, const std::string& op, std::vector<tp::engine::Value> args,
                     tp::engine::RemoteSender sender);
    // Runs the call on the view's object through its remote bindings; counts what is dropped.
    void RunCall(NetworkView& view, const std::string& op, std::span<const tp::engine::Value> args,
                 tp::engine::RemoteSender sender);
    tp::engine::RemoteSender SenderOf(int actor) const;
    void RegisterView(NetworkView* v);
    void UnregisterView(NetworkView* v);
    std::vector<tp::engine::Value> FromWire(
        const google::protobuf::RepeatedPtrField<proto::Value>& args) const;
    Player MakePlayer(int actor, const std::string& nick) const;
};

}  // namespace tp::net
