// Two relay nodes on one real redis-server, a table of players on each (one guest reached its
// table through a redirect). Redis is killed, and started again empty, under them: the tables
// keep relaying, new connections are welcomed, directory work is answered with an internal
// error, /status says the logic thread beats, and once Redis is back both nodes publish their
// rooms again; a Redis that hangs holds nothing but the directory's own thread. What the
// players saw is printed as figures.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "RelayFixture.h"
#include "server/app/ServerProcess.h"
#include "server/relay/RelayServer.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Node {
    std::unique_ptr<server::ServerProcess> process;
    int webPort = 0;
    int port() const { return process->relayPort(); }

    // The status page: its HTTP status and body (status 0 when it did not answer).
    std::pair<int, nlohmann::json> Status() const {
        httplib::Client http("127.0.0.1", webPort);
        http.set_read_timeout(2, 0);
        auto r = http.Get("/status");
        if (!r) return {0, {}};
        return {r->status, nlohmann::json::parse(r->body, nullptr, false)};
    }
};

// A table: the host's remote calls to the others reach the guest.
struct Table {
    std::unique_ptr<RawClient> host, guest;
    int sent = 0;

    // The round trip of one call in ms, or -1 when it did not arrive within two seconds.
    double Relay() {
        const int n = ++sent;
        const auto t = Clock::now();
        host->Send(RpcMsg(4, "Check_turn", proto::OTHERS, n));
        auto m = guest->WaitFor(Msg::kRemoteCall, 2.0);
        if (!m || m->remote_call().args(0).i() != n) return -1;
        return MsSince(t);
    }
};

struct Figures {
    double worst = 0;
    int lost = 0;
    int calls = 0;
    void Add(double ms) {
        ++calls;
        if (ms < 0)
            ++lost;
        else
            worst = std::max(worst, ms);
    }
};

class RedisOutage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!redis_.ok()) GTEST_SKIP() << "redis-server not available";
    }

    Node Start(const std::string& id) {
        server::ServerOptions o;
        o.host = "127.0.0.1";
        o.relayPort = 0;
        o.webPort = FreePort();
        o.directory = redis_.url();
        o.nodeId = id;
        o.logConnections = false;
        o.dataDir = ::testing::TempDir() + "outage-" + id;
        Node n;
        n.webPort = o.webPort;
        n.process = std::make_unique<server::ServerProcess>(o);
        n.process->Start();
        return n;
    }
    static std::unique_ptr<RawClient> Connect(const Node& n) {
        auto c = std::make_unique<RawClient>(n.port());
        c->Hello();
        return c;
    }
    // A room's answer to a join by name from a fresh client of the node.
    static std::optional<Msg> JoinFrom(const Node& n, const std::string& room) {
        auto c = Connect(n);
        c->Send(JoinRoomMsg(room));
        for (;;) {
            auto m = c->Next(3.0);
            if (!m || m->has_joined_room() || m->has_redirect() || m->has_error()) return m;
        }
    }

    RedisProcess redis_;
};

TEST_F(RedisOutage, TablesOnTwoNodesPlayOnWhileRedisIsKilledAndBothPublishAgainWhenItReturns) {
    Node a = Start("node-a");
    Node b = Start("node-b");

    Table alpha;  // both players on node A
    alpha.host = Connect(a);
    alpha.host->Send(CreateRoomMsg(RoomSetup{"alpha"}));
    ASSERT_TRUE(alpha.host->WaitFor(Msg::kJoinedRoom));
    alpha.guest = Connect(a);
    alpha.guest->Send(JoinRoomMsg("alpha"));
    ASSERT_TRUE(alpha.guest->WaitFor(Msg::kJoinedRoom));

    Table beta;  // the host on node B; the guest asked node A and was sent to B
    beta.host = Connect(b);
    beta.host->Send(CreateRoomMsg(RoomSetup{"beta"}));
    ASSERT_TRUE(beta.host->WaitFor(Msg::kJoinedRoom));
    auto sent = JoinFrom(a, "beta");
    ASSERT_TRUE(sent && sent->has_redirect());
    ASSERT_EQ(sent->redirect().port(), static_cast<uint32_t>(b.port()));
    beta.guest = std::make_unique<RawClient>(b.port());
    beta.guest->Hello();
    beta.guest->Send(JoinRoomMsg("beta"));
    ASSERT_TRUE(beta.guest->WaitFor(Msg::kJoinedRoom));

    Figures before;
    for (int i = 0; i < 10; ++i) {
        before.Add(alpha.Relay());
        before.Add(beta.Relay());
    }
    ASSERT_EQ(before.lost, 0);

    redis_.Kill();
    const auto killed = Clock::now();

    // Directory work fails with an internal error, told to the client at once.
    auto creator = Connect(a);
    const auto asked = Clock::now();
    creator->Send(CreateRoomMsg(RoomSetup{"gamma"}));
    auto refused = creator->WaitFor(Msg::kError, 3.0);
    const double createAnswerMs = MsSince(asked);
    ASSERT_TRUE(refused) << "creating a room during the outage got no answer";
    EXPECT_EQ(refused->error().code(), proto::INTERNAL);
    EXPECT_EQ(refused->error().op(), proto::OP_CREATE_ROOM);
    const std::string createError = refused->error().message();
    auto far = JoinFrom(a, "beta");
    ASSERT_TRUE(far && far->has_error()) << "a join of a room held elsewhere got no answer";
    EXPECT_EQ(far->error().code(), proto::INTERNAL);
    // The client that was refused is still served.
    creator->Send(JoinRoomMsg("alpha"));
    EXPECT_TRUE(creator->WaitFor(Msg::kJoinedRoom)) << "a room of the node could not be joined";

    // For longer than the node TTL: both tables relay, newcomers are welcomed.
    Figures during;
    double worstWelcomeMs = 0;
    int statusCode = 0;
    nlohmann::json status;
    while (MsSince(killed) < 6500) {
        during.Add(alpha.Relay());
        during.Add(beta.Relay());
        const auto t = Clock::now();
        RawClient newcomer(b.port());
        proto::ClientMessage hello;
        hello.mutable_hello()->set_game_version("0.1");
        newcomer.Send(hello);
        EXPECT_TRUE(newcomer.WaitFor(Msg::kWelcome, 2.0)) << "no welcome during the outage";
        worstWelcomeMs = std::max(worstWelcomeMs, MsSince(t));
        std::tie(statusCode, status) = a.Status();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(during.lost, 0) << "calls lost at the tables during the outage";
    EXPECT_EQ(statusCode, 200);
    EXPECT_EQ(status.value("alive", false), true) << status.dump();
    EXPECT_EQ(status["directory"].value("connected", 1.0), 0.0) << status.dump();

    // Redis comes back empty: each node reconnects and publishes its rooms again, so a join by
    // name on the other node is redirected once more.
    ASSERT_TRUE(redis_.Start());
    const auto back = Clock::now();
    double republishedMs = -1;
    Figures returning;  // the players stay at their tables meanwhile
    while (MsSince(back) < 15000) {
        returning.Add(alpha.Relay());
        returning.Add(beta.Relay());
        auto toAlpha = JoinFrom(b, "alpha");
        auto toBeta = JoinFrom(a, "beta");
        if (toAlpha && toAlpha->has_redirect() && toBeta && toBeta->has_redirect()) {
            republishedMs = MsSince(back);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(republishedMs, 0) << "the rooms were not published again";
    EXPECT_EQ(returning.lost, 0);
    auto later = Connect(a);
    later->Send(CreateRoomMsg(RoomSetup{"gamma"}));
    EXPECT_TRUE(later->WaitFor(Msg::kJoinedRoom)) << "no room could be made after the outage";
    EXPECT_EQ(b.Status().second["directory"].value("connected", 0.0), 1.0);
    Figures after;
    for (int i = 0; i < 10; ++i) {
        after.Add(alpha.Relay());
        after.Add(beta.Relay());
    }
    EXPECT_EQ(after.lost, 0);

    const auto stopping = Clock::now();
    a.process->Stop();
    b.process->Stop();
    const double stopMs = MsSince(stopping);

    std::printf(
        "outage figures: relay round trip worst %.1f ms before (%d calls), %.1f ms during "
        "(%d calls, %d lost), %.1f ms while it returned, %.1f ms after; worst welcome during %.1f "
        "ms; room creation "
        "refused in %.1f ms with \"%s\"; rooms published again %.0f ms after Redis returned; "
        "both nodes stopped in %.0f ms\n",
        before.worst, before.calls, during.worst, during.calls, during.lost, returning.worst,
        after.worst, worstWelcomeMs, createAnswerMs, createError.c_str(), republishedMs, stopMs);
}

TEST_F(RedisOutage, ARedisThatHangsNeitherHoldsTheTablesNorLeavesARequestUnanswered) {
    Node a = Start("node-a");
    Table alpha;
    alpha.host = Connect(a);
    alpha.host->Send(CreateRoomMsg(RoomSetup{"alpha"}));
    ASSERT_TRUE(alpha.host->WaitFor(Msg::kJoinedRoom));
    alpha.guest = Connect(a);
    alpha.guest->Send(JoinRoomMsg("alpha"));
    ASSERT_TRUE(alpha.guest->WaitFor(Msg::kJoinedRoom));

    // Redis keeps its connections and answers nothing: each call waits for its timeout, on
    // the directory's thread only.
    redis_.Signal(SIGSTOP);
    auto creator = Connect(a);
    const auto asked = Clock::now();
    creator->Send(CreateRoomMsg(RoomSetup{"gamma"}));
    Figures meanwhile;
    for (int i = 0; i < 10; ++i) meanwhile.Add(alpha.Relay());
    auto refused = creator->WaitFor(Msg::kError, 5.0);
    const double answerMs = MsSince(asked);
    redis_.Signal(SIGCONT);
    ASSERT_TRUE(refused) << "creating a room while Redis hung got no answer";
    EXPECT_EQ(refused->error().code(), proto::INTERNAL);
    EXPECT_EQ(meanwhile.lost, 0);
    // Once Redis answers again, rooms are made again.
    bool made = false;
    const auto resumed = Clock::now();
    while (!made && MsSince(resumed) < 10000) {
        auto c = Connect(a);
        c->Send(CreateRoomMsg(RoomSetup{"delta"}));
        auto m = c->Next(3.0);
        made = m && m->has_joined_room();
        alpha.Relay();
        if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(made) << "no room could be made once Redis answered again";
    const double madeMs = MsSince(resumed);
    // A node stops while Redis hangs: its rooms cannot be withdrawn, and the stop goes on.
    redis_.Signal(SIGSTOP);
    const auto stopping = Clock::now();
    a.process->Stop();
    const double stopMs = MsSince(stopping);
    redis_.Signal(SIGCONT);
    std::printf(
        "hung redis figures: room creation refused after %.0f ms with \"%s\"; relay "
        "round trip worst %.1f ms meanwhile (%d calls, %d lost); rooms made again "
        "%.0f ms after it resumed; the node stopped in %.0f ms with Redis hung\n",
        answerMs, refused->error().message().c_str(), meanwhile.worst, meanwhile.calls,
        meanwhile.lost, madeMs, stopMs);
}

}  // namespace
}  // namespace tp::test
