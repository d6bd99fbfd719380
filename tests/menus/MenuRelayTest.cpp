// The menu's connection object against a real relay: the guest entry reaches the lobby, quick
// play says which table the balance picks, and a relay that is not there ends in the
// connection error panel at once. The menu's game clock steps a frame at a time with the
// relay's traffic (SteppedClock), so its own waits in game seconds compare with the
// network's, whatever the machine's load.
#include <chrono>
#include <string>
#include <thread>

#include "MenuSceneFixture.h"
#include "platform/engine/Settings.h"
#include "platform/net/Client.h"
#include "profile/ProfileKeys.h"
#include "server/relay/RelayServer.h"
#include "support/SteppedClock.h"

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
        clock_.Stop();
        host_.engine().Shutdown();
        client_.reset();
        MenuScene::TearDown();
    }
    // The clock steps with the relay's traffic (none: no relay).
    void StartClock(const server::RelayServer* relay) {
        clock_.Start(relay);
        id_ = clock_.Attach();
    }
    // Steps the menu with the clock until pred holds, asking it every frame; `seconds` of real
    // time are only a guard against a hang. While the client opens its connection the clock
    // waits for it, delivering without game time passing what the network thread reports, so
    // a slow machine cannot make the game's own wait for the lobby run out first.
    bool StepUntil(const std::function<bool()>& pred, double seconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const double frame = clock_.frame();
        while (std::chrono::steady_clock::now() < end) {
            const double target = clock_.Time();
            while (host_.engine().gameTime() + frame / 2 <= target) {
                host_.Step(frame);
                if (pred()) return true;
            }
            if (client_->State() == net::ClientState::Connecting) {
                host_.Step(0.0);
                if (pred()) return true;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            clock_.Reached(id_, host_.engine().gameTime());
            clock_.WaitPast(target);
        }
        return false;
    }
    // Game seconds on the clock.
    void StepFor(double seconds) {
        const double end = host_.engine().gameTime() + seconds;
        StepUntil([&] { return host_.engine().gameTime() + clock_.frame() / 2 > end; });
    }
    // A relay on a free port for the menu to reach, its traffic stepping the clock.
    std::unique_ptr<server::RelayServer> StartRelay() {
        server::RelayConfig config;
        config.host = "127.0.0.1";
        config.port = 0;
        config.logConnections = false;
        auto relay = std::make_unique<server::RelayServer>(config);
        relay->Start();
        UsePort(relay->port());
        StartClock(relay.get());
        return relay;
    }
    // A guest with these chips enters, reaches the lobby and sits at a quick-play table.
    void QuickPlayAsGuest(float chips, NetworkManeger** net) {
        engine::PlayerPrefs::SetFloat(keys::kGchip, 1.0f);
        engine::PlayerPrefs::SetFloat(keys::kGuestChips, chips);
        EnterAsGuest();
        *net = Obj("maneger")->GetComponent<NetworkManeger>();
        ASSERT_TRUE(StepUntil([&] { return omni::pun_connected && (*net)->roomsList.has_value(); }))
            << "no lobby";
        ASSERT_TRUE(host_.Press("PlayNowBtn"));
        ASSERT_TRUE(StepUntil([] { return omni::pun_roomjoined; })) << "no table";
    }
    void UsePort(int port) {
        engine::Settings::Current().Override("relay.port", std::to_string(port));
    }

    std::unique_ptr<net::Client> client_;
    testsupport::SteppedClock clock_{0.01};
    int id_ = -1;
};

// How the client's connection ended.
struct Disconnects : net::ConnectionCallbacks {
    void OnDisconnected(net::DisconnectCause c, const std::string& why) override {
        ++count;
        cause = c;
        reason = why;
    }
    int count = 0;
    net::DisconnectCause cause{};
    std::string reason;
};

TEST_F(MenuWithRelay, GuestEntryReachesTheLobby) {
    auto relay = StartRelay();

    EnterAsGuest();
    ASSERT_TRUE(StepUntil([] { return omni::pun_connected; })) << "the lobby was not joined";
    EXPECT_TRUE(client_->InsideLobby());
    EXPECT_EQ(client_->LobbyName(), "FriendsLobby");
    EXPECT_FALSE(omni::isNotConnected);
    StepFor(0.3);
    EXPECT_FALSE(Showing("GameLodingObj"));
    StepFor(8.0);
    EXPECT_FALSE(Showing("ErrorMsgUi")) << "the wait for the lobby ended with it";

    // The offline table leaves the service.
    ASSERT_TRUE(host_.Press("PlayComputerBtn"));
    EXPECT_TRUE(StepUntil([&] { return !client_->IsConnected(); }));
    relay->Stop();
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
    StartClock(nullptr);
    Disconnects seen;
    auto subscription = client_->Subscribe(seen);
    EnterAsGuest();
    const double entered = host_.engine().gameTime();
    ASSERT_TRUE(StepUntil([&] { return Showing("ErrorMsgUi"); }));
    // The game's own wait for the lobby (6 s from the guest press, a second before `entered`)
    // would end at 5 s; the clock holds while the connection opens, so a refusal is on screen
    // at once.
    EXPECT_LT(host_.engine().gameTime() - entered, 4.0)
        << "the refused connection is reported, not waited out";
    EXPECT_FALSE(omni::pun_connected);
    // The refusal itself ended the connection, not the client's own connect timeout.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.cause, net::DisconnectCause::FailedToConnect);
    EXPECT_EQ(seen.reason.find("timed out"), std::string::npos) << seen.reason;
}

// Quick play with 85,750 chips: the table is a boot-400 one, and the table says so and why (the
// balance's band). The line goes by itself.
TEST_F(MenuWithRelay, QuickPlaySaysWhichTableTheBalancePicksAndWhy) {
    auto relay = StartRelay();
    NetworkManeger* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(QuickPlayAsGuest(85750.0f, &net));
    ASSERT_TRUE(StepUntil([] { return Showing("OnlineTableInfo"); })) << "no table information";
    EXPECT_EQ(net->roomchkType, "Simple3");
    EXPECT_EQ(TextOf("OnlineInfoValue0"), "$ 400");
    EXPECT_EQ(TextOf("OnlineInfoValue1"), "$ 3200");
    EXPECT_EQ(TextOf("OnlineInfoValue2"), "$ 50000");
    EXPECT_EQ(TextOf("OnlineTableLevelTxt"),
              "Your 85750 chips pick the boot 400 tables (for 53000 to under 1.00L chips).");
    StepFor(11.0);
    EXPECT_TRUE(Showing("OnlineTableInfo"));
    StepFor(1.5);
    EXPECT_FALSE(Showing("OnlineTableInfo")) << "the line goes by itself";
    relay->Stop();
}

// The menu's 2D/3D choice made while a table is in play leaves that table in its view (every
// table part reads View3D) and is the view of the next table: here the one the table's
// Switch Table goes to. The menu shows the choice at once.
TEST_F(MenuWithRelay, AViewChosenAtATableIsTheNextTablesView) {
    auto relay = StartRelay();
    NetworkManeger* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(QuickPlayAsGuest(85750.0f, &net));
    const std::string first = omni::temp_room_name;
    EXPECT_EQ(omni::View3D, 0);

    SendToMenu("View3d");
    EXPECT_EQ(omni::View3D, 0) << "the table in play stays 2D";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(keys::kView3D), 1);
    EXPECT_EQ(TextOf("ViewModeTxt"), "3D");
    StepFor(1.0);
    EXPECT_EQ(omni::View3D, 0);

    Obj("maneger")->SendMessage("change_room", true);
    ASSERT_TRUE(StepUntil([&] {
        return omni::pun_roomjoined && !omni::temp_room_name.empty() &&
               omni::temp_room_name != first;
    })) << "no next table";
    EXPECT_EQ(omni::View3D, 1) << "the next table is 3D";

    // Back to 2D at this table: it stays 3D until it is left, and the menu is 2D after.
    SendToMenu("View2d");
    EXPECT_EQ(omni::View3D, 1);
    EXPECT_EQ(TextOf("ViewModeTxt"), "2D");
    net->change_room(false);
    ASSERT_TRUE(StepUntil([] { return !omni::pun_roomjoined; })) << "not left";
    EXPECT_EQ(omni::View3D, 0);
    relay->Stop();
}

}  // namespace
}  // namespace tp::testing
