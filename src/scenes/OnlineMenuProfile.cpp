// The player's profile panel over the main menu, opened from the top bar, the short note
// that chips arrived (a store pack, or any other grant), and the daily bonus panel.
#include "menus/MainMenuScript.h"
#include "menus/ProfilePanel.h"
#include "menus/sdate.h"
#include "platform/art/ArtIds.h"
#include "scenes/OnlineMenuParts.h"

namespace tp::online_menu {

void BuildGrantNote(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    // Over the store's lower edge, where the pressed pack is in view; it takes no taps, so the
    // next pack can be pressed while it shows.
    GameObject* note = b.Pic("GrantNoteObj", p.menuObj, 410, 584, 460, 92, art::kPanel);
    b.Pic("GrantNoteIcon", note, 14, 12, 68, 68, art::kCoin);
    menu.GrantNoteTxt =
        &b.LabelNode("GrantNoteTxt", note, 92, 6, 356, 48, "", 32, kGold, Text::Align::Left, true);
    menu.GrantNoteSubTxt =
        &b.LabelNode("GrantNoteSubTxt", note, 92, 52, 356, 30, "", 18, kWhite, Text::Align::Left);
    UiBuilder::MenuPanelAnim(note, AnimEffect::ScaleIn, AnimEffect::FadeOut);
    menu.GrantNoteObj = note;
}

void BuildDailyBonus(MenuParts& p) {
    UiBuilder& b = p.b;
    // On the menu object, so add_coins is asked of the object that carries it.
    auto& daily = p.mainMenuObj->AddComponent<sdate>();
    constexpr float kW = 560, kH = 360;
    GameObject* panel = nullptr;
    daily.dcoins = b.Dialog("dcoins", p.menuObj, kW, kH, "Daily Bonus", &panel);
    b.Pic("DailyCoin", panel, (kW - 120) / 2, 70, 120, 120, art::kCoin);
    b.LabelNode("DailyAmountTxt", panel, 20, 196, kW - 40, 50,
                ChipsGainText(static_cast<float>(sdate::kBonusChips)) + " chips", 36, kGold,
                Text::Align::Center, true);
    b.LabelNode("DailyNoteTxt", panel, 20, 244, kW - 40, 30, "Come back tomorrow for more", 20,
                ui::kSoftGrey);
    b.Button("closs", panel, (kW - 220) / 2, kH - 78, 220, 62, art::kButtonGreen, "Collect", 28,
             [&daily] { daily.closs(); });
}

void BuildProfilePanel(MenuParts& p) {
    UiBuilder& b = p.b;
    ProfilePanel& profile = p.profile;
    constexpr float kW = 720, kH = 500;
    GameObject* panel = nullptr;
    profile.ProfileObj = b.Dialog("ProfileObj", p.menuObj, kW, kH, "Profile", &panel);

    // Who: portrait and name.
    profile.Avatar =
        b.Pic("ProfileAvatar", panel, 40, 84, 120, 120, art::kAvatarDefault)->GetComponent<Image>();
    profile.NameTxt = &b.LabelNode("ProfileNameTxt", panel, 184, 84, 500, 44, "", 30, kWhite,
                                   Text::Align::Left, true);

    // The balances.
    struct Row {
        const char* name;
        const char* caption;
        float y;
        Text* ProfilePanel::*caption_text;
        Text* ProfilePanel::*value;
    };
    const Row rows[] = {
        {"ProfileChips", "Chips", 134, &ProfilePanel::ChipsCaptionTxt, &ProfilePanel::ChipsTxt},
        {"ProfileOfflineChips", "Offline chips", 172, nullptr, &ProfilePanel::OfflineChipsTxt},
    };
    for (const Row& row : rows) {
        Text& caption = b.LabelNode(std::string(row.name) + "Caption", panel, 184, row.y, 250, 34,
                                    row.caption, 22, ui::kSoftGrey, Text::Align::Left);
        if (row.caption_text) profile.*row.caption_text = &caption;
        profile.*row.value = &b.LabelNode(std::string(row.name) + "Txt", panel, 434, row.y, 246, 34,
                                          "", 24, kGold, Text::Align::Right, true);
    }
    b.Pic("ProfileLine", panel, 40, 228, kW - 80, 2, "", Color{1, 1, 1, 0.25f});

    // The level: the number, the bar with its count, and how the next level comes.
    b.LabelNode("ProfileLevelCaption", panel, 40, 244, 120, 48, "Level", 26, kWhite,
                Text::Align::Left, true);
    profile.LevelNoTxt = &b.LabelNode("ProfileLevelNoTxt", panel, 140, 244, 60, 48, "0", 32, kGold,
                                      Text::Align::Left, true);
    profile.LevelWinsTxt = &b.LabelNode("ProfileLevelWinsTxt", panel, 300, 244, 380, 48, "", 22,
                                        kWhite, Text::Align::Right);
    b.Pic("ProfileBarBack", panel, 40, 298, kW - 80, 22, art::kBarBack);
    profile.LevelBar = &UiBuilder::Fill(b.Node("ProfileLevelBar", panel, 40, 298, kW - 80, 22),
                                        art::kBarFill, Image::FillMethod::Horizontal);
    Text& rule = b.LabelNode("ProfileLevelRuleTxt", panel, 40, 332, kW - 80, 84, "", 20,
                             ui::kSoftGrey, Text::Align::Left);
    rule.wrap = true;
    profile.LevelRuleTxt = &rule;

    b.Button("OffProfileBtn", panel, (kW - 200) / 2, kH - 66, 200, 56, art::kButtonGreen, "OK", 26,
             [&profile] { profile.OffProfile(); });
    b.Button("CloseProfileBtn", panel, kW - 64, 12, 52, 52, art::kIconClose, "", 18,
             [&profile] { profile.OffProfile(); });
}

}  // namespace tp::online_menu
