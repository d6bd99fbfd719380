// Game clients against teenpatti-server running as a separate process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "NetHarness.h"
#include "server/app/LocalServer.h"
#include "support/ChildProcess.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

// Starts the server binary as a child process, polls until its relay port answers, then has two
// clients meet in one room and pass a remote call between them. SIGTERM goes out while both are
// still connected, so each must hear of the shutdown before the child's exit status is checked.
TEST(NetClientChildServer, TwoClientsPlayThroughASeparateServerProcess) {
    int port = FreePort();
    pid_t pid = ForkTiedToParent();
    if (pid == 0) {
        std::string p = std::to_string(port), w = std::to_string(FreePort());
        std::string data = ::testing::TempDir() + "net-child-data";
        execl(TP_SERVER_BIN, TP_SERVER_BIN, "--relay-port", p.c_str(), "--web-port", w.c_str(),
              "--host", "127.0.0.1", "--data-dir", data.c_str(), "--quiet",
              static_cast<char*>(nullptr));
        // Reached only when execl fails: _exit ends the forked copy without running the test
        // program's exit handlers or going on with the test.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool up = false;
    // The sleeps alone allow the server about 5 s to start: 100 tries, 50 ms apart.
    for (int i = 0; i < 100 && !up; ++i) {
        up = server::ServiceAnswers("127.0.0.1", port, 0.2);
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up);
    {
        GameClient a("a"), b("b");
        ASSERT_TRUE(a.ConnectTo(port));
        ASSERT_TRUE(b.ConnectTo(port));
        RoomOptions o;
        o.maxPlayers = 5;
        a.Run([&](Client& c) { return c.CreateRoom("", o); });
        ASSERT_TRUE(a.log.Wait("JoinedRoom"));
        std::string name = a.Run([](Client& c) { return c.CurrentRoom()->name; });
        a.MakeTable();
        b.Run([&](Client& c) { return c.JoinRoom(name); });
        ASSERT_TRUE(b.log.Wait("JoinedRoom"));
        b.MakeTable();
        ASSERT_TRUE(a.log.Wait("PlayerEntered:2:b"));
        a.Run([](Client&) {
            GameObject::Find("table")->GetComponent<NetworkView>()->RPC(
                "ReceivedMsg", RpcTarget::Others, PlayerRef{1}, std::string("hello"));
            return 0;
        });
        EXPECT_TRUE(b.log.Wait("rpc @4 ReceivedMsg(p1,hello) from 1"));
        kill(pid, SIGTERM);
        EXPECT_TRUE(a.log.Wait("Disconnected:closed by server:server shutting down", 5));
        EXPECT_TRUE(b.log.Wait("Disconnected:closed by server", 5));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A server killed outright by SIGTERM fails WIFEXITED; it has to catch the signal and exit
    // with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tp::test
