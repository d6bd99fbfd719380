// teenpatti-server as a separate process with its push flags: the application id it is given
// is the one devices register with, a malformed one stops it at once, and SIGTERM ends the
// open streams and the process.
#include <signal.h>
#include <sys/wait.h>

#include "PushFixture.h"
#include "support/ChildProcess.h"

namespace tp::push::test {
namespace {

// Forks and runs the real server binary, then judges it only from outside: by its HTTP answers, a
// device's open stream and its exit status. StartServer adds a test's push flags to a fixed set
// and returns the child's pid. Each test passes that pid to ExitCode once, because waitpid reaps
// the child as well as waiting for it.
constexpr const char* kAppId = "00000000-1111-2222-3333-444444444444";

std::string DataDir() {
    return ::testing::TempDir() + "push-child-data-" + std::to_string(::getpid());
}

pid_t StartServer(const std::vector<std::string>& extra, int webPort) {
    // The path holds getpid() of the test process, so it is built before the fork. The remove_all
    // at the end of the first test then computes the same path.
    const std::string data = DataDir();
    std::vector<std::string> args = {TP_SERVER_BIN,
                                     "--relay-port",
                                     std::to_string(tp::test::FreePort()),
                                     "--web-port",
                                     std::to_string(webPort),
                                     "--host",
                                     "127.0.0.1",
                                     "--data-dir",
                                     data,
                                     "--no-social",
                                     "--no-ads",
                                     "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = tp::test::ForkTiedToParent();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(TP_SERVER_BIN, argv.data());
        // Reached only when execv fails. _exit leaves the forked copy of the test program without
        // running its exit handlers or flushing its copied buffers.
        _exit(127);
    }
    return pid;
}

// Blocks until the child ends. A child killed by a signal gives -1, not 0, so a server that merely
// dies of SIGTERM does not pass for one that shut down in order.
int ExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(PushServerBinary, RegistersWithTheGivenAppIdAndStopsWithItsStreamsOnSigterm) {
    const int pushPort = tp::test::FreePort();
    const pid_t pid = StartServer({"--push-port", std::to_string(pushPort), "--push-app-id", kAppId,
                                   "--push-keepalive-seconds", "0.2"},
                                  tp::test::FreePort());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(tp::test::WaitPort(pushPort, 10)) << "push service did not come up";
    httplib::Client http("127.0.0.1", pushPort);
    http.set_read_timeout(5);
    // The default id has to be refused here, otherwise a server that ignored --push-app-id could
    // go unnoticed.
    auto wrong =
        http.Post("/push/v1/devices", json{{"app_id", kDefaultAppId}}.dump(), "application/json");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    auto r = http.Post("/push/v1/devices", json{{"app_id", kAppId}}.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 201) << r->body;
    const json d = json::parse(r->body);
    StreamReader stream(pushPort, d.at("device_id"), d.at("device_secret"));
    // A keep-alive received proves the stream is live before the signal goes out, so the shutdown
    // really has an open stream to end.
    ASSERT_TRUE(stream.WaitKeepAlive());

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_NE(stream.WaitEnd(), 0) << "the stream ended with the process";
    fs::remove_all(DataDir());
}

TEST(PushServerBinary, AnAppIdThatIsNot36CharactersStopsItAtOnce) {
    const pid_t pid = StartServer({"--push-app-id", "short"}, tp::test::FreePort());
    ASSERT_GT(pid, 0);
    EXPECT_NE(ExitCode(pid), 0);
}

}  // namespace
}  // namespace tp::push::test
