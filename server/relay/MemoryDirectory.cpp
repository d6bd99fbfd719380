/*
 * Compares lobby properties for every directory, and supplies the directory of a single node,
 * which is a set of game version and room name pairs. Claim adds a pair and Remove frees it, while
 * the lookups of other nodes' rooms answer at once with nothing.
 */
#include <set>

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
        // Equal kinds without a case above, such as two values with nothing set, count as equal.
        default:
            return true;
    }
}

bool PropsMatch(const std::vector<proto::Property>& have,
                const google::protobuf::RepeatedPtrField<proto::Property>& expected) {
    // An empty `expected` matches every room, and keys that only `have` holds do not matter.
    for (auto& want : expected) {
        bool found = false;
        for (auto& p : have)
            if (p.key() == want.key()) {
                // Only the first property with the key is compared.
                found = ValuesEqual(p.value(), want.value());
                break;
            }
        if (!found) return false;
    }
    return true;
}

namespace {

// One node: every room is the node's own, so the directory only keeps the names taken.
class MemoryDirectory final : public Directory {
public:
    void Claim(const DirectoryRoom& room,
               std::function<void(DirectoryAnswer<bool>)> done) override {
        // `second` is false when the pair was already there, which means the name is taken. The
        // callback runs before Claim returns.
        done({names_.insert({room.gameVersion, room.name}).second, {}});
    }
    void Update(const DirectoryRoom&) override {}
    void Remove(const std::string& gameVersion, const std::string& name) override {
        names_.erase({gameVersion, name});
    }
    void Find(const std::string&, const std::string&,
              std::function<void(DirectoryAnswer<std::optional<DirectoryRoom>>)> done) override {
        done({});
    }
    void FetchOthers(
        const std::string&,
        std::function<void(DirectoryAnswer<std::vector<DirectoryRoom>>)> done) override {
        done({});
    }
    const std::vector<DirectoryRoom>& OtherRooms(const std::string&) override { return none_; }
    // Constant, because none_ never changes.
    uint64_t Version(const std::string&) override { return 0; }

private:
    std::set<std::pair<std::string, std::string>> names_;
    std::vector<DirectoryRoom> none_;
};

}  // namespace

std::unique_ptr<Directory> MakeMemoryDirectory() {
    return std::make_unique<MemoryDirectory>();
}

}  // namespace tp::server
