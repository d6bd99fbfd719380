// The web host's limits over real sockets: slow senders hold no worker, each address and the
// whole host have a cap on open connections, and refused or unfinished requests are answered
// by the gate at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/app/ServerProcess.h"
#include "server/web/WebService.h"
#include "support/RawClient.h"
#include "support/TestPorts.h"

namespace tp::web::test {
namespace {

using Clock = std::chrono::steady_clock;

// Drives a WebService over loopback sockets to check its limits on request time, header size and
// open connections. Each case starts from the config made here, changes the limits it is about and
// starts the host through the fixture. Raw keeps a connection open at a chosen point of a request,
// while Answers() asks on a new connection whether others are still served. The last test checks
// the same kind of caps through a whole ServerProcess, with relay and web side by side.
WebConfig Limited() {
    WebConfig c;
    c.host = "127.0.0.1";
    c.port = 0;
    c.nodeId = "limits";
    c.logConnections = false;
    return c;
}

// A raw connection to the web port.
class Raw {
public:
    explicit Raw(int port) { fd_ = tp::test::ConnectLoopback(port); }
    ~Raw() { ::close(fd_); }
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // connection.
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // Without MSG_NOSIGNAL, writing to a connection the host has closed would raise SIGPIPE and
    // end the test process. The result is dropped because such writes are expected, for example
    // after a 408.
    void Send(const std::string& s) { (void)::send(fd_, s.data(), s.size(), MSG_NOSIGNAL); }
    // Closes the sending direction only: the host sees the end of input, and its answers can still
    // be read.
    void EndSending() { ::shutdown(fd_, SHUT_WR); }
    // What arrives until `until` is in it, the peer closes, or the deadline passes.
    std::string Read(const std::string& until = "", double seconds = 10.0) {
        // One deadline for the whole call. Each poll gets only the time left, so bytes arriving
        // slowly cannot stretch it.
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // got_ is kept between calls, so a marker that arrived earlier returns at once. This
            // check comes before the deadline check for the same reason.
            if (!until.empty() && got_.find(until) != std::string::npos) return got_;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return got_;
            pollfd p{fd_, POLLIN, 0};
            // A timeout and an error both return what has arrived so far, so callers judge by the
            // text, which may be empty.
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) return got_;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return got_;
            got_.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int fd_ = -1;
    std::string got_;
};

std::string StatusLine(const std::string& answer) {
    // Without a line end, find gives npos and the whole text comes back, so an empty answer simply
    // fails the comparison.
    return answer.substr(0, answer.find("\r\n"));
}

class WebLimits : public ::testing::Test {
protected:
    void Start(WebConfig c) {
        service = std::make_unique<WebService>(c);
        service->Start();
    }
    // One plain request, as the game's internet check makes it, within a short deadline.
    bool Answers(const char* path = "/sdate.php") {
        // A new connection for each call, closed on return, so every call counts against the
        // connection caps while it runs.
        httplib::Client client("127.0.0.1", service->port());
        client.set_connection_timeout(2);
        client.set_read_timeout(2);
        auto r = client.Get(path);
        return r && r->status == 200;
    }
    std::unique_ptr<WebService> service;
};

TEST_F(WebLimits, SlowHeadersHoldNoWorkerAndTimeOutWhole) {
    WebConfig c = Limited();
    c.workers = 2;
    // Zero switches this cap off. All twenty holders come from the same loopback address and would
    // otherwise run into it.
    c.maxConnectionsPerAddress = 0;
    // The holders send a line about every 0.2 seconds, some fifteen within this time. A timer
    // restarted by each line would never run out, so a 408 shows that the limit covers the whole
    // request.
    c.requestTimeout = 3;
    Start(c);
    // Twenty holders, ten times the workers, each keeping its request alive with a header
    // line now and then: every one is answered 408 when its whole-request time is up.
    std::vector<std::unique_ptr<Raw>> holders;
    for (int i = 0; i < 20; ++i) {
        holders.push_back(std::make_unique<Raw>(service->port()));
        holders.back()->Send("GET /sdate.php HTTP/1.1\r\nHost: x\r\n");
    }
    // Atomic because the drip thread reads it while the test thread clears it.
    std::atomic<bool> holding{true};
    std::thread drip([&] {
        for (int n = 0; holding; ++n) {
            // This thread only sends and the test thread only reads, so got_ is never shared
            // between them.
            for (auto& h : holders) h->Send("X-Drip-" + std::to_string(n) + ": 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Meanwhile the host answers at once.
    EXPECT_TRUE(Answers());
    EXPECT_TRUE(Answers("/"));
    for (auto& h : holders) EXPECT_EQ(StatusLine(h->Read("\r\n")), "HTTP/1.1 408 Request Timeout");
    holding = false;
    // Must come before holders goes out of scope, since the thread uses it; destroying a thread
    // that is still joinable would also end the process.
    drip.join();
    EXPECT_TRUE(Answers());
}

TEST_F(WebLimits, AnAnsweredOrRefusedRequestOnAnOpenConnectionHoldsNoWorker) {
    WebConfig c = Limited();
    c.workers = 1;
    // Far longer than the 2 seconds Answers() waits, so a worker held by an open connection could
    // not be freed by the timeout in time to hide the problem.
    c.requestTimeout = 30;
    Start(c);
    // The last request is 20005 bytes without a line end, so it has to be refused while still
    // incomplete.
    const struct {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"kept alive", "GET /sdate.php HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        {"bad request line", "NONSENSE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 411 Length Required"},
        {"too large", "GET /" + std::string(20000, 'a'),
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    // Keeps every earlier connection open, so the fourth case runs with four of them against a
    // single worker.
    std::vector<std::unique_ptr<Raw>> open;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        open.push_back(std::make_unique<Raw>(service->port()));
        open.back()->Send(tc.request);
        EXPECT_EQ(StatusLine(open.back()->Read("\r\n")), tc.status);
        // The connection stays open (or half-read) on the peer's side; the one worker is free.
        EXPECT_TRUE(Answers());
    }
}

TEST_F(WebLimits, RequestsSentTogetherOnOneConnectionAreAllAnswered) {
    Start(Limited());
    Raw r(service->port());
    r.Send(
        "GET /sdate.php HTTP/1.1\r\nHost: x\r\n\r\nGET /status HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // No marker is given, so reading ends when the host closes after the last request, which asks
    // for that. Otherwise it would go on until the 10-second deadline.
    std::string all = r.Read();
    size_t answers = 0;
    for (size_t at = all.find("HTTP/1.1 200 OK"); at != std::string::npos;
         at = all.find("HTTP/1.1 200 OK", at + 1))
        ++answers;
    EXPECT_EQ(answers, 3u) << all;
    EXPECT_NE(all.find("Teen Patti game server"), std::string::npos);
}

TEST_F(WebLimits, RequestsWhoseSenderClosedItsSideBehindThemAreAnswered) {
    Start(Limited());
    Raw r(service->port());
    r.Send("GET /sdate.php HTTP/1.1\r\nHost: x\r\n\r\nGET /status HTTP/1.1\r\nHost: x\r\n\r\n");
    // The host meets the end of input right behind two complete requests and must not drop them
    // for it.
    r.EndSending();
    const std::string all = r.Read();
    EXPECT_EQ(StatusLine(all), "HTTP/1.1 200 OK") << all;
    // This key comes from the /status body, so finding it shows that the second request was
    // answered as well.
    EXPECT_NE(all.find("\"service\""), std::string::npos) << all;
}

TEST_F(WebLimits, ConnectionsPastACapAreRefusedAtOnceAndFreedSlotsServeAgain) {
    // Zero means no cap, so each case tests one limit alone. The third has the same cap of 3 as
    // the first, but its fourth connection passes because the address is listed.
    const struct {
        const char* what;
        int total;
        int perAddress;
        std::vector<std::string> unlimited;
        bool refused;
    } cases[] = {
        {"per-address cap, loopback included", 0, 3, {}, true},
        {"cap on open connections in all", 3, 0, {}, true},
        {"loopback listed as unlimited", 0, 3, {"127.0.0.1"}, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        WebConfig c = Limited();
        c.maxConnections = tc.total;
        c.maxConnectionsPerAddress = tc.perAddress;
        c.unlimitedAddresses = tc.unlimited;
        // Two of the held connections send nothing; a long limit keeps them from timing out and
        // freeing slots during the case.
        c.requestTimeout = 30;
        Start(c);
        std::vector<std::unique_ptr<Raw>> held;
        for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<Raw>(service->port()));
        // The gate has taken the three before the fourth is tried.
        held.back()->Send("GET /sdate.php HTTP/1.1\r\nHost: x\r\n\r\n");
        // A connect succeeds as soon as the kernel has queued it, before the host takes it.
        // Connections are taken in order, so an answer on the third shows that all three are
        // counted.
        ASSERT_EQ(StatusLine(held.back()->Read("\r\n")), "HTTP/1.1 200 OK");
        Raw extra(service->port());
        extra.Send("GET /sdate.php HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string answer = StatusLine(extra.Read("\r\n"));
        if (tc.refused) {
            EXPECT_EQ(answer, "HTTP/1.1 503 Service Unavailable");
            held.pop_back();
            // The host notices the close a little later, so refusals are expected at first and the
            // request is tried up to 200 times.
            EXPECT_TRUE([&] {
                for (int i = 0; i < 200; ++i)
                    if (Answers()) return true;
                return false;
            }()) << "a freed slot was never given again";
        } else {
            EXPECT_EQ(answer, "HTTP/1.1 200 OK");
        }
        // Stops the host while the held connections are still open, since they are closed only at
        // the end of this round.
        service.reset();
    }
}

TEST_F(WebLimits, StatusShowsWhatTheGateRefused) {
    WebConfig c = Limited();
    c.maxConnectionsPerAddress = 1;
    Start(c);
    {
        Raw hold(service->port());
        hold.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(StatusLine(hold.Read("\r\n")), "HTTP/1.1 200 OK");
        Raw extra(service->port());
        // The extra connection has sent nothing, so the refusal comes on connecting and does not
        // wait for a request.
        ASSERT_EQ(StatusLine(extra.Read("\r\n")), "HTTP/1.1 503 Service Unavailable");
    }
    // The slot frees once the gate sees the close; until then /status is refused too.
    httplib::Client client("127.0.0.1", service->port());
    std::string body;
    for (int i = 0; i < 200 && body.empty(); ++i)
        if (auto r = client.Get("/status"); r && r->status == 200) body = r->body;
    EXPECT_NE(body.find("\"refusedPerAddress\":"), std::string::npos) << body;
    // Only a count of zero is ruled out. The exact figure varies, because each refused try in the
    // loop above adds to it.
    EXPECT_EQ(body.find("\"refusedPerAddress\":0"), std::string::npos) << body;
}

// The server process hands each part the limits set in its options, and /status shows both
// parts' figures.
TEST(LimitsInServerProcess, EachPartGetsItsLimitsAndStatusShowsTheirFigures) {
    server::ServerOptions o;
    o.host = "127.0.0.1";
    o.relayPort = 0;
    o.webPort = tp::test::FreePort();
    o.logConnections = false;
    o.relay.maxConnectionsPerAddress = 1;
    o.web.maxConnectionsPerAddress = 1;
    server::ServerProcess process(o);
    process.Start();

    // The first client takes the relay's only place for this address. The second is turned away
    // before it says hello, with the reason in the disconnect message.
    tp::test::RawClient first(process.relayPort());
    first.Hello();
    tp::test::RawClient second(process.relayPort());
    auto bye = second.WaitFor(proto::ServerMessage::kDisconnect);
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->disconnect().cause(), proto::TOO_MANY_CONNECTIONS);

    std::string body;
    {
        Raw hold(o.webPort);
        hold.Send("GET /status HTTP/1.1\r\nHost: x\r\n\r\n");
        body = hold.Read("\"webPort\"");  // the last key: the whole body is in
        ASSERT_EQ(StatusLine(body), "HTTP/1.1 200 OK");
        Raw extra(o.webPort);
        EXPECT_EQ(StatusLine(extra.Read("\r\n")), "HTTP/1.1 503 Service Unavailable");
    }
    // The one refusal is the second relay client and the one session is the first. The body was
    // read before the extra web connection was tried, so that refusal is not in these figures.
    EXPECT_NE(body.find("\"connectionsRefused\":1"), std::string::npos) << body;
    EXPECT_NE(body.find("\"sessions\":1"), std::string::npos) << body;
    EXPECT_NE(body.find("\"web\":{"), std::string::npos) << body;
    process.Stop();
}

}  // namespace
}  // namespace tp::web::test
