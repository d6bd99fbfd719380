// The player's own profile, opened from the menu's top bar (balance, name, level): the name
// and portrait, the online and offline balances, the level with the bar's wins and how the
// next level is reached. It shows what the profile stores and nothing more: the per-table
// wins and games of the player card live with the table, not in the profile.
// Thread rule: main thread of the owning engine.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class ProfilePanel : public engine::Component {
public:
    engine::GameObject* ProfileObj = nullptr;  // the panel, shown and hidden as a menu panel
    engine::Text* NameTxt = nullptr;
    engine::Image* Avatar = nullptr;
    engine::Text* ChipsCaptionTxt = nullptr;  // which balance the chips are ("Guest chips")
    engine::Text* ChipsTxt = nullptr;
    engine::Text* OfflineChipsTxt = nullptr;
    engine::Text* LevelNoTxt = nullptr;
    engine::Image* LevelBar = nullptr;
    engine::Text* LevelWinsTxt = nullptr;
    engine::Text* LevelRuleTxt = nullptr;

    TP_OPERATIONS(ProfilePanel)

public:
    // Fills the panel from the stored profile and shows it.
    void OnProfile();
    void OffProfile();
};

}  // namespace tp
