/*
 * Keeps the chip balances in PlayerPrefs, with the scene name and omni::playAsGuest choosing which
 * key is in use. The starting grants write kStartChips directly behind stored markers, while the
 * social bonus goes through AddChipsUnderCeiling. my_Cash is a copy taken by EnterAsGuest or
 * TakeStartCash, so later writes to the store here do not change it.
 */
#include "profile/Profile.h"

#include "platform/engine/PlayerPrefs.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp {

using engine::PlayerPrefs;

namespace {
// A table win raises "LevelUp" this far and no further.
constexpr int kMostLevelWins = 998;
}  // namespace

void SeedFirstRun() {
    if (PlayerPrefs::GetInt(keys::kFirstTime) == 0) {
        PlayerPrefs::SetFloat(keys::kTchips, kStartChips);
        PlayerPrefs::SetInt(keys::kFirstTime, 1);
    }
    if (PlayerPrefs::GetInt(keys::kFirstTimeAi) == 0) {
        PlayerPrefs::SetFloat(keys::kAiCash, kStartChips);
        PlayerPrefs::SetInt(keys::kFirstTimeAi, 1);
    }
}

void EnterAsGuest() {
    omni::playAsGuest = true;
    // The marker decides, not the balance, so a guest who has lost every chip is not given new
    // ones.
    if (PlayerPrefs::GetFloat(keys::kGchip) == 0.0f) {
        PlayerPrefs::SetFloat(keys::kGchip, 1.0f);
        PlayerPrefs::SetFloat(keys::kGuestChips, kStartChips);
    }
    omni::my_Cash = PlayerPrefs::GetFloat(keys::kGuestChips);
}

void TakeStartCash() {
    omni::my_Cash = PlayerPrefs::GetFloat(keys::kTchips);
}

bool GrantFirstSocialLogin() {
    if (PlayerPrefs::GetFloat(keys::kFBCheck1) != 0.0f) return false;
    // The offer is used up even when the ceiling drops the chips.
    PlayerPrefs::SetFloat(keys::kFBCheck1, 1.0f);
    return AddChipsUnderCeiling(keys::kTchips, kFirstSocialLoginChips);
}

const char* OnlineBalanceKey() {
    return omni::playAsGuest ? keys::kGuestChips : keys::kTchips;
}

const char* BalanceKeyForScene(std::string_view sceneName) {
    // The offline scene comes before guest play: a guest there still uses "AiCash".
    return sceneName == keys::kOfflineScene ? keys::kAiCash : OnlineBalanceKey();
}

float BalanceForScene(std::string_view sceneName) {
    return PlayerPrefs::GetFloat(BalanceKeyForScene(sceneName));
}

float OnlineBalance() {
    return PlayerPrefs::GetFloat(OnlineBalanceKey());
}

bool WouldReachCeiling(float balance, float amount) {
    const float sum = balance + amount;
    // Written as a negation so that a NaN sum is refused too. Floats just below the ceiling lie
    // 512 apart, so 4999999488 + 300 rounds up to 5000000000 and is refused.
    return !(sum < kChipCeiling);
}

bool AddChipsUnderCeiling(const char* key, float amount) {
    const float balance = PlayerPrefs::GetFloat(key);
    if (WouldReachCeiling(balance, amount)) return false;
    PlayerPrefs::SetFloat(key, balance + amount);
    return true;
}

bool CountLevelWin() {
    const int wins = PlayerPrefs::GetInt(keys::kLevelUp) + 1;
    // With 997 stored, 998 is saved; with 998 stored, 999 is refused and the store stays as it
    // was.
    if (wins > kMostLevelWins) return false;
    PlayerPrefs::SetInt(keys::kLevelUp, wins);
    return true;
}

}  // namespace tp
