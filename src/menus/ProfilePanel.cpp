/*
 * Copies the stored profile into the panel's labels, portrait and level bar, then shows the panel.
 * Values are read once per OnProfile call, so a balance or level that changes while the panel is
 * open appears only at the next opening. OffProfile just hides the panel and leaves the old texts
 * in place.
 */
#include "menus/ProfilePanel.h"

#include <string>

#include "menus/LevelProgress.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp {

using engine::PlayerPrefs;

namespace {

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

void ProfilePanel::BindOperations(engine::OpTable<ProfilePanel>& ops) {
    ops.Bind("OnProfile", &ProfilePanel::OnProfile);
    ops.Bind("OffProfile", &ProfilePanel::OffProfile);
}

void ProfilePanel::OnProfile() {
    const int levelUp = PlayerPrefs::GetInt(keys::kLevelUp);
    const int level = PlayerPrefs::GetInt(keys::kLevelChker);
    SetText(NameTxt, omni::my_name);
    if (Avatar) Avatar->sprite = engine::Sprite{art::PortraitBySeed(omni::my_name)};
    SetText(ChipsCaptionTxt, omni::playAsGuest ? "Guest chips" : "Chips");
    // The same form as the top bar's balance, so the two read alike.
    SetText(ChipsTxt, DollarAmountText(OnlineBalance()));
    SetText(OfflineChipsTxt, DollarAmountText(PlayerPrefs::GetFloat(keys::kAiCash)));
    SetText(LevelNoTxt, std::to_string(level));
    // Ten wins fill the bar: 7 wins on it give a fill of 0.7.
    if (LevelBar) LevelBar->fillAmount = static_cast<float>(WinsOnTheBar(levelUp)) / 10.0f;
    SetText(LevelWinsTxt, LevelBarText(levelUp, level));
    SetText(LevelRuleTxt, LevelRuleText(levelUp, level));
    // Shown last, so the panel doesn't appear with the previous opening's values.
    ShowPanel(ProfileObj);
}

void ProfilePanel::OffProfile() {
    HidePanel(ProfileObj);
}

}  // namespace tp
