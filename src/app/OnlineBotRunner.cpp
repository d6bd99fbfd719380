#include "app/OnlineBotRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "app/EmbeddedServer.h"
#include "app/HeadlessLogin.h"
#include "app/HeadlessRunner.h"
#include "app/InviteBot.h"
#include "app/PushSetup.h"
#include "levels/PrivateRoomInfo.h"
#include "online/ControleTurn.h"
#include "online/NetworkManeger.h"
#include "online/OnlineBot.h"
#include "online/Player.h"
#include "online/TableStakes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/net/Client.h"
#include "platform/sdk/PushSdk.h"
#include "platform/sdl/PictureDecoder.h"
#include "profile/Profile.h"
#include "profile/omni.h"
#include "proto/HostPort.h"
#include "scenes/SceneRegistry.h"
#include "scenes/TableTrace.h"

namespace tp {

namespace {
// A stop asked by a signal: the bot leaves at the next point where none of its chips are in
// a pot, so that stopping a run never loses them; but it waits for that only so long, and not
// at all once its server is gone.
std::atomic<bool> gStopAsked{false};
extern "C" void AskStop(int) {
    gStopAsked = true;
}

using WallClock = std::chrono::steady_clock;

constexpr const char* kMenuScene = "OnlineGameScene";
// The connection object tries the service 3 s after the menu starts; the guest enters after.
constexpr double kGuestAt = 4.0;
// Game seconds without a round taking part before the run gives up.
constexpr double kGiveUpSeconds = 600.0;
// Wall seconds a stopping bot waits for its round to end before it leaves anyway.
constexpr double kStopGraceSeconds = 15.0;
// Wall seconds between attempts to reach a service that did not answer.
constexpr double kRetrySeconds = 2.0;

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

double SecondsSince(WallClock::time_point t) {
    return std::chrono::duration<double>(WallClock::now() - t).count();
}

// What the service said last when something failed, for the run's error line.
class ServiceWatch : public net::ConnectionCallbacks {
public:
    explicit ServiceWatch(net::Client& client) : subscription_(client.Subscribe(*this)) {}
    ServiceWatch(const ServiceWatch&) = delete;
    ServiceWatch& operator=(const ServiceWatch&) = delete;

    void OnConnectedToMaster() override { welcomed = true; }
    void OnDisconnected(net::DisconnectCause cause, const std::string& reason) override {
        if (cause == net::DisconnectCause::ClosedByClient) return;
        lastFailure =
            std::string(net::DisconnectCauseName(cause)) + (reason.empty() ? "" : ": " + reason);
    }
    void OnCreateRoomFailed(net::FailureCode code, const std::string& message) override {
        Failed("creating a table", code, message);
    }
    void OnJoinRandomFailed(net::FailureCode code, const std::string& message) override {
        // No room to join is the usual way to a new one, not a failure.
        if (code != net::FailureCode::NoMatch) Failed("joining a table", code, message);
    }

    bool welcomed = false;  // the service answered at least once
    std::string lastFailure;

private:
    void Failed(const char* what, net::FailureCode code, const std::string& message) {
        lastFailure = std::string(what) + ": " + net::FailureCodeName(code) + " (" + message + ")";
    }
    engine::Subscription subscription_;
};

// Reads the settings and the preference store, and points them at --server; an error text
// when the run cannot start.
std::string OpenProfile(const AppOptions& options, engine::Settings& settings,
                        std::shared_ptr<engine::SqlitePrefStore>& prefs) {
    try {
        settings.Load(options.dataDir);
        prefs = std::make_shared<engine::SqlitePrefStore>(options.dataDir + "/prefs.db");
    } catch (const std::exception& e) {
        return std::string("cannot open the preference store in ") + options.dataDir + ": " +
               e.what();
    }
    if (!options.server.empty()) {
        const auto server = proto::ParseHostPort(options.server);
        if (!server) return "--server wants HOST:PORT";
        settings.Override("relay.host", server->host);
        settings.Override("relay.port", std::to_string(server->port));
    }
    return {};
}

// One bot at the online tables: the loop's state and its steps, one frame at a time.
class OnlineRun {
public:
    OnlineRun(const AppOptions& options, int mode, uint64_t seed, net::Client& client,
              OnlineBot& bot, const engine::Settings& settings, const sdk::FormLogin* login)
        : options_(options),
          mode_(mode),
          client_(client),
          bot_(bot),
          watch_(client),
          service_(settings.GetString("relay.host", "127.0.0.1") + ":" +
                   std::to_string(settings.GetInt("relay.port", 5055))),
          login_(login) {
        // Bots started together would each find no room and make their own: the start and
        // the patience at an empty table are spread by the seed.
        std::mt19937_64 spread(seed);
        guestAt_ = kGuestAt + std::uniform_real_distribution<double>(0.0, 3.0)(spread);
        alonePatience_ = std::uniform_real_distribution<double>(8.0, 20.0)(spread);
        waitingSince_ = WallClock::now();
    }

    // One frame's checks; false when the run is over (result filled in).
    bool Step(double now, OnlineRunResult& result) {
        engine::GameObject* maneger = engine::GameObject::Find("maneger");
        auto* net = maneger ? maneger->GetComponent<NetworkManeger>() : nullptr;
        if (!net) {
            result.error = "the menu scene has no connection object";
            return false;
        }
        EnterAndPlay(now, *maneger, *net);
        invites_.Step();
        if (std::string why = LoginFailure(); !why.empty()) {
            result.error = why;
            return false;
        }
        LeaveWhenAlone(now);
        TraceRound(now);
        const ControleTurn* table = bot_.turn();
        const bool chipsInPlay = table && table->isCardassign && !table->isWon;
        if ((options_.rounds > 0 && rounds_ >= options_.rounds) || StopNow(chipsInPlay)) {
            // Leave once the round's payment is stored.
            if (client_.InRoom()) client_.LeaveRoom();
            return false;
        }
        // A bot that can no longer pay the table's boot has no more rounds to play.
        if (client_.InRoom() && !chipsInPlay && table && OnlineBalance() < TableBoot()) {
            result.outOfChips = true;
            client_.LeaveRoom();
            return false;
        }
        if (!gStopAsked && !client_.InRoom() && SecondsSince(waitingSince_) > JoinDeadline()) {
            result.error = DeadlineError();
            return false;
        }
        if (now - lastProgress_ > kGiveUpSeconds) {
            result.error = "no round for " + std::to_string(static_cast<int>(kGiveUpSeconds)) +
                           " s of game time";
            return false;
        }
        return true;
    }

private:
    double JoinDeadline() const { return std::max(1.0, options_.joinDeadline); }

    // Guest entry, then quick play once the lobby and its room list are there, and again after
    // a table is left; a service that went away is asked again every few seconds.
    void EnterAndPlay(double now, engine::GameObject& maneger, NetworkManeger& net) {
        if (!entered_ && now >= guestAt_) {
            entered_ = true;
            lastAttempt_ = WallClock::now();
            Enter(net);
        }
        if (client_.InRoom()) {
            waitingSince_ = WallClock::now();
            pressed_ = false;
            return;
        }
        if (entered_ && client_.State() == net::ClientState::Disconnected &&
            (!login_ || omni::fb_login) && SecondsSince(lastAttempt_) > kRetrySeconds) {
            lastAttempt_ = WallClock::now();
            pressed_ = false;
            Enter(net);
        }
        // A bot that follows invitations waits in the lobby for one.
        if (entered_ && !omni::pun_roomjoined && client_.InsideLobby() && net.roomsList &&
            !pressed_ && !options_.acceptInvites) {
            pressed_ = true;
            if (options_.privatePosition > 0) {
                OpenPrivateTable(net);
            } else {
                omni::Game_Mode = mode_;
                omni::private_GameMode = 0;
                maneger.SendMessage(ModeButton(mode_));
            }
        } else if (omni::pun_roomjoined) {
            pressed_ = false;
        }
    }

    // The private table panel as a person uses it: the mode, the slider's position, start.
    void OpenPrivateTable(NetworkManeger& net) {
        auto* panel =
            net.Pinfo_Script ? net.Pinfo_Script->GetComponent<PrivateRoomInfo>() : nullptr;
        if (!panel) return;
        panel->StartPrivateInfo();
        while (omni::Game_Mode != mode_) panel->ModeUp();
        if (auto* slider = panel->sliderObj.get())
            slider->SetValue(static_cast<float>(options_.privatePosition));
        panel->setSiderValue();
        panel->StartPrivateTable();
    }

    // As a guest, or through the social login as a person taps its button; a start that
    // logs in by itself from the stored login needs no tap.
    void Enter(NetworkManeger& net) {
        if (!login_)
            net.ClickGuest();
        else if (omni::fb_login)
            net.ChkFbLoginNow();
        else
            net.FbBtn();
    }

    // Why the social login of --login failed, once it did; empty while it goes on or went well.
    std::string LoginFailure() const {
        if (!login_ || omni::fb_login) {
            if (login_ && !omni::my_fb_name.empty() && omni::my_fb_name != options_.login)
                return "this data directory is logged in as " + omni::my_fb_name + ", not " +
                       options_.login + " (use a data directory per account)";
            return {};
        }
        const std::string why = login_->LastError();
        return why.empty() ? std::string() : "social login as " + options_.login + ": " + why;
    }

    void LeaveWhenAlone(double now) {
        // One who invited a friend waits for him.
        const bool alone =
            client_.InRoom() && client_.PlayerList().size() == 1 && options_.invite.empty();
        if (!alone) {
            aloneSince_ = -1.0;
        } else if (aloneSince_ < 0.0) {
            aloneSince_ = now;
        } else if (now - aloneSince_ > alonePatience_) {
            aloneSince_ = -1.0;
            client_.LeaveRoom();
        }
    }

    // One line per round for the chip checks of the soak and the faults test.
    void TraceRound(double now) {
        if (bot_.roundsPlayed == rounds_) return;
        if (options_.traceChips)
            if (auto* t = bot_.turn()) {
                std::printf("round n=%d t=%.1f pot=%.0f extra=%d won=%d master=%d chips=%.0f\n",
                            bot_.roundsPlayed, now, static_cast<double>(t->boot_amount),
                            t->lastExtraWinners, bot_.seat() && bot_.seat()->isWon ? 1 : 0,
                            client_.IsMasterClient() ? 1 : 0,
                            static_cast<double>(engine::PlayerPrefs::GetFloat(OnlineBalanceKey())));
                std::fflush(stdout);
            }
        rounds_ = bot_.roundsPlayed;
        lastProgress_ = now;
    }

    // A stop asked: at once when no chips are in a pot or the table is gone, else once the
    // round ends or the grace runs out.
    bool StopNow(bool chipsInPlay) {
        if (!gStopAsked) return false;
        if (!stopAsked_) {
            stopAsked_ = true;
            stopAskedAt_ = WallClock::now();
        }
        return !chipsInPlay || !client_.InRoom() || SecondsSince(stopAskedAt_) > kStopGraceSeconds;
    }

    std::string DeadlineError() const {
        const std::string why = watch_.lastFailure.empty() ? "" : ": " + watch_.lastFailure;
        const std::string within = std::to_string(static_cast<int>(JoinDeadline())) + " s";
        if (login_ && !omni::fb_login)
            return "not logged in to the social network as " + options_.login + " within " + within;
        if (!watch_.welcomed)
            return "the multiplayer service at " + service_ + " did not answer within " + within +
                   why;
        return "no table joined within " + within + why;
    }

    const AppOptions& options_;
    const int mode_;
    net::Client& client_;
    OnlineBot& bot_;
    ServiceWatch watch_;
    const std::string service_;
    double guestAt_ = kGuestAt;
    double alonePatience_ = 8.0;
    double aloneSince_ = -1.0;
    bool entered_ = false;
    bool pressed_ = false;
    double lastProgress_ = 0.0;
    int rounds_ = 0;
    WallClock::time_point waitingSince_;  // not at a table since
    WallClock::time_point lastAttempt_;
    bool stopAsked_ = false;
    WallClock::time_point stopAskedAt_;
    const sdk::FormLogin* login_;
    InviteBot invites_{options_.invite, options_.acceptInvites};
};

// Runs the frames of the run until it ends, then leaves the table cleanly.
void PlayFrames(const AppOptions& options, int mode, uint64_t seed, engine::Engine& engine,
                const engine::Settings& settings, const sdk::FormLogin* login,
                OnlineRunResult& result) {
    net::Client client(&engine);
    RegisterGameScenes();
    engine.LoadSceneNow(kMenuScene);
    auto& bot = engine::GameObject::Create("OnlineBot")->AddComponent<OnlineBot>(seed);
    engine::GameObject::DontDestroyOnLoad(&bot.gameObject());
    OnlineRun run(options, mode, seed, client, bot, settings, login);
    TableTrace trace;
    const auto wallStart = WallClock::now();
    // Faults tests and soaks may run the game clock faster than the wall clock.
    const double timeScale = std::max(0.1, settings.GetDouble("headless.timeScale", 1.0));
    while (!engine.quitRequested()) {
        engine.Frame(kHeadlessFrame);
        const double now = engine.gameTime();
        if (!options.fast)
            std::this_thread::sleep_until(wallStart +
                                          std::chrono::duration<double>(now / timeScale));
        if (options.traceTable) trace.Print(stdout);
        if (!run.Step(now, result)) break;
    }
    result.rounds = bot.roundsPlayed;
    result.wins = bot.wins;
    // Let the leave reach the server before the connection closes.
    for (int i = 0; i < 10 && client.InRoom() && client.IsConnected(); ++i) {
        engine.Frame(kHeadlessFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.chips = engine::PlayerPrefs::GetFloat(OnlineBalanceKey());
    client.Disconnect();
    sdk::SocialSdk::Use(nullptr);  // ends a login's wait before the engine waits for it
    sdk::PushSdk::Use(nullptr);    // closes the stream and stops its worker
    engine.Shutdown();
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
    result.error = OpenProfile(options, *settings, prefs);
    if (!result.error.empty()) return result;
    engine::Settings::Use(settings);
    engine::PlayerPrefs::Use(prefs);
    const uint64_t seed = options.seed.value_or(std::random_device{}());
    engine::Random::Seed(seed);
    const LoginPassword password = ReadLoginPassword(options);
    if (!password.error.empty()) {
        result.error = password.error;
        return result;
    }
    std::string serverError;
    auto localServer = StartEmbeddedServer(*settings, &serverError);
    // Pictures of the social network are decoded as at the window, so the table holds them.
    engine::Pictures::UseDecoder(std::make_shared<sdl::SdlPictureDecoder>());
    HeadlessLogin login;
    if (!options.login.empty()) login = StartHeadlessLogin(options, password.password, *settings);
    // No window: always in front, so invitations reach the popup only.
    sdk::PushSdk::Use(MakePushSdk(*settings, options.dataDir, {}));
    std::signal(SIGTERM, AskStop);
    std::signal(SIGINT, AskStop);
    if (!serverError.empty())
        result.error = serverError;  // nothing answers and nothing could be started
    else
        PlayFrames(options, mode, seed, engine, *settings, login.browser.get(), result);
    engine::Pictures::UseDecoder(nullptr);
    engine::Pictures::Clear();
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
