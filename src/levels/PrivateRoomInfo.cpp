/*
 * Runs the set-up of a private table, where a whole slider position picks a row of boot and limits
 * and a four-step cycle picks the variant. StartPrivateInfo opens the panel and derives the
 * highest position from the balance, and Update then holds the slider within it. Each choice goes
 * straight to the shared omni fields through TakePosition and ShowVariant, so they are filled
 * before StartPrivateTable sends its message. Following a friend uses the same rows through
 * FriendRqPStart and ChkCash, without the slider.
 */
#include "levels/PrivateRoomInfo.h"

#include <array>
#include <cmath>
#include <utility>

#include "levels/CheckRoomInfo.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/omni.h"

namespace tp {

namespace {

// Exact as the game has always played them: 19,300 at 6, 6,014,000 at 8 (more than at 9),
// the same pot limit at 18 and 19, and 15 equal to 16.
constexpr std::array<PrivatePosition, kPrivatePositions> kPositions{{
    {5.0f, 640.0f, 10240.0f},
    {10.0f, 1280.0f, 20480.0f},
    {20.0f, 2560.0f, 40960.0f},
    {50.0f, 6400.0f, 102000.0f},
    {100.0f, 12800.0f, 204000.0f},
    {150.0f, 19300.0f, 307000.0f},
    {200.0f, 25600.0f, 409000.0f},
    {300.0f, 38400.0f, 6014000.0f},
    {500.0f, 64000.0f, 1024000.0f},
    {750.0f, 96000.0f, 1536000.0f},
    {1000.0f, 128000.0f, 2048000.0f},
    {2000.0f, 256000.0f, 4096000.0f},
    {5000.0f, 640000.0f, 10002000.0f},
    {10000.0f, 1280000.0f, 20004000.0f},
    {20000.0f, 2560000.0f, 40009000.0f},
    {20000.0f, 2560000.0f, 40009000.0f},
    {50000.0f, 6400000.0f, 100024000.0f},
    {100000.0f, 12800000.0f, 200024000.0f},
    {200000.0f, 25600000.0f, 200024000.0f},
    {500000.0f, 64000000.0f, 1020400000.0f},
    {1000000.0f, 128000000.0f, 2048000000.0f},
}};

// Tested from the top, each bound exclusive. 2,500 allows more than 5,000 does: kept as is.
constexpr std::array<std::pair<float, int>, 22> kHighest{{
    {100000000.0f, 21}, {50000000.0f, 20}, {10000000.0f, 19}, {8000000.0f, 18}, {5000000.0f, 17},
    {3000000.0f, 16},   {2000000.0f, 15},  {1000000.0f, 14},  {500000.0f, 13},  {200000.0f, 12},
    {100000.0f, 11},    {80000.0f, 10},    {50000.0f, 9},     {40000.0f, 8},    {25000.0f, 7},
    {20000.0f, 6},      {10000.0f, 5},     {5000.0f, 4},      {2500.0f, 5},     {1500.0f, 4},
    {1000.0f, 3},       {500.0f, 2},
}};

// Shares its order with kVariantNames: one index reads both, so a change to one list needs the
// same change in the other.
constexpr std::array<int, kVariantCount> kVariantModes{1, 2, 4, 5};
constexpr std::array<const char*, kVariantCount> kVariantNames{"Teen Patti", "Joker", "Muflis",
                                                               "Hukam"};

// An unset reference is skipped, so a panel may lack some of its objects; SetText does the same.
void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (auto* o = obj.get()) o->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, std::string s) {
    if (auto* text = t.get()) text->text = std::move(s);
}

}  // namespace

const PrivatePosition* PrivatePositionAt(float position) {
    // The range test is written as a negation so that NaN fails it too. It must come before the
    // cast below, which is undefined for values that do not fit.
    if (!(position >= 1.0f && position <= kPrivatePositions) || std::floor(position) != position)
        return nullptr;
    // Positions count from 1 and the array from 0: position 3 reads row 2, a boot of 20.
    return &kPositions[static_cast<size_t>(position) - 1];
}

// The first bound the balance exceeds decides. 60000 fails 80000 and passes 50000, giving 9;
// exactly 50000 passes 40000 first and gives 8. At 500 or less no bound is passed and position 1
// remains.
int HighestPrivatePosition(float balance) {
    for (const auto& [bound, highest] : kHighest)
        if (balance > bound) return highest;
    return 1;
}

// The remainder of a negative number is negative in C++, so kVariantCount is added before the
// second remainder: -1 gives -1, then 3, which is mode 5.
int VariantMode(int index) {
    return kVariantModes[static_cast<size_t>(((index % kVariantCount) + kVariantCount) %
                                             kVariantCount)];
}

const char* VariantName(int index) {
    return kVariantNames[static_cast<size_t>(((index % kVariantCount) + kVariantCount) %
                                             kVariantCount)];
}

void PrivateRoomInfo::BindOperations(engine::OpTable<PrivateRoomInfo>& ops) {
    ops.Bind("StartPrivateInfo", &PrivateRoomInfo::StartPrivateInfo);
    ops.Bind("setSiderValue", &PrivateRoomInfo::setSiderValue);
    ops.Bind("ModeUp", &PrivateRoomInfo::ModeUp);
    ops.Bind("ModeDown", &PrivateRoomInfo::ModeDown);
    ops.Bind("StartPrivateTable", &PrivateRoomInfo::StartPrivateTable);
    ops.Bind("CancelPrivate", &PrivateRoomInfo::CancelPrivate);
    ops.Bind("FriendRqPStart", &PrivateRoomInfo::FriendRqPStart);
    ops.Bind("ChkCash", &PrivateRoomInfo::ChkCash);
    ops.Bind("SetSliderMaxVal", &PrivateRoomInfo::SetSliderMaxVal);
}

// Corrects the slider after it has moved, by max_ValGet and not by the slider's own maxValue.
// HighestPrivatePosition answers at least 1, so the two bounds do not cross.
void PrivateRoomInfo::Update() {
    auto* slider = sliderObj.get();
    if (!slider) return;
    const float v = slider->value();
    if (v < 1.0f)
        slider->SetValue(1.0f);
    else if (v > static_cast<float>(max_ValGet))
        slider->SetValue(static_cast<float>(max_ValGet));
}

void PrivateRoomInfo::StartPrivateInfo() {
    // Read first, since the chips text, the highest position and the button below all depend on
    // it.
    cash = OnlineBalance();
    SetText(UserChipsText, AmountText(cash));
    // Back to the first variant. ShowVariant also writes omni::Game_Mode, so opening the panel
    // already changes the mode.
    mode = 0;
    ShowVariant();
    max_ValGet = HighestPrivatePosition(cash);
    if (cash <= 200.0f) Show(StartPrivateBtn, true);
    Show(PrivteInfoObj, true);
    setSiderValue();
}

// An unknown position skips the lookup but still copies the private_ fields to omni, so the last
// amounts taken are written again.
void PrivateRoomInfo::TakePosition(float position) {
    if (const auto* p = PrivatePositionAt(position)) {
        private_bootAmt = p->p_BootAmount;
        private_bootLimit = p->p_BootLimit;
        private_bootdouble = p->p_MaxBootDouble;
    }
    omni::p_BootAmount = private_bootAmt;
    omni::p_BootLimit = private_bootLimit;
    omni::p_MaxBootDouble = private_bootdouble;
}

// Reads the slider when called and does not watch it, so it has to be called again after a move
// for the amounts to follow.
void PrivateRoomInfo::setSiderValue() {
    // Without a slider the position is unknown and the last amounts stay.
    TakePosition(sliderObj ? sliderObj->value() : 0.0f);
    SetText(BootamtText, AmountText(private_bootAmt));
    SetText(chaalLimitText, AmountText(private_bootLimit));
    SetText(bootdoubleText, AmountText(private_bootdouble));
}

// Sets the mode and its label from the same index, so the two cannot disagree.
void PrivateRoomInfo::ShowVariant() {
    omni::Game_Mode = VariantMode(mode);
    SetText(ModeText, VariantName(mode));
}

void PrivateRoomInfo::ModeUp() {
    mode = (mode + 1) % kVariantCount;
    ShowVariant();
}

void PrivateRoomInfo::ModeDown() {
    // Adding kVariantCount - 1 steps back without going below zero: 0 becomes 3 and 3 becomes 2.
    mode = (mode + kVariantCount - 1) % kVariantCount;
    ShowVariant();
}

void PrivateRoomInfo::StartPrivateTable() {
    // The message carries no amounts or mode; these are already in omni.
    if (auto* menu = MainMenuObj.get()) menu->SendMessage("NowSetPrivateTable");
    if (auto* slider = sliderObj.get()) omni::privatTVal = slider->value();
    Show(PrivteInfoObj, false);
}

// Hides the objects but does not undo the amounts and mode already written to omni.
void PrivateRoomInfo::CancelPrivate() {
    Show(PrivteInfoObj, false);
    Show(StartPrivateBtn, false);
}

// Neither the texts nor the slider change, since no panel is needed to follow a friend.
void PrivateRoomInfo::FriendRqPStart(float value) {
    TakePosition(value);
}

// The boot of the position is the least balance: position 4 asks for 50 chips. This sets
// private_bootAmt but not the omni fields, which wait for FriendRqPStart. An unknown pVal is
// tested against the last boot held.
bool PrivateRoomInfo::ChkCash(float pVal) {
    if (const auto* p = PrivatePositionAt(pVal)) private_bootAmt = p->p_BootAmount;
    return HasTooFewChips(private_bootAmt);
}

// Changes the slider's own range and leaves max_ValGet alone, so Update still holds the value to
// the balance's limit.
void PrivateRoomInfo::SetSliderMaxVal(float max) {
    if (auto* slider = sliderObj.get()) slider->maxValue = max;
}

}  // namespace tp
