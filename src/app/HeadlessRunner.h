// The windowless runs of teenpatti. RunHeadlessOffline plays the offline table on the
// calling thread with its own engine; with a bot and a round count it stops after that many
// rounds and prints "rounds=N wins=W aicash=C".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace tp {

struct OfflineRunResult {
    int rounds = 0;                    // rounds decided
    int wins = 0;                      // rounds the user won (a split pot counts)
    float aiCash = 0.0f;               // the stored "AiCash" at the end
    double gameSeconds = 0;            // game time simulated
    double longestRound = 0;           // game seconds from a deal to the round's decision
    std::vector<double> roundSeconds;  // each round's, deal to decision
    std::string error;                 // empty when the run ended as asked
};

// Game seconds the table may stand still (nothing booked, nothing dealt, nothing decided)
// before the run is reported as stalled.
inline constexpr double kStallSeconds = 120.0;
// Fixed frame of the headless clock.
inline constexpr double kHeadlessFrame = 1.0 / 30.0;

// What the menu's offline button and its loading wait do before the offline scene loads.
void EnterOfflineTable();

// Plays the offline table as the options say (headless, offline, bot, rounds, seed, fast,
// data dir); writes trace lines to out when traceChips is set. Never throws.
OfflineRunResult PlayOfflineTable(const AppOptions& options, std::FILE* out);

// The command-line runner: the result line on stdout; 0 on success, else an error on stderr.
int RunHeadlessOffline(const AppOptions& options);

}  // namespace tp
