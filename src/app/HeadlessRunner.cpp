/*
 * Plays the offline table with no window and reports how it went. RunHeadlessOffline checks the
 * options and turns the result into output and an exit status; PlayOfflineTable sets up the
 * engine, settings, preferences and seed, then steps frames until the rounds are done, the engine
 * asks to quit or play stalls. The loop watches counters on the GamePlay object to notice decided
 * rounds and progress. Settings and preferences are installed globally, so they are put in place
 * before the scene loads and removed after the engine shuts down.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <thread>

#include "offline/GamePlay.h"
#include "offline/OfflineBot.h"
#include "offline/playerOffline.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"
#include "scenes/OfflineScene.h"
#include "scenes/SceneRegistry.h"

namespace tp {

namespace {

// The menu lets no one to a table with less.
constexpr float kLeastOfflineBalance = 500.0f;

// Gives null both when no object has the tag and when the object lacks the component, so callers
// need one test.
template <class T>
T* FindOnTag(const char* tag) {
    engine::GameObject* obj = engine::GameObject::FindWithTag(tag);
    return obj != nullptr ? obj->GetComponent<T>() : nullptr;
}

}  // namespace

// Puts the shared omni state into offline form and clears what an online game may have left, such
// as a room name. It must run before the scene loads.
void EnterOfflineTable() {
    SeedFirstRun();
    omni::Game_Mode = 1;
    omni::private_GameMode = 0;
    omni::pun_connected = false;
    omni::pun_roomjoined = false;
    omni::temp_room_name.clear();
}

OfflineRunResult PlayOfflineTable(const AppOptions& options, std::FILE* out) {
    OfflineRunResult result;
    engine::Engine engine;
    std::shared_ptr<engine::SqlitePrefStore> prefs;
    try {
        auto settings = std::make_shared<engine::Settings>();
        settings->Load(options.dataDir);
        engine::Settings::Use(settings);
        prefs = std::make_shared<engine::SqlitePrefStore>(options.dataDir + "/prefs.db");
    } catch (const std::exception& e) {
        result.error =
            std::string("cannot open the preference store in ") + options.dataDir + ": " + e.what();
        return result;
    }
    engine::PlayerPrefs::Use(prefs);
    // One seed feeds both the game's random source and the bot, so a given --seed starts both the
    // same way.
    const uint64_t seed = options.seed.value_or(std::random_device{}());
    engine::Random::Seed(seed);

    EnterOfflineTable();
    // Exactly 500 chips is enough; 499 ends the run before any scene is loaded.
    if (engine::PlayerPrefs::GetFloat(keys::kAiCash) < kLeastOfflineBalance) {
        result.aiCash = engine::PlayerPrefs::GetFloat(keys::kAiCash);
        result.error = "the offline balance is below 500 chips, the least the offline table takes";
        engine.Shutdown();
        engine::PlayerPrefs::Use(nullptr);
        return result;
    }

    engine::Subscription trace;
    if (options.traceChips && out != nullptr) {
        // "chips-pending" marks a change reported as not yet stored. Each line is flushed at once,
        // so a reader on a pipe sees it as it happens.
        trace = playerOffline::ChipsChanged.Subscribe([out](float chips, bool stored) {
            std::fprintf(out, "%s %.0f\n", stored ? "chips" : "chips-pending",
                         static_cast<double>(chips));
            std::fflush(out);
        });
    }

    RegisterGameScenes();
    engine.LoadSceneNow(kOfflineSceneName);
    if (options.bot) engine::GameObject::Create("OfflineBot")->AddComponent<OfflineBot>(seed);

    const auto wallStart = std::chrono::steady_clock::now();
    engine::Ref<GamePlay> table = FindOnTag<GamePlay>("game_Play");
    double lastProgress = 0.0;
    long lastMoves = -1;
    double lastDeal = -1.0;
    int decided = 0;
    while (!engine.quitRequested()) {
        engine.Frame(kHeadlessFrame);
        const double now = engine.gameTime();
        // The deadline is counted from the start of the run, not from the last frame, so delays do
        // not add up: game time 2.0 is due 2.0 s after wallStart, and a late frame is followed by
        // no sleep until the loop has caught up.
        if (!options.fast)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(now));
        // The table may not exist until a frame has run, so an empty reference is looked up again;
        // only a miss after that frame ends the run.
        if (!table) table = FindOnTag<GamePlay>("game_Play");
        if (!table) {
            result.error = "the offline table has no round controller";
            break;
        }
        // A round's length runs from its deal to the frame that sees it decided: dealt at 12.0 and
        // seen at 47.5 gives 35.5 s.
        if (table->roundsDecided != decided) {
            decided = table->roundsDecided;
            result.roundSeconds.push_back(now - table->dealtAt);
            result.longestRound = std::max(result.longestRound, now - table->dealtAt);
            lastProgress = now;
        }
        // A booked move or a new deal counts as progress and restarts the stall timer.
        if (table->movesBooked != lastMoves || table->dealtAt != lastDeal) {
            lastMoves = table->movesBooked;
            lastDeal = table->dealtAt;
            lastProgress = now;
        }
        if (options.rounds > 0 && decided >= options.rounds) break;
        // Measured in game time, so a slow machine does not trip it and --fast does not change the
        // limit. With 3 rounds decided, the error names round 4.
        if (now - lastProgress > kStallSeconds) {
            result.error = "round " + std::to_string(decided + 1) + " stood still for " +
                           std::to_string(static_cast<int>(kStallSeconds)) + " s of game time";
            break;
        }
    }
    // Wins and balance are read before the shutdown, while the seat and the preference store are
    // still there. The trace ends first, so the teardown prints no chip lines.
    if (auto* seat = FindOnTag<playerOffline>("player")) result.wins = seat->roundsWon;
    result.rounds = decided;
    result.gameSeconds = engine.gameTime();
    result.aiCash = engine::PlayerPrefs::GetFloat(keys::kAiCash);
    trace.Reset();
    engine.Shutdown();
    engine::PlayerPrefs::Use(nullptr);
    engine::Settings::Use(nullptr);
    return result;
}

// Exit status 2 means the options do not fit, 1 that the run failed, 0 that it finished. Errors go
// to stderr and the result line to stdout, so a script can read the two apart.
int RunHeadlessOffline(const AppOptions& options) {
    if (!options.offline) {
        std::fprintf(stderr,
                     "teenpatti: --headless runs only the offline table so far; add --offline\n");
        return 2;
    }
    if (!options.bot) {
        std::fprintf(stderr, "teenpatti: a headless table needs --bot to play the user's seat\n");
        return 2;
    }
    const OfflineRunResult r = PlayOfflineTable(options, stdout);
    if (!r.error.empty()) {
        std::fprintf(stderr, "teenpatti: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("rounds=%d wins=%d aicash=%.0f\n", r.rounds, r.wins, static_cast<double>(r.aiCash));
    std::fflush(stdout);
    return 0;
}

}  // namespace tp
