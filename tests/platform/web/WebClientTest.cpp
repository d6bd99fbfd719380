// The HTTP back end of the web requests: URL parsing, a real local server, and the time
// bound that keeps the window from freezing when a host never answers.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/TestHost.h"
#include "platform/web/GetLater.h"
#include "platform/web/HttpWebClient.h"
#include "support/LoopbackSocket.h"

namespace tp::web {
namespace {

struct UrlCase {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* target;
};

TEST(ParseHttpUrl, Cases) {
    const UrlCase cases[] = {
        {"http://127.0.0.1:8080/", true, "127.0.0.1", 8080, "/"},
        {"http://example.test", true, "example.test", 80, "/"},
        {"http://h:81/sdate.php?x=1", true, "h", 81, "/sdate.php?x=1"},
        {"http://h?q", true, "h", 80, "/?q"},
        {"https://h/", false, "", 80, "/"},
        {"ftp://h/", false, "", 80, "/"},
        {"http://", false, "", 80, "/"},
        {"http://h:0/", false, "h", 80, "/"},
        {"http://h:99999/", false, "h", 80, "/"},
        {"http://h:80x/", false, "h", 80, "/"},
        {"http://user@h/", false, "", 80, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const ParsedUrl p = ParseHttpUrl(c.url);
        EXPECT_EQ(p.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(p.host, c.host);
            EXPECT_EQ(p.port, c.port);
            EXPECT_EQ(p.target, c.target);
        }
    }
}

class LocalServer : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/missing",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(LocalServer, ReadsBodyUpToTheCap) {
    HttpWebClient client;
    WebReply r = client.Get({Url("/"), 1.5, 64});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello world");

    r = client.Get({Url("/"), 1.5, 5});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "hello");

    r = client.Get({Url("/"), 1.5, 0});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.body.empty());
}

TEST_F(LocalServer, ErrorStatusAndClosedPortFail) {
    HttpWebClient client;
    WebReply r = client.Get({Url("/missing"), 1.5, 0});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);

    server_.stop();
    r = client.Get({Url("/"), 1.5, 0});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

// A host that accepts the connection but never answers must not hold the caller past the bound.
TEST(HttpWebClient, SilentHostIsBoundedByTheTimeout) {
    int port = 0;
    const int fd = test::ListenLoopback(port);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";

    HttpWebClient client;
    const auto start = std::chrono::steady_clock::now();
    const WebReply r = client.Get({url, 1.0, 0});
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(took, 2.0);
}

// A reply held back by the server does not hold the frames back; once it comes, it reaches
// the callback on the engine's thread inside a frame, and a handle dropped before that keeps
// its callback from ever running.
TEST_F(LocalServer, GetLaterAnswersInALaterFrameWithoutHoldingTheFrames) {
    std::atomic<bool> release{false};
    server_.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        res.set_content("2024-03-09 07:05:03", "text/plain");
    });
    engine::TestHost host;
    WebClient::Use(nullptr);  // the real HTTP client, on a worker thread
    const auto mainThread = std::this_thread::get_id();
    std::string got;
    long gotInFrame = -1;
    int droppedCalls = 0;
    PendingGet kept = GetLater({Url("/held"), 12.0, 64}, [&](const WebReply& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        got = r.ok ? r.body : "failed: " + r.error;
        gotInFrame = host.engine().frameCount();
    });
    PendingGet dropped =
        GetLater({Url("/held"), 12.0, 64}, [&](const WebReply&) { ++droppedCalls; });
    EXPECT_TRUE(kept.waiting());
    host.RunFor(1.0);  // twenty frames while the server holds the reply
    EXPECT_TRUE(got.empty());
    dropped.Drop();
    release = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < deadline) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, "2024-03-09 07:05:03");
    EXPECT_GT(gotInFrame, 20);
    EXPECT_FALSE(kept.waiting());
    host.RunFor(0.5);  // the dropped one's reply has had its frames too
    EXPECT_EQ(droppedCalls, 0);
}

}  // namespace
}  // namespace tp::web
