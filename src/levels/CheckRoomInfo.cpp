/*
 * Picks the boot and limits of a public table from a fixed list of balance bands, and shows the
 * current table's amounts on a panel. funtionRoomInfo turns the balance into a level and writes it
 * to the shared omni fields, while GetFrndRoomInfo starts from the RoomType already there.
 * RoomInoShow reads those fields, or the p_ fields at a private table, so the amounts must be set
 * before the panel opens. The level lookups hand out pointers into the one list, which the text
 * functions compare and step through.
 */
#include "levels/CheckRoomInfo.h"

#include <array>

#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp {

namespace {

// The value of omni::private_GameMode that marks a private table.
constexpr int kPrivateTable = 10;

// Lowest band first; each band ends where the next begins.
constexpr std::array<PublicLevel, 10> kLevels{{
    {11, 500.0f, 5.0f, 40.0f, 1000.0f, 5.0f},
    {1, 1080.0f, 10.0f, 160.0f, 2000.0f, 10.0f},
    {2, 5500.0f, 100.0f, 800.0f, 10000.0f, 100.0f},
    {3, 53000.0f, 400.0f, 3200.0f, 50000.0f, 400.0f},
    {4, 100000.0f, 750.0f, 6000.0f, 100000.0f, 750.0f},
    {5, 1000000.0f, 4000.0f, 32000.0f, 1000000.0f, 4000.0f},
    {6, 2000000.0f, 8000.0f, 64000.0f, 2000000.0f, 8000.0f},
    {7, 5000000.0f, 10000.0f, 160000.0f, 5000000.0f, 10000.0f},
    {8, 10000000.0f, 40000.0f, 1280000.0f, 20000000.0f, 40000.0f},
    {9, 100000000.0f, 160000.0f, 2560000.0f, 200000000.0f, 160000.0f},
}};

// Null when the parent, the child or its text is absent, so callers test the result and skip that
// text.
engine::Text* TextAt(engine::GameObject* parent, size_t index) {
    auto* child = parent ? parent->child(index) : nullptr;
    return child ? child->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

// Keeps the last band whose start the balance reaches, which is right only while kLevels ascends
// by lowestBalance. 60000 passes the starts 500, 1080, 5500 and 53000 and ends at level 3.
const PublicLevel* LevelForBalance(float balance) {
    const PublicLevel* found = nullptr;
    for (const auto& level : kLevels)
        if (balance >= level.lowestBalance) found = &level;
    return found;
}

// Searches by number because RoomType is not the place in the list: 11 comes first, before 1.
const PublicLevel* LevelByNumber(int roomType) {
    for (const auto& level : kLevels)
        if (level.RoomType == roomType) return &level;
    return nullptr;
}

// This is far below the start of the band: level 4 begins at 100000, but following a friend there
// takes 750.
float LeastBalanceForLevel(int roomType) {
    const auto* level = LevelByNumber(roomType);
    return level ? level->leastToFollow : 0.0f;
}

bool HasTooFewChips(float least) {
    using engine::PlayerPrefs;
    // A guest must pass both tests, as this one falls through to the next. A balance equal to
    // least is enough.
    if (omni::playAsGuest && PlayerPrefs::GetFloat(keys::kGuestChips) < least) return true;
    return PlayerPrefs::GetFloat(keys::kTchips) < least;
}

// Mode 3 has no name here; callers must handle the empty answer.
std::optional<std::string> ModeName(int gameMode) {
    switch (gameMode) {
        case 1:
            return "Regular";
        case 2:
            return "Joker";
        case 4:
            return "Muflis";
        case 5:
            return "Hukam";
        default:
            return std::nullopt;
    }
}

std::string ActiveSceneName() {
    if (!engine::Engine::Current()) return {};
    return engine::SceneManager::GetActiveScene().name();
}

std::string LevelBandText(const PublicLevel& level) {
    // The next band is found by address, so level must be an element of kLevels and not a copy.
    // The top level is caught first, since nothing follows it.
    const PublicLevel* next = level.RoomType == kLevels.back().RoomType ? nullptr : &level + 1;
    if (!next) return AmountText(level.lowestBalance) + " chips and more";
    return AmountText(level.lowestBalance) + " to under " + AmountText(next->lowestBalance) +
           " chips";
}

std::string TableLevelText() {
    // Tested first, because omni::RoomType is looked up among public levels and does not describe
    // a private table.
    if (omni::private_GameMode == kPrivateTable)
        return "A private table: its boot was chosen when it was made.";
    const PublicLevel* table = LevelByNumber(omni::RoomType);
    if (!table) return {};
    const std::string boot = "boot " + AmountText(table->BootAmount);
    const float balance = BalanceForScene(ActiveSceneName());
    const PublicLevel* own = LevelForBalance(balance);
    // Comparing addresses is enough, as both pointers come from kLevels.
    if (own != table)
        return "You followed a friend to a " + boot + " table (for " + LevelBandText(*table) + ").";
    return "Your " + AmountText(balance) + " chips pick the " + boot + " tables (for " +
           LevelBandText(*table) + ").";
}

// The names are strings apart from the methods, so renaming a method does not change the name it
// is bound under.
void CheckRoomInfo::BindOperations(engine::OpTable<CheckRoomInfo>& ops) {
    ops.Bind("funtionRoomInfo", &CheckRoomInfo::funtionRoomInfo);
    ops.Bind("GetFrndRoomInfo", &CheckRoomInfo::GetFrndRoomInfo);
    ops.Bind("chkCashInfo", &CheckRoomInfo::chkCashInfo);
    ops.Bind("RoomInoShow", &CheckRoomInfo::RoomInoShow);
    ops.Bind("OkBtn", &CheckRoomInfo::OkBtn);
}

// Writes all four fields from one level so that they agree: a balance of 60000 gives RoomType 3,
// boot 400, MaxBootDouble 3200 and BootLimit 50000.
void CheckRoomInfo::funtionRoomInfo() {
    const auto* level = LevelForBalance(BalanceForScene(ActiveSceneName()));
    if (!level) return;
    omni::RoomType = level->RoomType;
    omni::BootAmount = level->BootAmount;
    omni::MaxBootDouble = level->MaxBootDouble;
    omni::BootLimit = level->BootLimit;
}

// omni::RoomType must already hold the friend's level; it is read here and not changed.
void CheckRoomInfo::GetFrndRoomInfo() {
    const auto* level = LevelByNumber(omni::RoomType);
    if (!level) return;
    omni::BootAmount = level->BootAmount;
    omni::MaxBootDouble = level->MaxBootDouble;
    omni::BootLimit = level->BootLimit;
}

bool CheckRoomInfo::chkCashInfo(int type) {
    return HasTooFewChips(LeastBalanceForLevel(type));
}

// Reads omni at the time of the call, so texts already on the panel do not follow later changes.
CheckRoomInfo::InfoTexts CheckRoomInfo::CurrentInfoTexts() {
    const bool isPrivate = omni::private_GameMode == kPrivateTable;
    if (isPrivate)
        return {DollarAmountText(omni::p_BootAmount), DollarAmountText(omni::p_MaxBootDouble),
                DollarAmountText(omni::p_BootLimit)};
    return {DollarAmountText(omni::BootAmount), DollarAmountText(omni::MaxBootDouble),
            DollarAmountText(omni::BootLimit)};
}

void CheckRoomInfo::RoomInoShow() {
    if (auto* panel = OnTableInfo.get()) {
        panel->SetActive(true);
        const auto texts = CurrentInfoTexts();
        auto* holder = panel->child(0);
        if (auto* t = TextAt(holder, 1)) t->text = texts.boot;
        if (auto* t = TextAt(holder, 4)) t->text = texts.chaalLimit;
        if (auto* t = TextAt(holder, 7)) t->text = texts.potLimit;
    }
    if (auto* tell = TellMode.get()) {
        const auto name = ModeName(omni::Game_Mode);
        // A mode without a name leaves the previous text standing.
        if (auto* t = TextAt(tell, 0); t && name) t->text = *name;
    }
    if (auto* note = LevelNote.get()) note->text = TableLevelText();
    if (hideAfterSeconds > 0.0f && OnTableInfo.get()) {
        // Stops the timer of an earlier showing, which would cut this one short. With 5 seconds, a
        // panel shown at 0 and again at 3 closes at 8, not at 5.
        StopSequence(hideLater_);
        hideLater_ = StartSequence(HideLater());
    }
}

// OkBtn does not stop this wait; if the panel was closed by hand, the later call just hides it
// again.
engine::Sequence CheckRoomInfo::HideLater() {
    co_await engine::Wait(hideAfterSeconds);
    OkBtn();
}

void CheckRoomInfo::OkBtn() {
    if (auto* panel = OnTableInfo.get()) panel->SetActive(false);
}

}  // namespace tp
