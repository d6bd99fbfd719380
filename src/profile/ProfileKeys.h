// The keys of the stored profile, written once so no caller misspells one.
#pragma once

namespace tp::keys {

inline constexpr const char* kTchips = "Tchips";
inline constexpr const char* kGuestChips = "GuestChips";
inline constexpr const char* kAiCash = "AiCash";
inline constexpr const char* kFirstTime = "1stTime";
inline constexpr const char* kFirstTimeAi = "1stTimeAi";
inline constexpr const char* kGchip = "Gchip";
inline constexpr const char* kFBCheck1 = "FBCheck1";
inline constexpr const char* kFbll = "fbll";
inline constexpr const char* kFirstFb = "FirstFb";
inline constexpr const char* kFirstLogin = "firstLogin";
inline constexpr const char* kMyName = "MyName";
inline constexpr const char* kView3D = "View3_D";
inline constexpr const char* kFChar = "F_char";
inline constexpr const char* kSoundVal = "SoundVal";
inline constexpr const char* kLevelUp = "LevelUp";
inline constexpr const char* kLevelChker = "levelChker";
inline constexpr const char* kYear = "year";
inline constexpr const char* kMonth = "month";
inline constexpr const char* kDay = "day";
// Daily bonuses shown and not yet paid (their panel was not closed): paid at its close.
inline constexpr const char* kDailyBonusOwed = "DailyBonusOwed";
inline constexpr const char* kADS = "ADS";
// Rewarded views watched and not yet paid (their receipts, one a line), and one key per view
// paid (the prefix and the view id), so a view pays once across crashes and replays.
inline constexpr const char* kAdRewardsOwed = "AdRewardsOwed";
inline constexpr const char* kAdRewardPaidPrefix = "AdRewardPaid.";

// The scene whose table plays with "AiCash".
inline constexpr const char* kOfflineScene = "OfflineScene";

}  // namespace tp::keys
