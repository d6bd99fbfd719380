// teenpatti-server as a separate process: its web host answers on --web-port and the process
// stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include "WebTestUtil.h"
#include "support/ChildProcess.h"

namespace tp::web::test {
namespace {

// Forks a child that becomes the server binary, waits for its web port, and asks for paths with
// known statuses. It then sends SIGTERM and expects an ordinary exit with code 0, after which the
// port must be silent.
TEST(ServerBinary, AnswersOnItsWebPortAndStopsOnSigterm) {
    const int relayPort = FreePort();
    const int webPort = FreePort();
    const pid_t pid = tp::test::ForkTiedToParent();
    if (pid == 0) {
        const std::string r = std::to_string(relayPort), w = std::to_string(webPort);
        const std::string data = ::testing::TempDir() + "web-child-data";
        execl(TP_SERVER_BIN, TP_SERVER_BIN, "--relay-port", r.c_str(), "--web-port", w.c_str(),
              "--host", "127.0.0.1", "--data-dir", data.c_str(), "--quiet",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 is the shell's code for a command that could not be
        // found.
        _exit(127);
    }
    // A failed fork gives -1, and kill(-1, SIGTERM) further down would signal every process this
    // user may signal.
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(tp::test::WaitPort(webPort, 10)) << "web host did not come up";
    httplib::Client c("127.0.0.1", webPort);
    c.set_connection_timeout(2);
    c.set_read_timeout(2);
    const struct {
        const char* path;
        int status;
    } cases[] = {{"/", 200},
                 {"/sdate.php", 200},
                 {"/status", 200},
                 {"/teenpatti.php?tago=1", 400},
                 {"/x", 404}};
    for (const auto& k : cases) {
        httplib::Result res = c.Get(k.path);
        ASSERT_TRUE(res) << k.path;
        EXPECT_EQ(res->status, k.status) << k.path;
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // False if the signal itself ended the process, so the server has to catch SIGTERM and return
    // normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(c.Get("/"));
}

}  // namespace
}  // namespace tp::web::test
