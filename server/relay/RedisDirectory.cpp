// The shared directory in Redis. Keys, per game version V:
//   tp:dir:V:rooms   hash room name -> DirectoryEntry
//   tp:dir:V:ver     counter, raised on every change (other nodes poll it for lobby pushes)
//   tp:dir:versions  set of the versions in use
//   tp:node:N        present while node N is alive (refreshed each heartbeat, expires otherwise)
// A room whose node key has expired is treated as gone and swept from the hash, so a node
// that dies leaves the directory within the node TTL plus one heartbeat.
//
// Every Redis call runs on the directory's own worker thread, with short timeouts; answers go
// back to the logic thread through the post hook. The worker keeps what this node has published
// (its rooms), so that after an outage, or a Redis that restarted empty, it publishes them again.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "proto/HostPort.h"
#include "server/relay/Directory.h"

namespace tp::server {

namespace {

using Clock = std::chrono::steady_clock;
using Key = std::pair<std::string, std::string>;  // game version, room name

// The second field is in microseconds: 0.3 s to connect and, below, 0.5 s for a command. A Redis
// that hangs holds up the worker, and the jobs queued behind, for about that long at a time.
constexpr timeval kConnectTimeout{0, 300'000};
constexpr timeval kCommandTimeout{0, 500'000};
constexpr auto kFirstBackoff = std::chrono::milliseconds(100);
constexpr auto kLongestBackoff = std::chrono::seconds(2);
constexpr auto kHeartbeat = std::chrono::seconds(1);
constexpr auto kShutdownWait = std::chrono::seconds(2);
constexpr const char* kUnavailable = "room directory unavailable";

// Owns one hiredis reply and frees it once: a move empties the source, and copying is off. The
// accessors do not test for null, so only a non-null reply may be read through them.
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
    bool IsInt(long long v) const { return r_->type == REDIS_REPLY_INTEGER && r_->integer == v; }

private:
    redisReply* r_;
};

class RedisDirectory final : public Directory {
public:
    RedisDirectory(RedisDirectorySetup setup, std::string host, int port)
        : setup_(std::move(setup)), host_(std::move(host)), port_(port) {
        // A failed Connect has already freed its context, so throwing here, where the destructor
        // does not run, leaks nothing. Connect and Heartbeat run before the worker starts, so they
        // can use the worker's fields without a lock.
        if (!Connect())
            throw std::runtime_error("redis " + host_ + ":" + std::to_string(port_) + ": " +
                                     lastError_);
        Heartbeat();
        worker_ = std::thread([this] { Run(); });
    }
    ~RedisDirectory() override {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock: otherwise the worker could test the flag, miss the notify and
            // sleep on until its next poll.
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        if (ctx_) redisFree(ctx_);
    }

    // ---- logic thread ----

    void Claim(const DirectoryRoom& room,
               std::function<void(DirectoryAnswer<bool>)> done) override {
        // The job takes its own copy of the room, as the reference may not outlive this call. It
        // is mutable so that `done` can be moved out of it.
        Enqueue([this, room, done = std::move(done)]() mutable {
            Answer(std::move(done), DoClaim(room));
        });
    }
    void Update(const DirectoryRoom& room) override {
        Enqueue([this, room] { DoUpdate(room); });
    }
    void Remove(const std::string& gameVersion, const std::string& name) override {
        Enqueue([this, key = Key{gameVersion, name}] { DoRemove(key); });
    }
    void Find(const std::string& gameVersion, const std::string& name,
              std::function<void(DirectoryAnswer<std::optional<DirectoryRoom>>)> done) override {
        Enqueue([this, gameVersion, name, done = std::move(done)]() mutable {
            DirectoryAnswer<std::optional<DirectoryRoom>> a;
            if (!Ready()) {
                a.error = Why();
            } else if (!Lookup(gameVersion, name, a.value)) {
                a.error = Why();
            } else if (a.value && a.value->node == setup_.nodeId) {
                a.value.reset();  // a stale entry of ours: the logic knows its own rooms
            }
            Answer(std::move(done), std::move(a));
        });
    }
    void FetchOthers(
        const std::string& gameVersion,
        std::function<void(DirectoryAnswer<std::vector<DirectoryRoom>>)> done) override {
        Enqueue([this, gameVersion, done = std::move(done)]() mutable {
            DirectoryAnswer<std::vector<DirectoryRoom>> a;
            if (!Ready() || !FetchRooms(gameVersion, a.value)) a.error = Why();
            Answer(std::move(done), std::move(a));
        });
    }
    const std::vector<DirectoryRoom>& OtherRooms(const std::string& gameVersion) override {
        // An unknown version gets an empty snapshot here. The reference stays valid as the map
        // grows, but a snapshot posted later replaces the rooms behind it, so it should not be
        // kept from one task to the next.
        return snapshots_[gameVersion].rooms;
    }
    uint64_t Version(const std::string& gameVersion) override {
        return snapshots_[gameVersion].version;
    }
    void Shutdown() override {
        // Shared with the job, which may still run after the wait below has given up and this call
        // has returned.
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        Enqueue([this, done] {
            if (ctx_) {
                // Walks a copy, because DoRemove erases from mine_.
                for (auto& [key, entry] : std::map<Key, std::string>(mine_)) DoRemove(key);
                Exec({"DEL", NodeKey()});
            }
            done->set_value();
        });
        // Redis may be away: the rooms then leave with the node key's expiry.
        finished.wait_for(kShutdownWait);
    }
    DirectoryHealth Health() const override {
        std::lock_guard lock(healthMutex_);
        return health_;
    }

private:
    struct Snapshot {
        std::vector<DirectoryRoom> rooms;
        uint64_t version = 0;
    };

    void Enqueue(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    template <class T>
    void Answer(std::function<void(DirectoryAnswer<T>)> done, DirectoryAnswer<T> a) {
        // The answer travels inside the task, so `done` runs where post runs it and not on the
        // worker.
        setup_.post([done = std::move(done), a = std::move(a)]() mutable { done(std::move(a)); });
    }

    // ---- worker thread ----

    void Run() {
        auto nextPoll = Clock::now();
        // The step is at least 10 ms, so a pollSeconds of 0 or less cannot turn the loop into a
        // busy one.
        const auto pollStep = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::max(0.01, setup_.pollSeconds)));
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait_until(lock, nextPoll, [&] { return stop_ || !jobs_.empty(); });
                // Jobs still queued at a stop are not run, and their callbacks are not called.
                if (stop_) return;
                if (!jobs_.empty()) {
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
            }
            if (job) job();
            // The time is checked after each single job, so a long queue cannot hold back the
            // heartbeat. The next poll counts from the end of this one, so a slow poll does not
            // build up a backlog of polls.
            if (Clock::now() >= nextPoll) {
                Periodic();
                nextPoll = Clock::now() + pollStep;
            }
        }
    }

    void Periodic() {
        if (!Ready()) {
            // Without Redis no node's liveness can be vouched for: after the node TTL the
            // lobby shows only this node's rooms.
            if (!othersDropped_ &&
                Clock::now() - downSince_ > std::chrono::seconds(setup_.nodeTtlSeconds)) {
                // Set once per outage, so the empty lists are posted a single time; Ready clears
                // it on reconnecting.
                othersDropped_ = true;
                for (auto& gv : versions_) PostRooms(gv, {});
                seen_.clear();
            }
            return;
        }
        const auto now = Clock::now();
        const bool beat = now - lastBeat_ >= kHeartbeat;
        if (beat) Heartbeat();
        auto members = Exec({"SMEMBERS", "tp:dir:versions"});
        if (!members || (*members)->type != REDIS_REPLY_ARRAY) return;
        for (size_t i = 0; i < (*members)->elements; ++i) {
            auto* v = (*members)->element[i];
            std::string gv(v->str, v->len);
            versions_.insert(gv);
            // The counter is read before the rooms. A change that lands between the two reads then
            // shows as a new counter at the next poll; the other way round it would be marked as
            // seen without having been fetched.
            auto ver = Exec({"GET", VersionKey(gv)});
            if (!ver) return;
            std::string seen =
                (*ver)->type == REDIS_REPLY_STRING ? std::string((*ver)->str, (*ver)->len) : "";
            auto it = seen_.find(gv);
            // Each heartbeat also sweeps the rooms of dead nodes (which raises the counter).
            if (!beat && it != seen_.end() && it->second == seen) continue;
            std::vector<DirectoryRoom> rooms;
            if (!FetchRooms(gv, rooms)) return;
            std::string signature;
            for (auto& d : rooms) signature += Encode(d);
            // Posts for a new version, a moved counter or changed rooms. Say the counter reads 41
            // and the fetch sweeps a dead node's room, raising it to 42: 41 is what gets stored,
            // so the next poll reads 42, fetches again and posts once more.
            if (it == seen_.end() || it->second != seen || signature != lastPosted_[gv]) {
                seen_[gv] = seen;
                lastPosted_[gv] = std::move(signature);
                PostRooms(gv, std::move(rooms));
            }
        }
    }

    void PostRooms(const std::string& gv, std::vector<DirectoryRoom> rooms) {
        setup_.post([this, gv, rooms = std::move(rooms)]() mutable {
            auto& s = snapshots_[gv];
            s.rooms = std::move(rooms);
            // Grows with each post, so it can rise while the rooms are equal, as after a change to
            // this node's own rooms, which moves the same counter.
            ++s.version;
        });
    }

    // Other nodes' live rooms of the version, in creation order; dead nodes' rooms are swept.
    bool FetchRooms(const std::string& gv, std::vector<DirectoryRoom>& out) {
        // When this method returns false, `out` may already hold some rooms, so callers must not
        // use it.
        auto r = Exec({"HGETALL", RoomsKey(gv)});
        if (!r) return false;
        if ((*r)->type != REDIS_REPLY_ARRAY) return true;
        // Each node is asked about once per fetch: 30 rooms on 2 other nodes cost 2 EXISTS calls,
        // not 30.
        std::map<std::string, bool> alive;
        std::vector<std::string> dead;
        for (size_t i = 0; i + 1 < (*r)->elements; i += 2) {
            DirectoryRoom d;
            auto* v = (*r)->element[i + 1];
            if (!Decode(gv, std::string(v->str, v->len), d) || d.node == setup_.nodeId) continue;
            auto a = alive.find(d.node);
            if (a == alive.end()) {
                bool live = false;
                if (!Alive(d.node, live)) return false;
                a = alive.emplace(d.node, live).first;
            }
            if (!a->second) {
                dead.push_back(d.name);
                continue;
            }
            out.push_back(std::move(d));
        }
        for (auto& name : dead) Sweep(gv, name);
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.created < b.created; });
        return true;
    }

    DirectoryAnswer<bool> DoClaim(const DirectoryRoom& room) {
        DirectoryAnswer<bool> a;
        if (!Ready()) {
            a.error = Why();
            return a;
        }
        const Key key{room.gameVersion, room.name};
        const std::string entry = Encode(room);
        // The version goes into the set before the room goes into the hash. The polls of other
        // nodes look only at versions in the set, so a room published first could stay unseen if
        // this step then failed.
        if (!Exec({"SADD", "tp:dir:versions", room.gameVersion})) {
            a.error = Why();
            return a;
        }
        // A first try can fail on a dead holder's entry, which Lookup sweeps, leaving `held`
        // empty; the second can then win with HSETNX. If another node takes the name in between,
        // Lookup finds it and the answer is false with no error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto r = Exec({"HSETNX", RoomsKey(room.gameVersion), room.name, entry});
            std::optional<DirectoryRoom> held;
            if (!r || (!r->IsInt(1) && !Lookup(room.gameVersion, room.name, held))) {
                a.error = Why();
                return a;
            }
            // Taken by a live room, unless it is a leftover of this node's earlier run.
            const bool stale = held && held->node == setup_.nodeId && !mine_.count(key);
            if (held && !stale) return a;
            // HSET answers 0 when it overwrites a field, so only a missing answer counts as a
            // failure.
            if (r->IsInt(1) ||
                (stale && Exec({"HSET", RoomsKey(room.gameVersion), room.name, entry}))) {
                // Recorded only once Redis has taken the entry, so Republish does not publish a
                // claim that failed.
                mine_[key] = entry;
                Bump(room.gameVersion);
                a.value = true;
                return a;
            }
            // The holder was dead and is swept: try again.
        }
        return a;
    }

    void DoUpdate(const DirectoryRoom& room) {
        const Key key{room.gameVersion, room.name};
        if (!mine_.count(key)) return;  // removed meanwhile
        // Kept even when Redis is away, so that the republish after the outage sends the latest
        // state.
        mine_[key] = Encode(room);
        if (Ready() && Exec({"HSET", RoomsKey(room.gameVersion), room.name, mine_[key]}))
            Bump(room.gameVersion);
    }

    void DoRemove(const Key& key) {
        if (!mine_.erase(key)) return;
        // Noted before Ready(), which may reconnect and republish: the removal is then already on
        // the list. In that case the HDEL below answers 0 and the counter is not raised a second
        // time.
        removed_.insert(key);
        if (!Ready()) return;  // taken out after the reconnect
        auto r = Exec({"HDEL", RoomsKey(key.first), key.second});
        if (!r) return;
        removed_.erase(key);
        if ((*r)->type == REDIS_REPLY_INTEGER && (*r)->integer > 0) Bump(key.first);
    }

    // Looks a room up: false when Redis did not answer; found empty when there is none or
    // its node is dead (then it is swept).
    bool Lookup(const std::string& gv, const std::string& name,
                std::optional<DirectoryRoom>& found) {
        found.reset();
        auto r = Exec({"HGET", RoomsKey(gv), name});
        if (!r) return false;
        if ((*r)->type != REDIS_REPLY_STRING) return true;
        DirectoryRoom d;
        // An entry that does not parse counts as no room and is left in the hash.
        if (!Decode(gv, std::string((*r)->str, (*r)->len), d)) return true;
        // An entry of this node counts as live without asking Redis, even one left by an earlier
        // run; DoClaim tells those apart through mine_.
        bool live = d.node == setup_.nodeId;
        if (!live && !Alive(d.node, live)) return false;
        if (!live) {
            Sweep(gv, name);
            return true;
        }
        found = std::move(d);
        return true;
    }

    bool Alive(const std::string& node, bool& alive) {
        auto r = Exec({"EXISTS", "tp:node:" + node});
        if (!r) return false;
        alive = r->IsInt(1);
        return true;
    }

    void Sweep(const std::string& gv, const std::string& name) {
        auto r = Exec({"HDEL", RoomsKey(gv), name});
        // When two nodes sweep the same room, only the one whose HDEL removed it raises the
        // counter.
        if (r && (*r)->type == REDIS_REPLY_INTEGER && (*r)->integer > 0) Bump(gv);
    }

    void Heartbeat() {
        lastBeat_ = Clock::now();
        // Asked before the SET, which would hide that the key was gone.
        auto had = Exec({"EXISTS", NodeKey()});
        if (!had) return;
        // A node key that expired (a long stall) or a Redis that restarted empty: the rooms of
        // this node may be gone from it too.
        if (!had->IsInt(1))
            Republish();
        else
            Exec({"SET", NodeKey(), "1", "EX", std::to_string(setup_.nodeTtlSeconds)});
    }

    void Republish() {
        // The node key comes first: while it is missing, other nodes take this node's rooms for
        // dead and sweep them.
        if (!Exec({"SET", NodeKey(), "1", "EX", std::to_string(setup_.nodeTtlSeconds)})) return;
        // Removals go before the rooms, so a name removed and then claimed again ends up
        // published. A key leaves the list only after Redis has answered, so a failure here keeps
        // the rest for the next republish.
        for (auto it = removed_.begin(); it != removed_.end();) {
            if (!Exec({"HDEL", RoomsKey(it->first), it->second})) return;
            Bump(it->first);
            it = removed_.erase(it);
        }
        std::set<std::string> touched;
        for (auto& [key, entry] : mine_) {
            if (!Exec({"SADD", "tp:dir:versions", key.first}) ||
                !Exec({"HSET", RoomsKey(key.first), key.second, entry}))
                return;
            touched.insert(key.first);
        }
        // Raised once per version after all the rooms are in: 50 rooms of one version move its
        // counter by one, not by 50.
        for (auto& gv : touched) Bump(gv);
    }

    // Connected, or reconnected now when the backoff allows.
    bool Ready() {
        if (ctx_) return true;
        if (Clock::now() < nextAttempt_) return false;
        if (!Connect()) {
            // The first attempt comes 100 ms after the loss. The waits after failed attempts are
            // then 200, 400, 800 and 1600 ms, and 2 s from there on.
            backoff_ = std::min<Clock::duration>(backoff_ * 2, kLongestBackoff);
            nextAttempt_ = Clock::now() + backoff_;
            return false;
        }
        Log("directory reconnected to redis " + host_ + ":" + std::to_string(port_) +
            "; publishing this node's rooms again");
        backoff_ = kFirstBackoff;
        othersDropped_ = false;
        // Makes the next poll fetch and post every version, since the snapshots may have been
        // emptied during the outage.
        seen_.clear();
        Republish();
        return ctx_ != nullptr;
    }

    bool Connect() {
        ctx_ = redisConnectWithTimeout(host_.c_str(), port_, kConnectTimeout);
        if (!ctx_ || ctx_->err) {
            SetDown(ctx_ ? ctx_->errstr : "out of memory");
            if (ctx_) redisFree(ctx_);
            ctx_ = nullptr;
            return false;
        }
        redisSetTimeout(ctx_, kCommandTimeout);
        std::lock_guard lock(healthMutex_);
        health_ = {};
        return true;
    }

    void SetDown(const std::string& why) {
        lastError_ = why;
        std::lock_guard lock(healthMutex_);
        // Only the change from up to down sets the time, so failed reconnects do not restart the
        // TTL wait in Periodic.
        if (health_.connected) downSince_ = Clock::now();
        health_.connected = false;
        health_.lastError = why;
    }

    std::string Why() const { return std::string(kUnavailable) + ": " + lastError_; }

    // Sends one command with explicit lengths, so encoded rooms may hold any bytes, zeros
    // included. No result means one of three things: there is no connection, it was lost in this
    // call, or Redis answered with an error. After an error reply the connection stays in use, so
    // a caller cannot take a missing result for an outage.
    std::optional<Reply> Exec(std::initializer_list<std::string> args) {
        if (!ctx_) return std::nullopt;
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        void* r = redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data());
        if (!r) {
            // Broken or timed out: the context is unusable; reconnect after a backoff.
            const bool first = health_.connected;
            // hiredis reports its timeout as the socket's EAGAIN.
            const bool timedOut =
                ctx_->err == REDIS_ERR_IO && std::string(ctx_->errstr) == std::strerror(EAGAIN);
            // Copies the message before redisFree, as errstr lives in the context.
            SetDown(timedOut          ? "no answer within the command timeout"
                    : ctx_->errstr[0] ? ctx_->errstr
                                      : "connection lost");
            redisFree(ctx_);
            ctx_ = nullptr;
            nextAttempt_ = Clock::now() + backoff_;
            if (first)
                Log("directory lost redis " + host_ + ":" + std::to_string(port_) + " (" +
                    lastError_ + "); rooms of this node go on, new rooms fail until it is back");
            return std::nullopt;
        }
        Reply reply(r);
        if (reply->type == REDIS_REPLY_ERROR) {
            lastError_ = std::string("redis: ") + reply->str;
            return std::nullopt;
        }
        return reply;
    }

    void Log(const std::string& line) const {
        if (setup_.log) setup_.log(line);
    }

    static std::string RoomsKey(const std::string& gv) { return "tp:dir:" + gv + ":rooms"; }
    static std::string VersionKey(const std::string& gv) { return "tp:dir:" + gv + ":ver"; }
    std::string NodeKey() const { return "tp:node:" + setup_.nodeId; }
    void Bump(const std::string& gv) { Exec({"INCR", VersionKey(gv)}); }

    static std::string Encode(const DirectoryRoom& d) {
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

    // The game version is not part of the entry; it comes from the key the entry was read from.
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

    RedisDirectorySetup setup_;
    std::string host_;
    int port_;

    // Logic thread.
    std::map<std::string, Snapshot> snapshots_;

    // Between the threads.
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_, as is stop_. The worker takes jobs from the front, so calls for one room
    // take effect in the order they were made.
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    mutable std::mutex healthMutex_;
    DirectoryHealth health_;

    // Worker thread (and the constructor, before it starts).
    redisContext* ctx_ = nullptr;
    std::string lastError_;
    Clock::time_point downSince_;
    Clock::time_point nextAttempt_;
    Clock::duration backoff_ = kFirstBackoff;
    Clock::time_point lastBeat_;
    bool othersDropped_ = false;
    std::map<Key, std::string> mine_;  // this node's rooms as published
    std::set<Key> removed_;            // removed while Redis was away
    std::set<std::string> versions_;
    std::map<std::string, std::string> seen_;        // version counter last fetched
    std::map<std::string, std::string> lastPosted_;  // the rooms posted, encoded
    std::thread worker_;
};

}  // namespace

std::unique_ptr<Directory> MakeRedisDirectory(RedisDirectorySetup setup) {
    const std::string& url = setup.url;
    if (url.rfind("redis://", 0) != 0) throw std::runtime_error("bad directory url: " + url);
    std::string rest = url.substr(std::string("redis://").size());
    auto slash = rest.find('/');
    // Drops everything from the slash on: "cache:6380/2" becomes "cache:6380".
    if (slash != std::string::npos) rest = rest.substr(0, slash);
    const auto redis = proto::ParseHostPort(rest, 6379);
    if (!redis) throw std::runtime_error("bad directory url: " + url);
    // `url` refers into `setup`, so it must not be used after this move.
    return std::make_unique<RedisDirectory>(std::move(setup), redis->host, redis->port);
}

}  // namespace tp::server
