// The push service's costs over loopback: a device registered (HTTP, store write), and one
// notification sent to a tag held by N devices until every one of their streams has it
// (store writes, the stream thread's writes, the readers' reads).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/push/PushService.h"

namespace {

using namespace tp::push;
using nlohmann::json;

PushService& Service() {
    static const std::string dir = "/tmp/tp_push_bench_" + std::to_string(::getpid());
    static PushService* service = [] {
        std::filesystem::remove_all(dir);
        PushConfig c;
        c.http.host = "127.0.0.1";
        c.http.port = 0;
        c.http.logConnections = false;
        c.http.maxConnectionsPerAddress = 0;
        c.streamsPerAddress = 0;
        c.dataDir = dir;
        auto* s = new PushService(c);
        s->Start();
        return s;
    }();
    return *service;
}

std::pair<std::string, std::string> Register(httplib::Client& http) {
    auto r =
        http.Post("/push/v1/devices", json{{"app_id", kDefaultAppId}}.dump(), "application/json");
    if (!r || r->status != 201) return {};
    const json j = json::parse(r->body);
    return {j.at("device_id"), j.at("device_secret")};
}

void BM_Register(benchmark::State& state) {
    httplib::Client http("127.0.0.1", Service().port());
    for (auto _ : state) {
        if (Register(http).first.empty()) state.SkipWithError("registration failed");
    }
}
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond)->UseRealTime();

// A raw stream reader: the request written, then reads until the wanted id has come.
struct Reader {
    int fd = -1;
    std::string buffer;
    bool Open(int port, const std::string& id, const std::string& secret) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        const std::string req = "GET /push/v1/devices/" + id +
                                "/stream HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + secret +
                                "\r\n\r\n";
        return ::send(fd, req.data(), req.size(), 0) == static_cast<ssize_t>(req.size()) &&
               Until("retry: ");
    }
    bool Until(const std::string& marker) {
        for (;;) {
            const size_t at = buffer.find(marker);
            if (at != std::string::npos) {
                buffer.erase(0, at + marker.size());
                return true;
            }
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            buffer.append(buf, static_cast<size_t>(n));
        }
    }
    ~Reader() {
        if (fd >= 0) ::close(fd);
    }
};

void BM_FanOut(benchmark::State& state) {
    PushService& s = Service();
    httplib::Client http("127.0.0.1", s.port());
    // Each run (the library runs a case more than once) has devices and a tag of its own. The
    // social id tag would need a social network to prove it; the fan-out is the same for any.
    static int runs = 0;
    const std::string tag = "bench-" + std::to_string(++runs);
    std::vector<std::unique_ptr<Reader>> readers;
    for (int i = 0; i < state.range(0); ++i) {
        auto [id, secret] = Register(http);
        auto r = http.Put(("/push/v1/devices/" + id + "/tags").c_str(),
                          {{"Authorization", "Bearer " + secret}},
                          json{{"tags", {{"group", tag}}}}.dump(), "application/json");
        readers.push_back(std::make_unique<Reader>());
        if (!r || r->status != 204 || !readers.back()->Open(s.port(), id, secret))
            return state.SkipWithError("device set-up failed");
    }
    const Notification n{"Asha Invite you.\nTab to Join ", "1", "1_Asha_room_12000000_2_4_0"};
    int64_t sent = 0;
    for (auto _ : state) {
        ++sent;
        s.SendToTag("group", tag, n);
        const std::string id = "id: " + std::to_string(sent) + "\n";
        for (auto& r : readers)
            if (!r->Until(id)) return state.SkipWithError("stream ended");
    }
    state.counters["devices"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FanOut)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
