// The game's embedded default: the server it starts for itself, and when it must not.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "WebTestUtil.h"
#include "app/EmbeddedServer.h"
#include "platform/engine/Settings.h"
#include "platform/web/WebClient.h"
#include "server/app/LocalServer.h"

namespace tp::web::test {
namespace {

namespace fs = std::filesystem;

// Checks when the game starts a server for itself and when it must leave that alone, over real
// loopback sockets. The fixture puts free ports into the settings, the cases call
// StartEmbeddedServer with them and then probe the relay and web ports as a client would. The
// returned object owns the running server, so dropping it stops both services. An empty result
// means that this call left no server running.
class EmbeddedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("tp_embedded_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The directory was removed just before, so no settings saved by an earlier run are read.
        settings.Load(dir.string());
        relayPort = FreePort();
        webPort = FreePort();
        settings.Override("relay.host", "127.0.0.1");
        settings.Override("relay.port", std::to_string(relayPort));
        settings.Override("server.webPort", std::to_string(webPort));
        // The social, push and ads ports are not kept in fields because no case probes them. They
        // still need free numbers, or a server already running on the machine could get in the
        // way.
        settings.Override("server.socialPort", std::to_string(FreePort()));
        settings.Override("server.pushPort", std::to_string(FreePort()));
        settings.Override("server.adsPort", std::to_string(FreePort()));
    }
    void TearDown() override { fs::remove_all(dir); }

    // The menu's internet check, made as the game makes it.
    bool CheckPasses() const {
        WebRequest r;
        r.url = "http://127.0.0.1:" + std::to_string(webPort) + "/";
        // Bounds the checks that are expected to fail.
        r.timeoutSeconds = 1.5;
        r.maxBodyBytes = 0;
        return WebClient::Get(r).ok;
    }
    // True once a TCP connection is made, whatever listens there. That is stricter than asking for
    // a reply when a case must show that nothing was started.
    bool Listening(int port) const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    fs::path dir;
    engine::Settings settings;
    int relayPort = 0;
    int webPort = 0;
};

TEST(EmbeddedServerAddress, OnlyThisMachinesAddressesAreLocal) {
    const struct {
        const char* host;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},   {"localhost", true},       {"127.3.4.5", true},
        {"::1", true},         {"10.0.0.2", false},       {"192.0.2.1", false},
        {"0.0.0.0", false},    {"example.org", false},    {"", false},
        {"127.0.0.1x", false}, {"localhost.evil", false}, {"::", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLocalAddress(c.host), c.local) << c.host;
}

TEST_F(EmbeddedServerTest, TheFirstGameStartsTheServerAndTheSecondFindsIt) {
    // Nothing may answer yet, or the passes below would not prove that this test's server gives
    // the answers.
    ASSERT_FALSE(CheckPasses());
    auto first = StartEmbeddedServer(settings);
    ASSERT_TRUE(first);
    EXPECT_TRUE(server::ServiceAnswers("127.0.0.1", relayPort));
    EXPECT_TRUE(CheckPasses());

    auto second = StartEmbeddedServer(settings);
    EXPECT_FALSE(second) << "a second game uses the first one's server";
    EXPECT_TRUE(CheckPasses());

    // Only the first object owns a server, so dropping it must silence both ports even though a
    // second start was tried in between.
    first.reset();
    EXPECT_FALSE(server::ServiceAnswers("127.0.0.1", relayPort));
    EXPECT_FALSE(CheckPasses());
}

TEST_F(EmbeddedServerTest, LocalhostIsServedOnTheLoopbackAddress) {
    // Replaces the address from SetUp. The name can also resolve to ::1, so the checks below ask
    // the IPv4 loopback address explicitly.
    settings.Override("relay.host", "localhost");
    auto process = StartEmbeddedServer(settings);
    ASSERT_TRUE(process);
    EXPECT_TRUE(server::ServiceAnswers("127.0.0.1", relayPort));
    EXPECT_TRUE(CheckPasses());
}

TEST_F(EmbeddedServerTest, NothingStartsForAnotherMachineOrWhenSwitchedOff) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"relay.host", "192.0.2.1"}, {"relay.host", "0.0.0.0"}, {"server.embedded", "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Fresh settings for each case, since an override would otherwise carry over into the next
        // one.
        engine::Settings s;
        s.Load(dir.string());
        s.Override("relay.host", "127.0.0.1");
        s.Override("relay.port", std::to_string(relayPort));
        s.Override("server.webPort", std::to_string(webPort));
        // Applied last so that it wins. The first two cases replace the loopback host; the third
        // keeps it, so only the switch can be what prevents the start.
        s.Override(c.key, c.value);
        EXPECT_FALSE(StartEmbeddedServer(s));
        EXPECT_FALSE(Listening(relayPort));
        EXPECT_FALSE(Listening(webPort));
    }
}

TEST_F(EmbeddedServerTest, APortTakenBySomethingElseLeavesOneLineAndNoServer) {
    // Something that is not a game web host holds the web port.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(webPort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The kernel completes connections to this socket but nobody accepts or answers them, so the
    // port looks open and yet gives no web reply.
    ASSERT_EQ(::listen(fd, 4), 0);

    ::testing::internal::CaptureStderr();
    auto process = StartEmbeddedServer(settings);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::close(fd);
    EXPECT_FALSE(process);
    EXPECT_FALSE(Listening(relayPort)) << "the relay it had started is stopped again";
    // One newline means exactly one line of output: the failure is reported once, with nothing
    // else around it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("teenpatti: no local game server"), std::string::npos) << err;
}

}  // namespace
}  // namespace tp::web::test
