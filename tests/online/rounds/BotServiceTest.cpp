// Headless bots of the game binary and the server binary, on ports other than the defaults:
// the bots find the server's web host through its welcome and play; the server, sent SIGTERM
// with the bots seated, stops within its bound; the bots, their server gone, stop at once on
// SIGTERM. A bot pointed at nothing exits non-zero with the reason, within its deadline.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ProcessTests.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A child process with its stdout and stderr in files of its directory.
struct Child {
    pid_t pid = -1;
    fs::path dir;
    int status = 0;

    bool Spawn(const std::vector<std::string>& args) {
        pid = SpawnTied(args, (dir / "out.txt").string(), (dir / "err.txt").string());
        return pid > 0;
    }
    // True when it exited within seconds (status then holds how).
    bool WaitExit(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (pid > 0) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    int ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    std::string Out() const { return ReadFile(dir / "out.txt"); }
    std::string Err() const { return ReadFile(dir / "err.txt"); }
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

class BotService : public ::testing::Test {
protected:
    void SetUp() override { root_ = testsupport::FreshTestDir("tp-botservice"); }
    void TearDown() override {
        for (auto& c : children_) c.Kill();
        fs::remove_all(root_);
    }

    Child& Make(const std::string& name) {
        Child c;
        c.dir = root_ / name;
        fs::create_directories(c.dir);
        children_.push_back(c);
        return children_.back();
    }
    // A headless bot at server; settings is the JSON of its settings file.
    Child& Bot(int seed, const std::string& server, const std::string& settings,
               std::vector<std::string> extra = {}) {
        Child& b = Make("bot" + std::to_string(seed));
        std::ofstream(b.dir / "settings.json") << settings;
        std::vector<std::string> args = {
            TP_GAME_BIN,          "--headless", "--bot",        "--trace-chips", "--seed",
            std::to_string(seed), "--data-dir", b.dir.string(), "--server",      server};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_TRUE(b.Spawn(args));
        return b;
    }

    fs::path root_;
    std::vector<Child> children_;
};

TEST_F(BotService, BotsPlayAServerOnOtherPortsWhichStopsInItsBoundOnSigtermAndSoDoTheyAfter) {
    children_.reserve(3);
    int relayPort = FreePort(), webPort = FreePort();
    while (relayPort == 5055 || webPort == 8080 || webPort == relayPort) {
        relayPort = FreePort();
        webPort = FreePort();
    }
    Child& server = Make("server");
    ASSERT_TRUE(server.Spawn({TP_SERVER_BIN, "--relay-port", std::to_string(relayPort),
                              "--web-port", std::to_string(webPort), "--host", "127.0.0.1",
                              "--data-dir", (server.dir / "data").string()}));
    ASSERT_TRUE(WaitPort(relayPort, 10) && WaitPort(webPort, 10));

    // No internet check address in the settings: the bots must learn it from the server.
    const std::string address = "127.0.0.1:" + std::to_string(relayPort);
    Child& a = Bot(1, address, R"({"headless.timeScale": 4})");
    Child& b = Bot(2, address, R"({"headless.timeScale": 4})");
    const auto started = Clock::now();
    ASSERT_TRUE(testsupport::Within(90,
                                    [&] {
                                        return a.Out().find("round n=1") != std::string::npos &&
                                               b.Out().find("round n=1") != std::string::npos;
                                    }))
        << "no round played\n"
        << a.Err() << b.Err();
    const double firstRound = SecondsSince(started);
    // Their internet checks went to the server's own web host (its only other callers here
    // are these status requests).
    httplib::Client web("127.0.0.1", webPort);
    web.set_read_timeout(2, 0);
    auto status = web.Get("/status");
    ASSERT_TRUE(status);
    const auto figures = nlohmann::json::parse(status->body, nullptr, false);
    EXPECT_GT(figures["web"].value("served", 0), 0) << status->body;

    const auto signalled = Clock::now();
    ::kill(server.pid, SIGTERM);
    ASSERT_TRUE(server.WaitExit(12)) << "the server outlived SIGTERM with bots seated";
    const double serverStop = SecondsSince(signalled);
    EXPECT_EQ(server.ExitCode(), 0) << server.Err();
    EXPECT_NE(server.Err().find("server shutdown"), std::string::npos) << server.Err();

    // Their server gone, the bots stop at once when asked.
    const auto asked = Clock::now();
    ::kill(a.pid, SIGTERM);
    ::kill(b.pid, SIGTERM);
    EXPECT_TRUE(a.WaitExit(5)) << "a bot without a server ignored SIGTERM";
    EXPECT_TRUE(b.WaitExit(5)) << "a bot without a server ignored SIGTERM";
    const double botsStop = SecondsSince(asked);
    EXPECT_EQ(a.ExitCode(), 0) << a.Err();
    EXPECT_NE(a.Out().find("rounds="), std::string::npos) << a.Out();
    std::printf(
        "bot service figures: first round after %.1f s; server stopped %.2f s after "
        "SIGTERM with two bots seated; bots stopped %.2f s after SIGTERM\n",
        firstRound, serverStop, botsStop);
}

TEST_F(BotService, ABotPointedAtNothingExitsNonZeroWithTheReasonWithinItsDeadline) {
    children_.reserve(2);
    // A port held by something that is no relay: it accepts connections and says nothing.
    const int held = FreePort();
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(held));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 16), 0);

    struct Case {
        const char* what;
        int port;
        std::string settings;
        double deadline;     // the bot's --join-deadline
        const char* reason;  // a text of the error line
    };
    const std::vector<Case> cases = {
        {"port held by a silent listener", held, "{}", 30, "none could be started"},
        {"nothing listening, no embedded server", FreePort(), R"({"server.embedded": false})", 10,
         "did not answer within 10 s: failed to connect"},
    };
    int seed = 10;
    for (const auto& c : cases) {
        Child& bot = Bot(seed++, "127.0.0.1:" + std::to_string(c.port), c.settings,
                         {"--join-deadline", std::to_string(static_cast<int>(c.deadline))});
        const auto started = Clock::now();
        ASSERT_TRUE(bot.WaitExit(c.deadline + 10)) << c.what << ": the bot kept waiting";
        const double took = SecondsSince(started);
        EXPECT_NE(bot.ExitCode(), 0) << c.what;
        EXPECT_NE(bot.Err().find(c.reason), std::string::npos) << c.what << ": " << bot.Err();
        std::printf("pointed at nothing (%s): exit %d after %.1f s: %s", c.what, bot.ExitCode(),
                    took, bot.Err().c_str());
    }
    ::close(listener);
}

}  // namespace
}  // namespace tp::test
