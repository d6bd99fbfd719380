#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <thread>

#include "app/AdsSetup.h"
#include "app/EmbeddedServer.h"
#include "app/HeadlessRunner.h"
#include "app/OnlineBotRunner.h"
#include "app/PushSetup.h"
#include "app/SocialSetup.h"
#include "offline/OfflineBot.h"
#include "online/NetworkManeger.h"
#include "online/OnlineBot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Links.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/net/Client.h"
#include "platform/sdk/PushSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/SystemBrowser.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowFocus.h"
#include "proto/HostPort.h"
#include "scenes/OfflineScene.h"
#include "scenes/OnlineGameScene.h"
#include "scenes/SceneRegistry.h"

namespace tp {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Taps the object's centre, as a person would, when it is shown and on top there.
bool TapWhenShown(const char* name) {
    engine::GameObject* target = engine::GameObject::Find(name);
    if (!target || !target->activeInHierarchy()) return false;
    const engine::RectTransform r = target->WorldRect();
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    if (engine::Input::HitTest(cx, cy) != target) return false;
    engine::Input::QueueTap(cx, cy);
    return true;
}

const char* QuickPlayButton(int mode) {
    switch (mode) {
        case 2:
            return "JokerBtn";
        case 4:
            return "MuflisBtn";
        case 5:
            return "HukamBtn";
        default:
            return "PlayNowBtn";
    }
}

// The windowed bot's way in: the guest button, then quick play in the chosen mode once the
// lobby's room list is there, and again whenever the user is back at the menu.
class GuestQuickPlay : public engine::Component {
public:
    int mode = 1;
    void Update() override {
        auto* client = net::Client::CurrentOrNull();
        engine::GameObject* maneger = engine::GameObject::Find("maneger");
        auto* net = maneger ? maneger->GetComponent<NetworkManeger>() : nullptr;
        const double now = engine::Engine::Current()->gameTime();
        // Half a second between taps leaves each one time to take effect.
        if (now - lastTap_ < 0.5) return;
        const bool lobby =
            client && client->InsideLobby() && !client->InRoom() && net && net->roomsList;
        if (TapWhenShown("GuestBtn") || (lobby && TapWhenShown(QuickPlayButton(mode))))
            lastTap_ = now;
    }

private:
    double lastTap_ = -1.0;
};

// The off-screen picture of a live table: frames follow the wall clock (the relay and the
// other players do), the --press taps go in order, and the last frame is written.
int RunLiveScreenshot(engine::Engine& engine, const AppOptions& options, OnlineBot& bot) {
    sdl::WindowOptions w;
    w.offscreen = true;
    w.softwareRenderer = true;
    w.audio = false;
    std::string error;
    auto window = sdl::Window::Open(engine, w, error);
    if (!window) {
        std::fprintf(stderr, "teenpatti: %s\n", error.c_str());
        return 1;
    }
    window->SetDrawing(false);
    const long frames = std::max(1L, std::lround(options.after / kFrame));
    size_t nextPress = 0;
    double lastPress = -1.0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
        window->PumpEvents();
        engine.Frame(kFrame);
        const double now = engine.gameTime();
        if (nextPress < options.press.size() && now - lastPress >= 0.5 &&
            TapWhenShown(options.press[nextPress].c_str())) {
            // Standing up was asked for the picture: the bot stays watching.
            if (options.press[nextPress] == "StandUpBtnObj") bot.sitAgain = false;
            ++nextPress;
            lastPress = now;
        }
        std::this_thread::sleep_until(
            start + std::chrono::duration<double>(static_cast<double>(i + 1) * kFrame));
    }
    for (size_t k = nextPress; k < options.press.size(); ++k)
        std::fprintf(stderr, "teenpatti: --press %s: not tapped, it never showed\n",
                     options.press[k].c_str());
    window->DrawNow();
    const bool saved = window->SaveScreenshot(options.screenshot, error);
    if (!saved) std::fprintf(stderr, "teenpatti: %s\n", error.c_str());
    // Leave the table properly, so the seat is free at once for the next run.
    if (auto* client = net::Client::CurrentOrNull(); client && client->InRoom()) {
        client->LeaveRoom();
        for (int i = 0; i < 10 && client->InRoom(); ++i) {
            engine.Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return saved ? 0 : 1;
}

}  // namespace

int RunWindowed(const AppOptions& options) {
    const int mode = OnlineModeByName(options.mode);
    if (mode == 0) {
        std::fprintf(stderr, "teenpatti: unknown mode '%s' (simple, joker, muflis or hukam)\n",
                     options.mode.c_str());
        return 2;
    }
    const auto server = proto::ParseHostPort(options.server);
    if (!options.server.empty() && !server) {
        std::fprintf(stderr, "teenpatti: --server wants HOST:PORT\n");
        return 2;
    }
    engine::Engine engine;
    try {
        auto settings = std::make_shared<engine::Settings>();
        settings->Load(options.dataDir);
        if (server) {
            settings->Override("relay.host", server->host);
            settings->Override("relay.port", std::to_string(server->port));
        }
        engine::Settings::Use(settings);
        engine::PlayerPrefs::Use(
            std::make_shared<engine::SqlitePrefStore>(options.dataDir + "/prefs.db"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "teenpatti: cannot open the preference store in %s: %s\n",
                     options.dataDir.c_str(), e.what());
        return 1;
    }
    const uint64_t seed = options.seed.value_or(std::random_device{}());
    engine::Random::Seed(seed);
    RegisterGameScenes();
    // Every page the game opens (the log-in, share, the store's pages) goes to the system
    // browser.
    engine::Links::Use(sdl::OpenUrl);
    sdk::SocialSdk::Use(
        MakeSocialSdk(engine::Settings::Current(), options.dataDir,
                      [](const std::string& url) { return engine::Links::Open(url); }));
    if (options.screenshot.empty())
        sdk::PushSdk::Use(MakePushSdk(engine::Settings::Current(), options.dataDir,
                                      {sdl::WindowInFront, sdl::RaiseWindow, true}));
    engine::Pictures::UseDecoder(std::make_shared<sdl::SdlPictureDecoder>());
    std::unique_ptr<server::ServerProcess> localServer;
    OnlineBot* onlineBot = nullptr;
    if (options.offline) {
        EnterOfflineTable();
        engine.LoadSceneNow(kOfflineSceneName);
        if (options.bot) engine::GameObject::Create("OfflineBot")->AddComponent<OfflineBot>(seed);
    } else {
        // Before the menu's first connection attempt; kept until the engine's clients are gone.
        localServer = StartEmbeddedServer(engine::Settings::Current());
        InstallAds(engine::Settings::Current(), options.dataDir);
        engine.LoadSceneNow(kOnlineGameSceneName);
        if (options.bot) {
            engine::GameObject* player = engine::GameObject::Create("OnlineBot");
            engine::GameObject::DontDestroyOnLoad(player);
            player->AddComponent<GuestQuickPlay>().mode = mode;
            onlineBot = &player->AddComponent<OnlineBot>(seed);
            onlineBot->usePanel = true;
            // A picture wants the table as the policy plays it, without time-outs or stand-ups.
            onlineBot->wander = options.screenshot.empty();
        }
    }
    int status = 0;
    if (onlineBot && !options.screenshot.empty()) {
        if (!(options.after >= 0.0)) {
            std::fprintf(stderr, "teenpatti: --after must be a number of seconds, 0 or more\n");
            status = 1;
        } else {
            status = RunLiveScreenshot(engine, options, *onlineBot);
        }
    } else {
        sdl::WindowOptions w;
        w.screenshotPath = options.screenshot;
        w.afterSeconds = options.after;
        w.presses = options.press;
        w.fast = options.fast;
        status = sdl::RunWindow(engine, w);
    }
    if (auto* client = net::Client::CurrentOrNull()) client->Disconnect();
    sdk::SocialSdk::Use(nullptr);  // ends a login's wait before the engine waits for it
    sdk::PushSdk::Use(nullptr);    // closes the stream and stops its worker
    UninstallAds();
    engine::Pictures::UseDecoder(nullptr);
    engine::Pictures::Clear();
    engine::Links::Use(nullptr);
    engine.Shutdown();
    localServer.reset();
    engine::PlayerPrefs::Use(nullptr);
    engine::Settings::Use(nullptr);
    return status;
}

}  // namespace tp
