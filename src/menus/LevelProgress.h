// The level counters as the player reads them. The bar counts the wins stored in "LevelUp"
// (ten fill it); the level rises at the first online win after the bar is full, and that win
// counts as the first of the new level, so a fresh profile reaches level 1 at its 11th win and
// every level after takes ten more. Offline wins fill the bar but never raise the level.
#pragma once

#include <string>

namespace tp {

// Wins still needed for the next level (the last of them at an online table).
int WinsToNextLevel(int levelUp);
// The bar's fill shown as a count, 0 to 10.
int WinsOnTheBar(int levelUp);
// The short line under the menu's level bar: "Wins 3/10, level 1 in 8", or with the bar full
// "Next online win: level 1".
std::string LevelBarText(int levelUp, int level);
// The profile panel's line saying how the bar and the level go.
std::string LevelRuleText(int levelUp, int level);

}  // namespace tp
