// The stored profile's balances: the first-run grants, the balance in use and the ceiling
// every grant and win respects.
// Thread rule: the main thread of the engine that owns the preference store and the session
// state.
#pragma once

#include <string_view>

namespace tp {

// Chips a first run grants to "Tchips" and "AiCash", and the first guest entry to "GuestChips".
inline constexpr float kStartChips = 100000.0f;
// Chips the first social login adds to "Tchips".
inline constexpr float kFirstSocialLoginChips = 50000.0f;
// No balance ever reaches this many chips.
inline constexpr float kChipCeiling = 5000000000.0f;

// Seeds "Tchips" and "AiCash" the first time (each guarded by its own marker); run each time
// the connection object is created. Loading the menu again changes nothing.
void SeedFirstRun();
// The guest button: sets playAsGuest, seeds "GuestChips" once, and takes it into my_Cash.
void EnterAsGuest();
// my_Cash takes "Tchips" (the connection object's start).
void TakeStartCash();
// The first social login's bonus: "Tchips" grows by 50000 once ("FBCheck1"). Answers whether
// the chips were added (a bonus that would reach the ceiling is dropped).
bool GrantFirstSocialLogin();

// "GuestChips" while playAsGuest is set, else "Tchips".
const char* OnlineBalanceKey();
// "AiCash" in the offline scene, else the online balance key.
const char* BalanceKeyForScene(std::string_view sceneName);
// The balance in use for a table chosen in the named scene.
float BalanceForScene(std::string_view sceneName);
float OnlineBalance();

// True when adding amount to balance would make the stored balance reach the ceiling; such a
// grant or win is dropped whole. The sum is taken as it would be stored (a float), so a sum
// that only rounds up to the ceiling is refused too.
bool WouldReachCeiling(float balance, float amount);
// Adds amount to the balance under key unless that would reach the ceiling; answers whether
// it was added.
bool AddChipsUnderCeiling(const char* key, float amount);

// Counts a table win towards the next level: stores "LevelUp" + 1 while that stays at most
// 998. Answers whether the win was counted (the online table then asks for the level check).
bool CountLevelWin();

}  // namespace tp
