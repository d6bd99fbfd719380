/*
 * Turns the stored win count and level into the numbers and sentences shown to the player. The
 * functions keep no state and change nothing stored; both texts build on the same two counters, so
 * they agree.
 */
#include "menus/LevelProgress.h"

#include <algorithm>

namespace tp {

namespace {

constexpr int kWinsPerBar = 10;

}  // namespace

int WinsToNextLevel(int levelUp) {
    // A count of 0 gives 11, 1 gives 10, and 10 or more gives 1; negative counts are taken as 0.
    return std::max(1, kWinsPerBar + 1 - std::max(0, levelUp));
}

int WinsOnTheBar(int levelUp) {
    return std::clamp(levelUp, 0, kWinsPerBar);
}

std::string LevelBarText(int levelUp, int level) {
    const std::string next = std::to_string(level + 1);
    if (levelUp >= kWinsPerBar) return "Next online win: level " + next;
    return "Wins " + std::to_string(WinsOnTheBar(levelUp)) + "/10, level " + next + " in " +
           std::to_string(WinsToNextLevel(levelUp));
}

std::string LevelRuleText(int levelUp, int level) {
    const int left = WinsToNextLevel(levelUp);
    const std::string rule =
        "Each win fills a tenth of the bar. The first online win after the bar is full raises "
        "the level; offline wins fill the bar but do not raise it. ";
    if (levelUp >= kWinsPerBar)
        return rule + "Your next online win: level " + std::to_string(level + 1) + ".";
    return rule + std::to_string(left) + (left == 1 ? " more win" : " more wins") + " to level " +
           std::to_string(level + 1) + ".";
}

}  // namespace tp
