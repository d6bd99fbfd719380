// The server process with its web host, social network and push service on free loopback
// ports over a temporary data directory; social accounts, friendships and access tokens put
// in the social store beforehand; devices that register, tag and read their event stream
// over HTTP like the game does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/app/ServerProcess.h"
#include "server/push/PushConfig.h"
#include "server/social/Secrets.h"
#include "server/social/SocialStore.h"
#include "support/TestPorts.h"

namespace tp::push::test {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

inline constexpr auto kDeadline = std::chrono::seconds(10);

// Polls until the condition holds or the deadline passes; answers whether it held.
inline bool Eventually(const std::function<bool()>& condition) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

inline std::string Escape(const std::string& s) {
    std::string out;
    const char* hex = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The game's invitation request for the invitee `to` from `name` at room `room`.
inline std::string InviteQuery(const std::string& to, const std::string& name,
                               const std::string& room = "room-7") {
    return "/teenpatti.php?tago=" + Escape(to) +
           "&msgo=" + Escape(name + " Invite you.\nTab to Join ") +
           "&wtag=fbid&maqsad=1&mago=" + Escape(to + "_" + name + "_" + room + "_12000000_2_4_0");
}

// One event of a stream.
struct Event {
    int64_t id = 0;
    std::string type;
    json data;
};

// A device's event stream read by the HTTP client on its own thread. `holdReads` makes the
// reader stop reading (the bytes wait in the socket), so a test can drop a stream that the
// server has written to but the device has not read.
class StreamReader {
public:
    StreamReader(int port, const std::string& device, const std::string& secret,
                 std::optional<int64_t> lastEventId = std::nullopt,
                 const std::string& rawLastEventId = "")
        : http_("127.0.0.1", port) {
        http_.set_read_timeout(30, 0);
        httplib::Headers h{{"Authorization", "Bearer " + secret}};
        if (lastEventId) h.emplace("Last-Event-ID", std::to_string(*lastEventId));
        if (!rawLastEventId.empty()) h.emplace("Last-Event-ID", rawLastEventId);
        const std::string path = "/push/v1/devices/" + device + "/stream";
        thread_ = std::thread([this, h, path] {
            auto r = http_.Get(path.c_str(), h, [this](const char* d, size_t n) {
                std::unique_lock lock(mutex_);
                if (!hold_) Take(d, n);
                wake_.notify_all();
                // A held reader waits for its release, then drops the connection.
                wake_.wait(lock, [this] { return !held_ || stop_; });
                return !stop_;
            });
            std::lock_guard lock(mutex_);
            if (r) {
                status_ = r->status;
                body_ = r->body.empty() ? raw_ : r->body;
            } else {
                status_ = -1;
            }
            ended_ = true;
            wake_.notify_all();
        });
    }
    ~StreamReader() { Close(); }

    // Waits for the n-th event (from 1); nothing when it does not come in time.
    std::optional<Event> WaitEvent(size_t n) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kDeadline, [&] { return events_.size() >= n || ended_; });
        if (events_.size() < n) return std::nullopt;
        return events_[n - 1];
    }
    bool WaitOpen() {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, kDeadline, [&] { return retry_ || ended_; }) && retry_;
    }
    bool WaitKeepAlive() {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, kDeadline, [&] { return keepAlives_ > 0 || ended_; }) &&
               keepAlives_ > 0;
    }
    // Waits for the stream to end; its status (-1: no answer) and body (for refusals).
    int WaitEnd(std::string* body = nullptr) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kDeadline, [&] { return ended_; });
        if (body) *body = body_;
        return ended_ ? status_ : 0;
    }
    std::vector<Event> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // From the next bytes on, nothing more is read until Close.
    void HoldReads() {
        std::lock_guard lock(mutex_);
        hold_ = held_ = true;
    }
    void Close() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            held_ = false;
        }
        wake_.notify_all();
        // A reader between events ends at the next keep-alive.
        if (thread_.joinable()) thread_.join();
    }

private:
    void Take(const char* d, size_t n) {
        // A refusal's body comes here too; its start is kept for WaitEnd.
        if (raw_.size() < 4096) raw_.append(d, std::min(n, 4096 - raw_.size()));
        buffer_.append(d, n);
        size_t end;
        while ((end = buffer_.find("\n\n")) != std::string::npos) {
            const std::string block = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            Event e;
            bool isEvent = false;
            size_t pos = 0;
            while (pos <= block.size()) {
                size_t nl = block.find('\n', pos);
                if (nl == std::string::npos) nl = block.size();
                const std::string line = block.substr(pos, nl - pos);
                pos = nl + 1;
                if (line.rfind("retry: ", 0) == 0) retry_ = true;
                if (line.rfind(": keep-alive", 0) == 0) ++keepAlives_;
                if (line.rfind("id: ", 0) == 0) e.id = std::stoll(line.substr(4)), isEvent = true;
                if (line.rfind("event: ", 0) == 0) e.type = line.substr(7);
                if (line.rfind("data: ", 0) == 0) e.data = json::parse(line.substr(6));
            }
            if (isEvent) events_.push_back(std::move(e));
        }
    }

    httplib::Client http_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string buffer_, raw_;
    std::vector<Event> events_;
    bool retry_ = false;
    int keepAlives_ = 0;
    bool hold_ = false, held_ = false, stop_ = false, ended_ = false;
    int status_ = 0;
    std::string body_;
};

struct Device {
    std::string id, secret;
};

// One node: the server process and its ports; Restart keeps the data directory and ports.
class Node {
public:
    explicit Node(const std::string& name, const std::string& directory = "memory") {
        dir_ =
            fs::path(::testing::TempDir()) / ("tp_push_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        o.host = "127.0.0.1";
        o.relayPort = 0;
        o.webPort = tp::test::FreePort();
        o.socialPort = tp::test::FreePort();
        o.pushPort = tp::test::FreePort();
        o.dataDir = dir_.string();
        o.directory = directory;
        o.nodeId = name;
        o.logConnections = false;
        o.push.keepAliveSeconds = 0.2;
        o.invitesPerMinute = 0;
    }
    ~Node() {
        server_.reset();
        fs::remove_all(dir_);
    }

    // Accounts with their access tokens (by name), befriended as given; before Start.
    void Accounts(const std::vector<std::string>& names,
                  const std::vector<std::pair<std::string, std::string>>& friendships) {
        auto store = social::OpenSqliteStore((dir_ / "social.db").string());
        for (const auto& n : names) {
            const int64_t id = *store->CreateAccount(n, "not-a-password-hash");
            ids_[n] = std::to_string(id);
            tokens_[n] = "token-of-" + n + "-" + std::to_string(::getpid());
            store->SaveToken(social::HashSecret(tokens_[n]),
                             {id, "public_profile user_friends", std::time(nullptr) + 3600});
        }
        for (const auto& [a, b] : friendships)
            store->AddFriend(std::stoll(ids_[a]), std::stoll(ids_[b]));
    }
    // An access token that expired an hour ago, for the account.
    std::string ExpiredToken(const std::string& name) {
        auto store = social::OpenSqliteStore((dir_ / "social.db").string());
        const std::string t = "expired-" + name;
        store->SaveToken(social::HashSecret(t),
                         {std::stoll(ids_.at(name)), "public_profile", std::time(nullptr) - 3600});
        return t;
    }

    void Start() {
        server_ = std::make_unique<server::ServerProcess>(o);
        server_->Start();
    }
    void Stop() { server_.reset(); }

    std::string Id(const std::string& name) const { return ids_.at(name); }
    std::string Token(const std::string& name) const { return tokens_.at(name); }

    httplib::Client Push() const { return Client(o.pushPort); }
    httplib::Client Web() const { return Client(o.webPort); }

    Device Register() {
        auto r = Push().Post("/push/v1/devices", json{{"app_id", o.push.appId}}.dump(),
                             "application/json");
        EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
        if (!r || r->status != 201) return {};
        const json j = json::parse(r->body);
        return {j.at("device_id"), j.at("device_secret")};
    }
    // Sets tags with the device's secret and, when given, a social access token; the
    // status, and the refusal's message in `error`.
    int Tag(const Device& d, const json& tags, const std::string& socialToken = "",
            std::string* error = nullptr) {
        httplib::Headers h{{"Authorization", "Bearer " + d.secret}};
        if (!socialToken.empty()) h.emplace("X-Social-Token", socialToken);
        auto r = Push().Put(("/push/v1/devices/" + d.id + "/tags").c_str(), h,
                            json{{"tags", tags}}.dump(), "application/json");
        if (r && error && r->status != 204) {
            const json j = json::parse(r->body, nullptr, false);
            *error = j.is_object() && j.contains("error") ? j["error"].value("message", "") : "";
            EXPECT_EQ(j.is_object() && j.contains("error") ? j["error"].value("code", 0) : 0,
                      r->status)
                << r->body;
        }
        return r ? r->status : -1;
    }
    // A device registered and tagged fbid = the account's social id, with its token.
    Device DeviceOf(const std::string& name) {
        Device d = Register();
        EXPECT_EQ(Tag(d, {{"fbid", Id(name)}}, Token(name)), 204);
        return d;
    }
    std::unique_ptr<StreamReader> Stream(const Device& d,
                                         std::optional<int64_t> lastEventId = std::nullopt) {
        return std::make_unique<StreamReader>(o.pushPort, d.id, d.secret, lastEventId);
    }
    // `from` invites `to` as the game does, with `from`'s token; the status and body.
    std::pair<int, std::string> Invite(const std::string& from, const std::string& to,
                                       const std::string& room = "room-7") {
        return InviteWith("Bearer " + Token(from), Id(to), from, room);
    }
    std::pair<int, std::string> InviteWith(const std::string& authorization,
                                           const std::string& toId, const std::string& name,
                                           const std::string& room = "room-7") {
        httplib::Headers h;
        if (!authorization.empty()) h.emplace("Authorization", authorization);
        auto r = Web().Get(InviteQuery(toId, name, room).c_str(), h);
        if (!r) return {-1, ""};
        return {r->status, r->body};
    }
    json Status() {
        auto r = Web().Get("/status");
        return r ? json::parse(r->body) : json::object();
    }
    double PushFigure(const std::string& name) {
        const json s = Status();
        return s.contains("push") ? s["push"].value(name, -1.0) : -1.0;
    }

    server::ServerOptions o;

private:
    static httplib::Client Client(int port) {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(2);
        c.set_read_timeout(5);
        return c;
    }
    fs::path dir_;
    std::unique_ptr<server::ServerProcess> server_;
    std::map<std::string, std::string> ids_, tokens_;
};

}  // namespace tp::push::test
