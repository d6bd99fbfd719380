// The windowless online run of teenpatti: guest entry, quick play in the chosen mode, and a
// seeded bot on the user's seat. With a round count it leaves after that many rounds it took
// part in and prints "rounds=N wins=W chips=C" (C the stored balance in use).
#pragma once

#include <string>

#include "app/AppOptions.h"

namespace tp {

struct OnlineRunResult {
    int rounds = 0;
    int wins = 0;
    float chips = 0.0f;
    std::string error;        // empty when the run ended as asked
    bool outOfChips = false;  // left because the balance no longer pays the table's boot
};

// Exit status of a bot that ran out of chips before its rounds were played.
inline constexpr int kOutOfChipsStatus = 3;

// Game mode of a --mode name: simple 1, joker 2, muflis 4, hukam 5; 0 when unknown.
int OnlineModeByName(const std::string& name);

// Plays online as the options say. Never throws.
OnlineRunResult PlayOnlineTable(const AppOptions& options);

// The command-line runner: the result line on stdout; 0 on success, else an error on stderr.
int RunHeadlessOnline(const AppOptions& options);

}  // namespace tp
