#include "app/WindowRunner.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <random>

#include "app/EmbeddedServer.h"
#include "app/HeadlessRunner.h"
#include "offline/OfflineBot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/sdl/Window.h"
#include "scenes/OfflineScene.h"
#include "scenes/OnlineGameScene.h"
#include "scenes/SceneRegistry.h"

namespace tp {

int RunWindowed(const AppOptions& options) {
    engine::Engine engine;
    try {
        auto settings = std::make_shared<engine::Settings>();
        settings->Load(options.dataDir);
        engine::Settings::Use(settings);
        engine::PlayerPrefs::Use(std::make_shared<engine::SqlitePrefStore>(options.dataDir + "/prefs.db"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "teenpatti: cannot open the preference store in %s: %s\n", options.dataDir.c_str(), e.what());
        return 1;
    }
    const uint64_t seed = options.seed.value_or(std::random_device{}());
    engine::Random::Seed(seed);
    RegisterGameScenes();
    std::unique_ptr<server::ServerProcess> localServer;
    if (options.offline) {
        EnterOfflineTable();
        engine.LoadSceneNow(kOfflineSceneName);
        if (options.bot) engine::GameObject::Create("OfflineBot")->AddComponent<OfflineBot>(seed);
    } else {
        // Before the menu's first connection attempt; kept until the engine's clients are gone.
        localServer = StartEmbeddedServer(engine::Settings::Current());
        engine.LoadSceneNow(kOnlineGameSceneName);
    }
    sdl::WindowOptions w;
    w.screenshotPath = options.screenshot;
    w.afterSeconds = options.after;
    w.presses = options.press;
    w.fast = options.fast;
    const int status = sdl::RunWindow(engine, w);
    engine.Shutdown();
    localServer.reset();
    engine::PlayerPrefs::Use(nullptr);
    engine::Settings::Use(nullptr);
    return status;
}

}  // namespace tp
