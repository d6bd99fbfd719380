// The shared directory in Redis. Keys, per game version V:
//   tp:dir:V:rooms   hash room name -> DirectoryEntry
//   tp:dir:V:ver     counter, raised on every change (other nodes poll it for lobby pushes)
//   tp:dir:versions  set of the versions in use
//   tp:node:N        present while node N is alive (refreshed each heartbeat, expires otherwise)
//   tp:serial        counter for room creation order and assigned names
// A room whose node key has expired is treated as gone and swept from the hash, so a node
// that dies leaves the directory within the node TTL plus one heartbeat.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>

#include "server/relay/Directory.h"

namespace tp::server {

namespace {

class Reply {
public:
    explicit Reply(void* r) : r_(static_cast<redisReply*>(r)) {}
    ~Reply() {
        if (r_) freeReplyObject(r_);
    }
    Reply(Reply&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    redisReply* operator->() const { return r_; }
    explicit operator bool() const { return r_ != nullptr; }

private:
    redisReply* r_;
};

class RedisDirectory final : public Directory {
public:
    RedisDirectory(std::string host, int port, std::string node, int ttl)
        : host_(std::move(host)), port_(port), node_(std::move(node)), ttl_(ttl) {
        Connect();
        Heartbeat();
    }
    ~RedisDirectory() override {
        if (ctx_) redisFree(ctx_);
    }

    bool Claim(const DirectoryRoom& room) override {
        std::string key = RoomsKey(room.gameVersion);
        std::string entry = Encode(room);
        Exec({"SADD", "tp:dir:versions", room.gameVersion});
        for (int attempt = 0; attempt < 2; ++attempt) {
            Reply r = Exec({"HSETNX", key, room.name, entry});
            if (r->type == REDIS_REPLY_INTEGER && r->integer == 1) {
                Bump(room.gameVersion);
                return true;
            }
            // Taken: free it only if its holder is dead.
            auto held = Find(room.gameVersion, room.name);
            if (held) return false;
        }
        return false;
    }

    void Update(const DirectoryRoom& room) override {
        Exec({"HSET", RoomsKey(room.gameVersion), room.name, Encode(room)});
        Bump(room.gameVersion);
    }

    void Remove(const std::string& gameVersion, const std::string& name) override {
        Reply r = Exec({"HDEL", RoomsKey(gameVersion), name});
        if (r->type == REDIS_REPLY_INTEGER && r->integer > 0) Bump(gameVersion);
        mine_.erase({gameVersion, name});
    }

    std::optional<DirectoryRoom> Find(const std::string& gameVersion,
                                      const std::string& name) override {
        Reply r = Exec({"HGET", RoomsKey(gameVersion), name});
        if (r->type != REDIS_REPLY_STRING) return std::nullopt;
        DirectoryRoom d;
        if (!Decode(gameVersion, std::string(r->str, r->len), d)) return std::nullopt;
        if (!Alive(d.node)) {
            Sweep(gameVersion, d.name);
            return std::nullopt;
        }
        return d;
    }

    std::vector<DirectoryRoom> Rooms(const std::string& gameVersion) override {
        Reply r = Exec({"HGETALL", RoomsKey(gameVersion)});
        std::vector<DirectoryRoom> out;
        if (r->type != REDIS_REPLY_ARRAY) return out;
        std::vector<std::string> dead;
        for (size_t i = 0; i + 1 < r->elements; i += 2) {
            DirectoryRoom d;
            auto* v = r->element[i + 1];
            if (!Decode(gameVersion, std::string(v->str, v->len), d)) continue;
            if (!Alive(d.node)) {
                dead.push_back(d.name);
                continue;
            }
            out.push_back(std::move(d));
        }
        for (auto& name : dead) Sweep(gameVersion, name);
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.created < b.created; });
        return out;
    }

    uint64_t Version(const std::string& gameVersion) override {
        Reply r = Exec({"GET", "tp:dir:" + gameVersion + ":ver"});
        if (r->type != REDIS_REPLY_STRING) return 0;
        return std::stoull(std::string(r->str, r->len));
    }

    void Heartbeat() override {
        Exec({"SET", "tp:node:" + node_, "1", "EX", std::to_string(ttl_)});
        aliveCache_.clear();
        // Sweep rooms of dead nodes so every node's lobby lists drop them.
        Reply versions = Exec({"SMEMBERS", "tp:dir:versions"});
        if (versions->type != REDIS_REPLY_ARRAY) return;
        for (size_t i = 0; i < versions->elements; ++i) {
            auto* v = versions->element[i];
            Rooms(std::string(v->str, v->len));
        }
    }

    void Shutdown() override {
        for (auto& [gv, name] : std::set<std::pair<std::string, std::string>>(mine_))
            Remove(gv, name);
        Exec({"DEL", "tp:node:" + node_});
    }

    uint64_t NextSerial() override {
        Reply r = Exec({"INCR", "tp:serial"});
        return r->type == REDIS_REPLY_INTEGER ? static_cast<uint64_t>(r->integer) : 0;
    }

private:
    void Connect() {
        if (ctx_) redisFree(ctx_);
        timeval tv{2, 0};
        ctx_ = redisConnectWithTimeout(host_.c_str(), port_, tv);
        if (!ctx_ || ctx_->err) {
            std::string why = ctx_ ? ctx_->errstr : "out of memory";
            if (ctx_) redisFree(ctx_);
            ctx_ = nullptr;
            throw std::runtime_error("redis " + host_ + ":" + std::to_string(port_) + ": " + why);
        }
        redisSetTimeout(ctx_, tv);
    }

    Reply Exec(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!ctx_) Connect();
            void* r =
                redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data());
            if (r) {
                Reply reply(r);
                if (reply->type == REDIS_REPLY_ERROR)
                    throw std::runtime_error(std::string("redis: ") + reply->str);
                return Reply(std::move(reply));
            }
            // The connection broke: reconnect once and retry.
            redisFree(ctx_);
            ctx_ = nullptr;
        }
        throw std::runtime_error("redis: connection lost");
    }

    static std::string RoomsKey(const std::string& gv) { return "tp:dir:" + gv + ":rooms"; }
    void Bump(const std::string& gv) { Exec({"INCR", "tp:dir:" + gv + ":ver"}); }

    bool Alive(const std::string& node) {
        if (node == node_) return true;
        auto it = aliveCache_.find(node);
        if (it != aliveCache_.end()) return it->second;
        Reply r = Exec({"EXISTS", "tp:node:" + node});
        bool alive = r->type == REDIS_REPLY_INTEGER && r->integer == 1;
        aliveCache_[node] = alive;
        return alive;
    }

    void Sweep(const std::string& gv, const std::string& name) {
        Reply r = Exec({"HDEL", RoomsKey(gv), name});
        if (r->type == REDIS_REPLY_INTEGER && r->integer > 0) Bump(gv);
    }

    std::string Encode(const DirectoryRoom& d) {
        if (d.node == node_) mine_.insert({d.gameVersion, d.name});
        proto::DirectoryEntry e;
        e.set_lobby(d.lobby);
        e.set_name(d.name);
        e.set_node(d.node);
        e.set_address(d.address);
        e.set_player_count(d.playerCount);
        e.set_max_players(d.maxPlayers);
        e.set_is_open(d.isOpen);
        e.set_is_visible(d.isVisible);
        e.set_created(d.created);
        for (auto& p : d.lobbyProps) *e.add_lobby_props() = p;
        return e.SerializeAsString();
    }

    static bool Decode(const std::string& gv, const std::string& bytes, DirectoryRoom& d) {
        proto::DirectoryEntry e;
        if (!e.ParseFromString(bytes)) return false;
        d.gameVersion = gv;
        d.lobby = e.lobby();
        d.name = e.name();
        d.node = e.node();
        d.address = e.address();
        d.playerCount = e.player_count();
        d.maxPlayers = e.max_players();
        d.isOpen = e.is_open();
        d.isVisible = e.is_visible();
        d.created = e.created();
        d.lobbyProps.assign(e.lobby_props().begin(), e.lobby_props().end());
        return true;
    }

    std::string host_;
    int port_;
    std::string node_;
    int ttl_;
    redisContext* ctx_ = nullptr;
    std::map<std::string, bool> aliveCache_;  // cleared each heartbeat
    std::set<std::pair<std::string, std::string>> mine_;
};

}  // namespace

std::unique_ptr<Directory> MakeRedisDirectory(const std::string& url, const std::string& nodeId,
                                              int nodeTtlSeconds) {
    std::string rest = url.substr(std::string("redis://").size());
    auto slash = rest.find('/');
    if (slash != std::string::npos) rest = rest.substr(0, slash);
    auto colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    int port = colon == std::string::npos ? 6379 : std::atoi(rest.c_str() + colon + 1);
    if (host.empty() || port <= 0 || port > 65535)
        throw std::runtime_error("bad directory url: " + url);
    return std::make_unique<RedisDirectory>(host, port, nodeId, nodeTtlSeconds);
}

}  // namespace tp::server
