// The room directory: which rooms exist, what a lobby lists, what a random join may pick, and
// which node holds a room. The in-memory directory serves one node; the Redis directory is
// shared by every node of a deployment.
// Thread rule: called only from the relay's network thread.
#pragma once

#include <cstdint>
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

class Directory {
public:
    virtual ~Directory() = default;

    // Reserves a room name for a node; false when the name is already held.
    virtual bool Claim(const DirectoryRoom& room) = 0;
    // Publishes the room's current state (after a claim).
    virtual void Update(const DirectoryRoom& room) = 0;
    virtual void Remove(const std::string& gameVersion, const std::string& name) = 0;
    virtual std::optional<DirectoryRoom> Find(const std::string& gameVersion,
                                              const std::string& name) = 0;
    // Every room of the version, in creation order; filtering is the caller's.
    virtual std::vector<DirectoryRoom> Rooms(const std::string& gameVersion) = 0;
    // Grows whenever a room of the version changes, on any node.
    virtual uint64_t Version(const std::string& gameVersion) = 0;
    // Called about once a second: keeps this node's rooms alive in a shared directory.
    virtual void Heartbeat() {}
    // A clean stop: withdraws every room of this node.
    virtual void Shutdown() {}
    // A unique token for service-assigned room names.
    virtual uint64_t NextSerial() = 0;
};

std::unique_ptr<Directory> MakeMemoryDirectory();
// url is "redis://HOST:PORT"; throws std::runtime_error when Redis cannot be reached.
std::unique_ptr<Directory> MakeRedisDirectory(const std::string& url, const std::string& nodeId,
                                              int nodeTtlSeconds = 5);

// Lobby list and random-join filtering, shared by every directory.
bool PropsMatch(const std::vector<proto::Property>& have,
                const google::protobuf::RepeatedPtrField<proto::Property>& expected);
bool ValuesEqual(const proto::Value& a, const proto::Value& b);

}  // namespace tp::server
