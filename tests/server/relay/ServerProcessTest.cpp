// teenpatti-server as a child process, and the embedded default.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "RelayFixture.h"
#include "proto/ServiceProbe.h"
#include "server/app/LocalServer.h"
#include "server/app/ServerProcess.h"
#include "support/ChildProcess.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

bool WaitAnswers(int port, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (server::ServiceAnswers("127.0.0.1", port, 0.3)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The relay's port once the child has started all its parts (it logs it then), or 0 if the
// child exited or the deadline passed first.
int WaitStartedPort(pid_t pid, const std::string& log, double seconds) {
    const std::string mark = "relay on port ";
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string s = ReadFile(log);
        const auto at = s.find(mark);
        if (at != std::string::npos && s.find(',', at) != std::string::npos)
            return std::atoi(s.c_str() + at + mark.size());
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// The child binds port 0 for each of its services and says which relay port it got: ports
// picked by the test and bound later by the child could be taken by a test beside it.
TEST(ServerProcessChild, ServesClientsLogsConnectionsAndStopsCleanlyOnSigterm) {
    const std::string tag = std::to_string(::getpid());
    std::string log = ::testing::TempDir() + "relay-child-" + tag + ".log";
    std::string data = ::testing::TempDir() + "relay-child-data-" + tag;
    pid_t pid = ForkTiedToParent();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        execl(TP_SERVER_BIN, TP_SERVER_BIN, "--relay-port", "0", "--web-port", "0", "--node-id",
              "child", "--data-dir", data.c_str(), "--host", "127.0.0.1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Generous: under a sanitizer on a loaded machine the start (social accounts' password
    // hashes included) can take seconds.
    const int port = WaitStartedPort(pid, log, 60);
    ASSERT_GT(port, 0) << "server did not come up:\n" << ReadFile(log);
    ASSERT_TRUE(WaitAnswers(port, 10)) << ReadFile(log);
    {
        RawClient a(port), b(port);
        a.Hello();
        b.Hello();
        a.Send(CreateRoomMsg(RoomSetup{"child-room"}));
        ASSERT_TRUE(a.WaitFor(Msg::kJoinedRoom));
        b.Send(JoinRoomMsg("child-room"));
        ASSERT_TRUE(b.WaitFor(Msg::kJoinedRoom));
        b.Send(RpcMsg(4, "Check_turn", proto::ALL_VIA_SERVER, 3));
        ASSERT_TRUE(a.WaitFor(Msg::kRemoteCall));
        ASSERT_TRUE(b.WaitFor(Msg::kRemoteCall));

        kill(pid, SIGTERM);
        auto bye = a.WaitFor(Msg::kDisconnect, 5);
        ASSERT_TRUE(bye);
        EXPECT_EQ(bye->disconnect().cause(), proto::SERVER_SHUTDOWN);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string s = ReadFile(log);
    size_t connects = 0;
    for (size_t at = s.find("]: connect "); at != std::string::npos;
         at = s.find("]: connect ", at + 1))
        ++connects;
    EXPECT_GE(connects, 2u) << s;
    EXPECT_NE(s.find("server shutdown"), std::string::npos) << s;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::remove(log, ec);
}

TEST(EmbeddedDefault, StartsInProcessOnlyWhenNoServiceAnswers) {
    int port = FreePort();
    server::ServerOptions o;
    o.webPort = FreePort();
    o.logConnections = false;
    auto first = server::EnsureLocalServer("127.0.0.1", port, o);
    ASSERT_TRUE(first) << "nothing answered, so the first game starts the server";
    EXPECT_EQ(first->relayPort(), port);
    // A second game on the same machine finds the first one's server.
    auto second = server::EnsureLocalServer("127.0.0.1", port, o);
    EXPECT_FALSE(second);
    RawClient c(port);
    c.Hello();
    c.Send(JoinLobbyMsg());
    EXPECT_TRUE(c.WaitFor(Msg::kJoinedLobby));
    first->Stop();
    EXPECT_FALSE(server::ServiceAnswers("127.0.0.1", port, 0.3));
}

TEST(ServerStatus, TellsWhenTheRelaysLogicThreadStopsBeating) {
    server::ServerOptions o;
    o.host = "127.0.0.1";
    o.relayPort = 0;
    o.logConnections = false;
    o.dataDir = ::testing::TempDir() + "status-data";
    // A free port can be taken by a test running beside this one before the server binds it.
    std::unique_ptr<server::ServerProcess> started;
    for (int attempt = 0; !started && attempt < 5; ++attempt) {
        o.webPort = FreePort();
        auto candidate = std::make_unique<server::ServerProcess>(o);
        try {
            candidate->Start();
            started = std::move(candidate);
        } catch (const std::exception& e) {
            if (std::string(e.what()).find("in use") == std::string::npos) throw;
        }
    }
    ASSERT_TRUE(started) << "no free web port in five tries";
    server::ServerProcess& process = *started;
    const auto status = [&] {
        httplib::Client http("127.0.0.1", o.webPort);
        http.set_read_timeout(2, 0);
        auto r = http.Get("/status");
        return r ? std::make_pair(r->status, nlohmann::json::parse(r->body, nullptr, false))
                 : std::make_pair(0, nlohmann::json{});
    };
    const auto until = [&](bool alive) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            auto [code, j] = status();
            if (j.value("alive", !alive) == alive) return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    };
    EXPECT_EQ(until(true), 200);
    // A handler that holds the logic thread: the page says so, with a status a monitor reads.
    std::promise<void> release;
    auto held = release.get_future().share();
    std::thread blocker(
        [&] { process.relay().RunSync([held](server::RelayCore&) { held.wait(); }); });
    EXPECT_EQ(until(false), 503);
    release.set_value();
    blocker.join();
    EXPECT_EQ(until(true), 200);
}

TEST(ServerWelcome, NamesTheWebHostClientsReach) {
    struct Case {
        std::string advertiseWeb;
        std::string expected;  // "" for the web port on the advertised relay host
    };
    const int webPort = FreePort();
    const std::vector<Case> cases = {
        {"", "http://127.0.0.1:" + std::to_string(webPort) + "/"},
        {"games.example:9000", "http://games.example:9000/"},
    };
    for (const auto& c : cases) {
        server::ServerOptions o;
        o.host = "127.0.0.1";
        o.relayPort = 0;
        o.webPort = webPort;
        o.advertiseWeb = c.advertiseWeb;
        o.logConnections = false;
        o.dataDir = ::testing::TempDir() + "welcome-data";
        server::ServerProcess process(o);
        process.Start();
        const auto answer = proto::ProbeService("127.0.0.1", process.relayPort(), 2.0);
        EXPECT_TRUE(answer.answered) << answer.error;
        EXPECT_EQ(answer.webUrl, c.expected) << c.advertiseWeb;
    }
}

}  // namespace
}  // namespace tp::test
