// The menu's connection object against a real relay: the guest entry reaches the lobby, and
// a relay that is not there ends in the connection error panel at once.
#include <chrono>
#include <thread>

#include "MenuSceneFixture.h"
#include "platform/engine/Settings.h"
#include "platform/net/Client.h"
#include "server/relay/RelayServer.h"

namespace tp::testing {
namespace {

class MenuWithRelay : public MenuScene {
public:
    void SetUp() override {
        MenuScene::SetUp();
        NetworkManeger::UseServiceLink(nullptr);  // the real client
        client_ = std::make_unique<net::Client>(&host_.engine());
    }
    void TearDown() override {
        host_.engine().Shutdown();
        client_.reset();
        MenuScene::TearDown();
    }
    // Frames at about real speed, since the network runs on its own thread.
    bool RunUntilReal(const std::function<bool()>& pred, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host_.Step(0.01);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void UsePort(int port) {
        engine::Settings::Current().Override("relay.port", std::to_string(port));
    }

    std::unique_ptr<net::Client> client_;
};

TEST_F(MenuWithRelay, GuestEntryReachesTheLobby) {
    server::RelayConfig config;
    config.host = "127.0.0.1";
    config.port = 0;
    config.logConnections = false;
    server::RelayServer relay(config);
    relay.Start();
    UsePort(relay.port());

    EnterAsGuest();
    ASSERT_TRUE(RunUntilReal([] { return omni::pun_connected; }, 5.0))
        << "the lobby was not joined";
    EXPECT_TRUE(client_->InsideLobby());
    EXPECT_EQ(client_->LobbyName(), "FriendsLobby");
    EXPECT_FALSE(omni::isNotConnected);
    host_.RunFor(0.3);
    EXPECT_FALSE(Showing("GameLodingObj"));
    host_.RunFor(8.0);
    EXPECT_FALSE(Showing("ErrorMsgUi")) << "the wait for the lobby ended with it";

    // The offline table leaves the service.
    ASSERT_TRUE(host_.Press("PlayComputerBtn"));
    EXPECT_TRUE(RunUntilReal([&] { return !client_->IsConnected(); }, 3.0));
    relay.Stop();
}

TEST_F(MenuWithRelay, AbsentRelayShowsTheErrorPanelBeforeTheWaitEnds) {
    server::RelayConfig config;
    config.host = "127.0.0.1";
    config.port = 0;
    config.logConnections = false;
    int port = 0;
    {
        server::RelayServer probe(config);  // a port that was free a moment ago
        probe.Start();
        port = probe.port();
        probe.Stop();
    }
    UsePort(port);
    EnterAsGuest();
    const double entered = host_.engine().gameTime();
    ASSERT_TRUE(RunUntilReal([&] { return Showing("ErrorMsgUi"); }, 3.0));
    EXPECT_LT(host_.engine().gameTime() - entered, 5.0)
        << "the refused connection is reported, not waited out";
    EXPECT_FALSE(omni::pun_connected);
}

}  // namespace
}  // namespace tp::testing
