// The set-up panel of a private table: the variant and one of 21 boot positions on a slider
// bounded by the balance; also the level and the entry check when following a friend into a
// private room.
// Thread rule: main thread of the owning engine.
#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"

namespace tp {

struct PrivatePosition {
    float p_BootAmount;
    float p_MaxBootDouble;
    float p_BootLimit;
};

inline constexpr int kPrivatePositions = 21;

// The amounts of slider position 1 to 21; nullptr for any other value (fractions included).
const PrivatePosition* PrivatePositionAt(float position);
// The highest position the slider allows at this balance.
int HighestPrivatePosition(float balance);

// The variant selector's cycle: Teen Patti (mode 1), Joker (2), Muflis (4), Hukam (5).
inline constexpr int kVariantCount = 4;
int VariantMode(int index);
// "Teen Patti", "Joker", "Muflis", "Hukam".
const char* VariantName(int index);

class PrivateRoomInfo : public engine::Component {
    TP_OPERATIONS(PrivateRoomInfo)
public:
    engine::Ref<engine::GameObject> MainMenuObj;
    float private_bootAmt = 0.0f;
    float private_bootLimit = 0.0f;
    float private_bootdouble = 0.0f;
    engine::Ref<engine::GameObject> PrivteInfoObj;
    // Shown with the panel at a balance of 200 or less.
    engine::Ref<engine::GameObject> StartPrivateBtn;
    engine::Ref<engine::Text> ModeText;
    engine::Ref<engine::Text> BootamtText;
    engine::Ref<engine::Text> chaalLimitText;
    engine::Ref<engine::Text> bootdoubleText;
    engine::Ref<engine::Text> UserChipsText;
    int max_ValGet = 1;
    float cash = 0.0f;
    engine::Ref<engine::Slider> sliderObj;
    // The variant selector's place in the cycle (0 Teen Patti).
    int mode = 0;

    // Holds the slider between 1 and max_ValGet.
    void Update() override;

    // Opens the panel: balance, Teen Patti, the highest position, the current amounts.
    void StartPrivateInfo();
    // The amounts of the slider's position into the p_ fields and the texts.
    void setSiderValue();
    void ModeUp();
    void ModeDown();
    // Asks the menu to set up the private table, keeps the position for invitations, hides
    // the panel.
    void StartPrivateTable();
    void CancelPrivate();
    // The amounts of position value (a followed friend's private room).
    void FriendRqPStart(float value);
    // True when the user has too few chips for private position pVal.
    bool ChkCash(float pVal);
    void SetSliderMaxVal(float max);

private:
    // Takes the amounts of position into the private_ and p_ fields; another value keeps the
    // last position's amounts.
    void TakePosition(float position);
    void ShowVariant();
};

}  // namespace tp
