// The boot levels of public tables: the level chosen by the balance, the level of a friend's
// room, the entry check before following a friend, and the table information panel.
// One instance on the connection object and one on the offline table controller.
// Thread rule: main thread of the owning engine.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Text.h"

namespace tp {

struct PublicLevel {
    int RoomType;
    float lowestBalance;  // the band starts here (inclusive); the next level's start ends it
    float BootAmount;
    float MaxBootDouble;
    float BootLimit;
    float leastToFollow;  // least balance to follow a friend into a room of this level
};

// The level whose balance band holds balance, or nullptr below 500.
const PublicLevel* LevelForBalance(float balance);
// The level numbered roomType (1 to 9, 11), or nullptr.
const PublicLevel* LevelByNumber(int roomType);
// The least balance to follow a friend into level roomType; 0 for a number without a level.
float LeastBalanceForLevel(int roomType);
// The entry rule: a guest whose "GuestChips" is below least, or anyone whose "Tchips" is
// below it (guests included), has too few chips.
bool HasTooFewChips(float least);
// "Regular", "Joker", "Muflis", "Hukam" for modes 1, 2, 4, 5; nullopt for any other mode.
std::optional<std::string> ModeName(int gameMode);
// The scene the table is being chosen in ("" with no engine on this thread).
std::string ActiveSceneName();
// The balance band of a level, for the player: "53000 to under 1.00L chips", or for the top
// level "10.00Cr chips and more".
std::string LevelBandText(const PublicLevel& level);
// Why the current table has its boot: at a public table, that the balance in use falls in the
// level's band (or that a friend was followed to a table of another band); at a private
// table, that its maker chose it.
std::string TableLevelText();

class CheckRoomInfo : public engine::Component {
    TP_OPERATIONS(CheckRoomInfo)
public:
    // The table information panel; its first child holds the texts, at child positions 1, 4
    // and 7 for boot, chaal limit and pot limit.
    engine::Ref<engine::GameObject> OnTableInfo;
    // Optional; its first child shows the variant's name.
    engine::Ref<engine::GameObject> TellMode;
    // Optional: says why the table has its level (TableLevelText).
    engine::Ref<engine::Text> LevelNote;
    // When above 0, the panel hides itself this long after it was shown.
    float hideAfterSeconds = 0.0f;

    // The public level by the balance in use: RoomType, BootAmount, MaxBootDouble,
    // BootLimit. Below 500 nothing changes, so the last level stays.
    void funtionRoomInfo();
    // The amounts of level omni::RoomType; a number without a level changes nothing.
    void GetFrndRoomInfo();
    // True when the user has too few chips for public level type.
    bool chkCashInfo(int type);
    // Shows the panel with "$ " and the amount display of boot, chaal limit and pot limit
    // (the private ones at a private table), and the mode name when TellMode is set.
    void RoomInoShow();
    void OkBtn();

    // The three texts RoomInoShow writes, for the current table.
    struct InfoTexts {
        std::string boot, chaalLimit, potLimit;
    };
    static InfoTexts CurrentInfoTexts();

private:
    engine::Sequence HideLater();
    engine::SequenceHandle hideLater_;
};

}  // namespace tp
