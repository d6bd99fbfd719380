// The client's state on the main thread, and the bridge to its network thread.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/net/Client.h"
#include "platform/net/Connection.h"
#include "relay.pb.h"

namespace tp::net {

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
    double pingInterval = 2.0;
    double idleTimeout = 10.0;

    // --- main thread ---
    tp::engine::Engine* engine = nullptr;
    int hookId = 0;
    ClientState state = ClientState::Disconnected;
    std::string gameVersion;
    std::string nickName;
    bool inLobby = false;
    std::string lobby;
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
        int sender;
        std::chrono::steady_clock::time_point at;
    };
    std::map<int, std::deque<PendingCall>> pending;
    std::vector<int> flushViews;  // registered since the last delivery, with calls held for them

    std::vector<ConnectionCallbacks*> targets;
    std::deque<std::function<void()>> local;  // failures found on the main thread
    bool polling = false;

    // Operations
    bool Send(const proto::ClientMessage& msg);
    void Open(const std::string& host, int port);
    void CloseConnection();
    void LocalFailure(Operation op, FailureCode code, const std::string& message);
    template <class F>
    void Fire(F&& f) {
        auto copy = targets;
        for (auto* t : copy)
            if (std::find(targets.begin(), targets.end(), t) != targets.end()) f(*t);
    }

    // Delivery
    void Poll();
    void Handle(Inbound& in);
    void OnMessage(proto::ServerMessage& m);
    void OnClosed(DisconnectCause cause, const std::string& reason);
    void OnError(const proto::Error& e);
    void EnterRoom(const proto::JoinedRoom& j);
    void ClearRoom();
    tp::engine::GameObject* MakeObject(const std::string& prefab, int viewId, int owner);
    void DestroyOwnedBy(int actor);
    void DestroyView(int viewId);
    void DeliverCall(int viewId, const std::string& op, std::vector<tp::engine::Value> args,
                     int sender);
    void RegisterView(NetworkView* v);
    void UnregisterView(NetworkView* v);
    std::vector<tp::engine::Value> FromWire(
        const google::protobuf::RepeatedPtrField<proto::Value>& args) const;
    Player MakePlayer(int actor, const std::string& nick) const;
};

}  // namespace tp::net
