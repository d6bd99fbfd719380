#include <algorithm>
#include <map>

#include "server/relay/Directory.h"

namespace tp::server {

bool ValuesEqual(const proto::Value& a, const proto::Value& b) {
    if (a.kind_case() != b.kind_case()) return false;
    switch (a.kind_case()) {
        case proto::Value::kB:
            return a.b() == b.b();
        case proto::Value::kI:
            return a.i() == b.i();
        case proto::Value::kF:
            return a.f() == b.f();
        case proto::Value::kS:
            return a.s() == b.s();
        case proto::Value::kPlayer:
            return a.player() == b.player();
        default:
            return true;
    }
}

bool PropsMatch(const std::vector<proto::Property>& have,
                const google::protobuf::RepeatedPtrField<proto::Property>& expected) {
    for (auto& want : expected) {
        bool found = false;
        for (auto& p : have)
            if (p.key() == want.key()) {
                found = ValuesEqual(p.value(), want.value());
                break;
            }
        if (!found) return false;
    }
    return true;
}

namespace {

class MemoryDirectory final : public Directory {
public:
    bool Claim(const DirectoryRoom& room) override {
        auto& rooms = versions_[room.gameVersion].rooms;
        if (rooms.count(room.name)) return false;
        rooms[room.name] = room;
        ++versions_[room.gameVersion].version;
        return true;
    }
    void Update(const DirectoryRoom& room) override {
        auto& v = versions_[room.gameVersion];
        v.rooms[room.name] = room;
        ++v.version;
    }
    void Remove(const std::string& gameVersion, const std::string& name) override {
        auto& v = versions_[gameVersion];
        if (v.rooms.erase(name)) ++v.version;
    }
    std::optional<DirectoryRoom> Find(const std::string& gameVersion,
                                      const std::string& name) override {
        auto& rooms = versions_[gameVersion].rooms;
        auto it = rooms.find(name);
        if (it == rooms.end()) return std::nullopt;
        return it->second;
    }
    std::vector<DirectoryRoom> Rooms(const std::string& gameVersion) override {
        std::vector<DirectoryRoom> out;
        for (auto& [name, r] : versions_[gameVersion].rooms) out.push_back(r);
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.created < b.created; });
        return out;
    }
    uint64_t Version(const std::string& gameVersion) override {
        return versions_[gameVersion].version;
    }
    uint64_t NextSerial() override { return ++serial_; }

private:
    struct PerVersion {
        std::map<std::string, DirectoryRoom> rooms;
        uint64_t version = 0;
    };
    std::map<std::string, PerVersion> versions_;
    uint64_t serial_ = 0;
};

}  // namespace

std::unique_ptr<Directory> MakeMemoryDirectory() {
    return std::make_unique<MemoryDirectory>();
}

}  // namespace tp::server
