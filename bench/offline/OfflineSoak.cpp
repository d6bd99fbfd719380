// Soak of the offline table: plays many headless rounds with the bot on the fast clock and
// reports the simulation speed and how long rounds took. Fails (exit 1) on a stall (the
// table standing still for 120 s of game time) or an error.
//
//   offline_soak [rounds=2000] [seed=1]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const fs::path dir =
        fs::temp_directory_path() / ("tp_offline_soak_" + std::to_string(getpid()));
    fs::remove_all(dir);

    tp::AppOptions options;
    options.headless = options.offline = options.bot = options.fast = true;
    options.rounds = rounds;
    options.seed = seed;
    options.dataDir = dir.string();

    const auto start = std::chrono::steady_clock::now();
    const tp::OfflineRunResult r = tp::PlayOfflineTable(options, nullptr);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);

    int over120 = 0;
    for (double s : r.roundSeconds) over120 += s > 120.0 ? 1 : 0;
    std::vector<double> sorted = r.roundSeconds;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double q) {
        return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * (sorted.size() - 1))];
    };
    std::printf("rounds=%d wins=%d aicash=%.0f\n", r.rounds, r.wins, static_cast<double>(r.aiCash));
    std::printf("wall_s=%.2f rounds_per_s=%.1f game_s=%.0f game_s_per_wall_s=%.0f\n", wall,
                wall > 0 ? r.rounds / wall : 0.0, r.gameSeconds,
                wall > 0 ? r.gameSeconds / wall : 0.0);
    // A round's seconds run from its deal to its decision; the table's own waits between
    // rounds (8 s, 3.1 s, the 11 s start) come on top in game_s.
    std::printf("round_s_p50=%.1f round_s_p95=%.1f round_s_max=%.1f rounds_over_120s=%d\n",
                pct(0.5), pct(0.95), r.longestRound, over120);
    if (!r.error.empty()) {
        std::fprintf(stderr, "offline_soak: %s\n", r.error.c_str());
        return 1;
    }
    return r.rounds == rounds ? 0 : 1;
}
