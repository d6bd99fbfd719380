#include "app/OnlineBotRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "app/EmbeddedServer.h"
#include "app/HeadlessRunner.h"
#include "online/ControleTurn.h"
#include "online/NetworkManeger.h"
#include "online/OnlineBot.h"
#include "online/Player.h"
#include "online/TableStakes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/net/Client.h"
#include "profile/Profile.h"
#include "profile/omni.h"
#include "proto/HostPort.h"
#include "scenes/SceneRegistry.h"

namespace tp {

namespace {
// A stop asked by a signal: the bot leaves at the next point where none of its chips are in
// a pot, so that stopping a run never loses them.
std::atomic<bool> gStopAsked{false};
extern "C" void AskStop(int) {
    gStopAsked = true;
}

constexpr const char* kMenuScene = "OnlineGameScene";
// The connection object tries the service 3 s after the menu starts; the guest enters after.
constexpr double kGuestAt = 4.0;
// Game seconds without a round taking part before the run gives up.
constexpr double kGiveUpSeconds = 600.0;

const char* ModeButton(int mode) {
    switch (mode) {
        case 2:
            return "JokerNowPress";
        case 4:
            return "MuflisNowPress";
        case 5:
            return "HukamNowPress";
        default:
            return "PlayNowPress";
    }
}
}  // namespace

int OnlineModeByName(const std::string& name) {
    if (name.empty() || name == "simple") return 1;
    if (name == "joker") return 2;
    if (name == "muflis") return 4;
    if (name == "hukam") return 5;
    return 0;
}

OnlineRunResult PlayOnlineTable(const AppOptions& options) {
    OnlineRunResult result;
    const int mode = OnlineModeByName(options.mode);
    if (mode == 0) {
        result.error = "unknown mode '" + options.mode + "' (simple, joker, muflis or hukam)";
        return result;
    }
    engine::Engine engine;
    std::shared_ptr<engine::SqlitePrefStore> prefs;
    auto settings = std::make_shared<engine::Settings>();
    try {
        settings->Load(options.dataDir);
        prefs = std::make_shared<engine::SqlitePrefStore>(options.dataDir + "/prefs.db");
    } catch (const std::exception& e) {
        result.error =
            std::string("cannot open the preference store in ") + options.dataDir + ": " + e.what();
        return result;
    }
    if (!options.server.empty()) {
        const auto server = proto::ParseHostPort(options.server);
        if (!server) {
            result.error = "--server wants HOST:PORT";
            return result;
        }
        settings->Override("relay.host", server->host);
        settings->Override("relay.port", std::to_string(server->port));
    }
    engine::Settings::Use(settings);
    engine::PlayerPrefs::Use(prefs);
    const uint64_t seed = options.seed.value_or(std::random_device{}());
    engine::Random::Seed(seed);
    auto localServer = StartEmbeddedServer(*settings);
    std::signal(SIGTERM, AskStop);
    std::signal(SIGINT, AskStop);

    {
        net::Client client(&engine);
        RegisterGameScenes();
        engine.LoadSceneNow(kMenuScene);
        auto& bot = engine::GameObject::Create("OnlineBot")->AddComponent<OnlineBot>(seed);
        engine::GameObject::DontDestroyOnLoad(&bot.gameObject());

        const auto wallStart = std::chrono::steady_clock::now();
        // Faults tests and soaks may run the game clock faster than the wall clock.
        const double timeScale = std::max(0.1, settings->GetDouble("headless.timeScale", 1.0));
        // Bots started together would each find no room and make their own: the start and
        // the patience at an empty table are spread by the seed.
        std::mt19937_64 spread(seed);
        const double guestAt = kGuestAt + std::uniform_real_distribution<double>(0.0, 3.0)(spread);
        const double alonePatience = std::uniform_real_distribution<double>(8.0, 20.0)(spread);
        double aloneSince = -1.0;
        bool entered = false;
        bool pressed = false;
        double lastProgress = 0.0;
        int rounds = 0;
        while (!engine.quitRequested()) {
            engine.Frame(kHeadlessFrame);
            const double now = engine.gameTime();
            if (!options.fast)
                std::this_thread::sleep_until(wallStart +
                                              std::chrono::duration<double>(now / timeScale));
            engine::GameObject* maneger = engine::GameObject::Find("maneger");
            auto* net = maneger ? maneger->GetComponent<NetworkManeger>() : nullptr;
            if (!net) {
                result.error = "the menu scene has no connection object";
                break;
            }
            if (!entered && now >= guestAt) {
                entered = true;
                net->ClickGuest();
            }
            // Quick play once the lobby and its room list are there; again after a table is left.
            if (entered && !omni::pun_roomjoined && client.InsideLobby() && net->roomsList) {
                if (!pressed) {
                    pressed = true;
                    omni::Game_Mode = mode;
                    omni::private_GameMode = 0;
                    maneger->SendMessage(ModeButton(mode));
                }
            } else if (omni::pun_roomjoined) {
                pressed = false;
            }
            const bool alone = client.InRoom() && client.PlayerList().size() == 1;
            if (!alone) {
                aloneSince = -1.0;
            } else if (aloneSince < 0.0) {
                aloneSince = now;
            } else if (now - aloneSince > alonePatience) {
                aloneSince = -1.0;
                client.LeaveRoom();
            }
            if (bot.roundsPlayed != rounds) {
                // One line per round for the chip checks of the soak and the faults test.
                if (options.traceChips)
                    if (auto* t = bot.turn()) {
                        std::printf(
                            "round n=%d t=%.1f pot=%.0f extra=%d won=%d master=%d chips=%.0f\n",
                            bot.roundsPlayed, now, static_cast<double>(t->boot_amount),
                            t->lastExtraWinners, bot.seat() && bot.seat()->isWon ? 1 : 0,
                            client.IsMasterClient() ? 1 : 0,
                            static_cast<double>(engine::PlayerPrefs::GetFloat(OnlineBalanceKey())));
                        std::fflush(stdout);
                    }
                rounds = bot.roundsPlayed;
                lastProgress = now;
            }
            const ControleTurn* table = bot.turn();
            const bool chipsInPlay = table && table->isCardassign && !table->isWon;
            if ((options.rounds > 0 && rounds >= options.rounds) || (gStopAsked && !chipsInPlay)) {
                // Leave once the round's payment is stored.
                if (client.InRoom()) client.LeaveRoom();
                break;
            }
            // A bot that can no longer pay the table's boot has no more rounds to play.
            if (client.InRoom() && !chipsInPlay && table && OnlineBalance() < TableBoot()) {
                result.outOfChips = true;
                client.LeaveRoom();
                break;
            }
            if (now - lastProgress > kGiveUpSeconds) {
                result.error = "no round for " + std::to_string(static_cast<int>(kGiveUpSeconds)) +
                               " s of game time";
                break;
            }
        }
        result.rounds = bot.roundsPlayed;
        result.wins = bot.wins;
        // Let the leave reach the server before the connection closes.
        for (int i = 0; i < 10 && client.InRoom(); ++i) {
            engine.Frame(kHeadlessFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        result.chips = engine::PlayerPrefs::GetFloat(OnlineBalanceKey());
        client.Disconnect();
        engine.Shutdown();
    }
    engine::PlayerPrefs::Use(nullptr);
    engine::Settings::Use(nullptr);
    return result;
}

int RunHeadlessOnline(const AppOptions& options) {
    if (!options.bot) {
        std::fprintf(stderr, "teenpatti: a headless table needs --bot to play the user's seat\n");
        return 2;
    }
    const OnlineRunResult r = PlayOnlineTable(options);
    if (r.outOfChips) {
        std::fprintf(stderr, "teenpatti: out of chips for the table's boot\n");
        std::printf("rounds=%d wins=%d chips=%.0f\n", r.rounds, r.wins,
                    static_cast<double>(r.chips));
        return kOutOfChipsStatus;
    }
    if (!r.error.empty()) {
        std::fprintf(stderr, "teenpatti: %s\n", r.error.c_str());
        std::printf("rounds=%d wins=%d chips=%.0f\n", r.rounds, r.wins,
                    static_cast<double>(r.chips));
        return 1;
    }
    std::printf("rounds=%d wins=%d chips=%.0f\n", r.rounds, r.wins, static_cast<double>(r.chips));
    return 0;
}

}  // namespace tp
