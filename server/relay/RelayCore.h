// The relay's logic, free of sockets: the master side (hello, lobbies, room lists, matchmaking,
// create and join), rooms (actors, master client, networked objects, remote calls) and the
// directory. Sessions feed it frame bodies; it answers through each client's Peer.
// A request that needs the directory (creating a room, joining one held elsewhere) waits for
// its answer without holding the thread; the client's later requests wait behind it, so each
// client's requests are still served in order. A handler that throws answers an internal error.
// Thread rule: the relay's logic thread calls everything.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "relay.pb.h"
#include "server/relay/Directory.h"
#include "server/relay/Peer.h"
#include "server/relay/RelayConfig.h"

namespace tp::server {

class RelayCore {
public:
    struct Room;
    struct Client {
        Peer* peer = nullptr;
        bool welcomed = false;
        std::string gameVersion;
        std::string nickName;
        std::string lobby;  // the lobby joined, meaningful while inLobby
        bool inLobby = false;
        Room* room = nullptr;
        int actorId = 0;
        uint64_t id = 0;       // stays unique, unlike the pointer, while a directory answer is due
        bool waiting = false;  // a request waits for the directory; later ones are held
        std::deque<proto::ClientMessage> held;
    };
    struct Room {
        std::string name;
        std::string gameVersion;
        std::string lobby;
        proto::RoomOptions options;
        std::map<int, Client*> members;  // by actor id, so begin() is the lowest
        int nextActor = 1;
        int master = 0;
        std::vector<proto::NetObject> objects;  // creation order
        uint64_t created = 0;
    };

    RelayCore(RelayConfig config, std::unique_ptr<Directory> directory);
    ~RelayCore();
    RelayCore(const RelayCore&) = delete;
    RelayCore& operator=(const RelayCore&) = delete;

    Client* Attach(Peer& peer);
    // The connection is gone: leaves its room and lobby. The Client is freed.
    void Detach(Client* client);

    // One frame body from the client: parsed and dispatched; bad input gets an error answer.
    void OnFrame(Client* client, std::string_view body);
    void OnMessage(Client* client, const proto::ClientMessage& msg);

    // Periodic work: batched room list pushes (now in seconds, any monotonic origin).
    void Tick(double now);
    // Withdraws this node's rooms from the directory (clean stop).
    void Shutdown();

    size_t clientCount() const { return clients_.size(); }
    size_t roomCount() const { return rooms_.size(); }
    const RelayConfig& config() const { return config_; }
    Directory& directory() { return *directory_; }
    // Where internal errors are told (default: nowhere).
    void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

private:
    using Key = std::pair<std::string, std::string>;  // game version, room or lobby name

    void Send(Client* c, const proto::ServerMessage& msg);
    void Broadcast(Room& room, const proto::ServerMessage& msg, const Client* except);
    void Fail(Client* c, proto::Op op, proto::ErrorCode code, const std::string& text);
    void Dispatch(Client* c, const proto::ClientMessage& msg);
    // The client whose directory answer arrived, or nullptr when it is gone; either way it no
    // longer waits.
    Client* Answered(uint64_t id);
    // Serves the requests held while the client waited.
    void Drain(Client* c);
    void JoinLocal(Client* c, Room& room);
    // Rooms of every node for lists and random joins: the directory's view of the others,
    // and this node's own as they are now.
    std::vector<DirectoryRoom> AllRooms(const std::string& gameVersion) const;
    std::vector<DirectoryRoom> WithLocal(const std::string& gameVersion,
                                         std::vector<DirectoryRoom> others) const;
    void PickRandom(Client* c, const proto::JoinRandomRoom& m, std::vector<DirectoryRoom> others);
    uint64_t ListVersion(const std::string& gameVersion);

    void OnHello(Client* c, const proto::Hello& m);
    void OnJoinLobby(Client* c, const proto::JoinLobby& m);
    void OnLeaveLobby(Client* c);
    void OnCreateRoom(Client* c, const proto::CreateRoom& m);
    void OnJoinRoom(Client* c, const proto::JoinRoom& m);
    void OnJoinRandom(Client* c, const proto::JoinRandomRoom& m);
    void OnLeaveRoom(Client* c);
    void OnSetNickName(Client* c, const proto::SetNickName& m);
    void OnSetMaster(Client* c, const proto::SetMasterClient& m);
    void OnSetRoomProperties(Client* c, const proto::SetRoomProperties& m);
    void OnInstantiate(Client* c, const proto::Instantiate& m);
    void OnDestroyObject(Client* c, const proto::DestroyObject& m);
    void OnRemoteCall(Client* c, const proto::RemoteCall& m);

    // Joins a local room (checks done by the caller) and answers JoinedRoom.
    void Enter(Client* c, Room& room, bool created);
    void Exit(Client* c);
    void Redirect(Client* c, const DirectoryRoom& where, proto::Op op);
    void LeaveLobbySet(Client* c);
    void Publish(const Room& room);
    DirectoryRoom Describe(const Room& room) const;
    void PushRoomList(const Key& lobby, std::set<Client*>& members, bool force);
    std::string BuildRoomList(const std::string& gameVersion, const std::string& lobby);

    RelayConfig config_;
    std::unique_ptr<Directory> directory_;
    std::map<Client*, std::unique_ptr<Client>> clients_;
    std::map<uint64_t, Client*> byId_;
    uint64_t nextClientId_ = 1;
    uint64_t lastCreated_ = 0;
    std::map<std::string, uint64_t> localVersion_;  // raised when a room of this node changes
    std::function<void(const std::string&)> log_;
    std::map<Key, std::unique_ptr<Room>> rooms_;
    std::map<Key, std::set<Client*>> lobbies_;
    std::map<Key, std::string> lastPushed_;  // the last room list frame sent to a lobby
    std::map<Key, uint64_t> seenVersion_;    // directory version of that list
    double lastPush_ = -1e9;
    bool shutdown_ = false;
    std::string scratch_;
};

}  // namespace tp::server
