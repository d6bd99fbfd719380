// The room directory: which rooms exist on other nodes, which names are taken, and which node
// holds a room. The in-memory directory serves one node; the Redis directory is shared by every
// node of a deployment.
//
// The relay's logic thread serves frames and must never wait on the directory: the calls below
// return at once. Claim and Find answer later through their callback, on the logic thread;
// Update and Remove are queued; OtherRooms and Version read the last state the directory
// fetched in the background. A directory that cannot be reached answers with an error, and the
// rooms of this node go on without it.
// Thread rule: every call and every callback on the relay's logic thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "relay.pb.h"

namespace tp::server {

struct DirectoryRoom {
    std::string gameVersion;
    std::string lobby;
    std::string name;
    std::string node;     // node id of the holder
    std::string address;  // "host:port" clients use to reach the holder
    uint32_t playerCount = 0;
    uint32_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    uint64_t created = 0;  // creation order, oldest first when filling rooms
    std::vector<proto::Property> lobbyProps;

    bool Joinable() const { return isOpen && (maxPlayers == 0 || playerCount < maxPlayers); }
};

// An answer of the directory: the value, or why there is none (the directory is unreachable).
template <class T>
struct DirectoryAnswer {
    T value{};
    std::string error;
    bool ok() const { return error.empty(); }
};

// How the directory is doing, for the status page.
struct DirectoryHealth {
    bool connected = true;
    std::string lastError;  // empty while connected
};

class Directory {
public:
    // Runs a task on the relay's logic thread (the directory's answers come back this way).
    using Post = std::function<void(std::function<void()>)>;

    virtual ~Directory() = default;

    // Reserves the room's name for this node and publishes the room: true when it is ours,
    // false when another room holds the name.
    virtual void Claim(const DirectoryRoom& room,
                       std::function<void(DirectoryAnswer<bool>)> done) = 0;
    // Publishes the current state of a claimed room.
    virtual void Update(const DirectoryRoom& room) = 0;
    virtual void Remove(const std::string& gameVersion, const std::string& name) = 0;
    // The room of that name on another node, if there is one.
    virtual void Find(const std::string& gameVersion, const std::string& name,
                      std::function<void(DirectoryAnswer<std::optional<DirectoryRoom>>)> done) = 0;
    // The rooms of the other nodes as they are now (for a random join).
    virtual void FetchOthers(
        const std::string& gameVersion,
        std::function<void(DirectoryAnswer<std::vector<DirectoryRoom>>)> done) = 0;
    // The rooms of the other nodes as last fetched, in creation order; filtering is the
    // caller's. Rooms of this node are the caller's own.
    virtual const std::vector<DirectoryRoom>& OtherRooms(const std::string& gameVersion) = 0;
    // Grows whenever OtherRooms(gameVersion) changes.
    virtual uint64_t Version(const std::string& gameVersion) = 0;
    // A clean stop: withdraws every room of this node, waiting a bounded time.
    virtual void Shutdown() {}
    virtual DirectoryHealth Health() const { return {}; }
};

std::unique_ptr<Directory> MakeMemoryDirectory();

struct RedisDirectorySetup {
    std::string url;  // "redis://HOST:PORT"
    std::string nodeId;
    Directory::Post post;                         // runs a task on the logic thread
    std::function<void(const std::string&)> log;  // one line per change of the link's state
    int nodeTtlSeconds = 5;    // a node's rooms outlive its last heartbeat this long
    double pollSeconds = 0.1;  // how often other nodes' changes are looked for
};
// Throws std::runtime_error when the url is bad or Redis cannot be reached at start. Later
// outages are answered as errors and ridden out: the directory reconnects with backoff and
// publishes this node's rooms again.
std::unique_ptr<Directory> MakeRedisDirectory(RedisDirectorySetup setup);

// Lobby list and random-join filtering, shared by every directory.
bool PropsMatch(const std::vector<proto::Property>& have,
                const google::protobuf::RepeatedPtrField<proto::Property>& expected);
bool ValuesEqual(const proto::Value& a, const proto::Value& b);

}  // namespace tp::server
