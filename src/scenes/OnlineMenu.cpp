// The main menu's controller and panel: the top bar with balance, name and level, the mode
// buttons with their no-network covers, and the bottom row (view choice, offline notice,
// invite and share). The dialogs over it are in OnlineMenuDialogs.cpp.
#include <string>

#include "levels/chashError.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuSound.h"
#include "menus/ProfilePanel.h"
#include "menus/Store.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "scenes/OnlineMenuParts.h"

namespace tp::online_menu {

namespace {

// The no-network cover over a mode button.
constexpr Color kOffCover{0.1f, 0.1f, 0.12f, 0.7f};

// A cover over a button takes the button skin's shape, so no square corners stick out.
void RoundCorners(GameObject* cover) {
    cover->GetComponent<Image>()->sprite = engine::Sprite{art::kButtonGrey};
}

// The no-network cover laid over a button at (x, y, w, h), its notice captionY down; starts
// hidden.
GameObject* OffCover(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                     float w, float h, float captionY) {
    GameObject* cover = b.Cover(name, parent, x, y, w, h, kOffCover);
    RoundCorners(cover);
    b.LabelNode(name + "Txt", cover, 0, captionY, w, 40, "No network", 20, kSoftRed);
    cover->SetActive(false);
    return cover;
}

}  // namespace

MenuParts BuildMainMenu(UiBuilder& b) {
    GameObject* mainMenuObj = b.Node("MainMenuObj", nullptr, 0, 0, 1280, 720);
    auto& menu = UiBuilder::Deferred<MainMenuScript>(mainMenuObj);
    mainMenuObj->AddComponent<chashError>();
    auto& chipsAudio = mainMenuObj->AddComponent<engine::AudioSource>();
    chipsAudio.clip = {art::kSoundChips};
    menu.ChipsSound = {art::kSoundChips};
    menu.audio = &chipsAudio;

    GameObject* menuObj = b.Node("MenuObj", mainMenuObj, 0, 0, 1280, 720);
    auto& music = menuObj->AddComponent<engine::AudioSource>();
    music.clip = {art::kMusicMenu};
    music.loop = true;
    music.volume = 0.5f;
    auto& menuSound = menuObj->AddComponent<MenuSound>();
    menuSound.audio = &music;
    auto& store = UiBuilder::Deferred<Store>(menuObj);
    auto& profile = mainMenuObj->AddComponent<ProfilePanel>();
    UiBuilder::MenuPanelAnim(menuObj, AnimEffect::FadeIn, AnimEffect::FadeOut);
    menu.MenuObj = menuObj;
    store.MenuObj = menuObj;

    MenuParts p{b, mainMenuObj, menuObj, menu, store, profile};
    BuildMenuTopBar(p);
    BuildModeButtons(p);
    BuildMenuBottomRow(p);
    BuildStoreDialog(p);
    BuildGrantNote(p);
    BuildSettingsDialog(p);
    BuildWonMessage(p);
    BuildLoginPopup(p);
    BuildDailyBonus(p);
    BuildPrivateTablePanel(p);
    BuildCharacterChoice(p);
    BuildProfilePanel(p);
    BuildMenuCovers(p);
    return p;
}

void BuildMenuTopBar(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    Store& store = p.store;
    // Balance (its first child is the chips label), name, level, icons. The three boxes open
    // the profile.
    auto openProfile = [&profile = p.profile] { profile.OnProfile(); };
    GameObject* chipsBar =
        b.Button("ChipsBar", p.menuObj, 20, 16, 300, 64, art::kPanelDark, "", 18, openProfile);
    menu.MenuChipObj = &b.LabelNode("MenuChipTxt", chipsBar, 70, 0, 220, 64, "$ 0", 28, kGold,
                                    Text::Align::Left, true);
    b.Pic("CoinIcon", chipsBar, 12, 10, 44, 44, art::kCoin);

    GameObject* playerObj =
        b.Button("PlayerObj", p.menuObj, 340, 16, 300, 64, art::kPanelDark, "", 18, openProfile);
    menu.PlayerAvatar =
        b.Pic("PlayerAvatar", playerObj, 8, 6, 52, 52, art::kAvatarDefault)->GetComponent<Image>();
    menu.PlayerNameTxt =
        &b.LabelNode("PlayerNameTxt", playerObj, 70, 0, 222, 64, "", 22, kWhite, Text::Align::Left);
    menu.PlayerObj = playerObj;

    GameObject* levelBox =
        b.Button("LevelBox", p.menuObj, 660, 16, 320, 64, art::kPanelDark, "", 18, openProfile);
    b.LabelNode("LevelCaption", levelBox, 12, 0, 72, 64, "Level", 22, kWhite, Text::Align::Left,
                true);
    menu.LevelNoObj = &b.LabelNode("LevelNoObj", levelBox, 80, 0, 44, 64, "0", 28, kGold,
                                   Text::Align::Center, true);
    // The bar, and under it what it counts.
    b.Pic("LevelBarBack", levelBox, 128, 14, 180, 14, art::kBarBack);
    menu.LevelrSilder = &UiBuilder::Fill(b.Node("LevelrSilder", levelBox, 128, 14, 180, 14),
                                         art::kBarFill, Image::FillMethod::Horizontal);
    // Full until the level is first shown: a count beyond ten keeps the bar's fill.
    menu.LevelrSilder->fillAmount = 1.0f;
    menu.LevelBarTxt = &b.LabelNode("LevelBarTxt", levelBox, 124, 30, 190, 28, "", 14,
                                    ui::kSoftGrey, Text::Align::Center);

    // The rewarded video; the connection object answers it (ShowRewardedVideo).
    b.Button("RewardVideoBtn", p.menuObj, 62, 112, 260, 72, art::kButtonGold, "Free 5000 Chips", 24,
             [] {});

    // In the gap between the level box and the store.
    b.Button("HelpBtnMenu", p.menuObj, 1000, 14, 68, 68, art::kIconHelp, "", 18,
             [&menu] { menu.HelpBtn(); });
    b.Button("StoreBtn", p.menuObj, 1084, 14, 68, 68, art::kIconStore, "", 18,
             [&store] { store.OnStore(); });
    b.Button("SettingBtn", p.menuObj, 1168, 14, 68, 68, art::kIconSettings, "", 18,
             [&store] { store.OnSetting(); });

    b.Pic("Logo", p.menuObj, 500, 92, 280, 110, art::kLogo);
}

void BuildModeButtons(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    // Each mode button has its no-network cover laid over it.
    struct Mode {
        const char* button;
        const char* cover;
        const char* caption;
        const char* skin;
        void (MainMenuScript::*press)();
        GameObject* MainMenuScript::*off;
    };
    const Mode modes[] = {
        {"PlayNowBtn", "PlayNowOff", "Regular", art::kButtonGreen, &MainMenuScript::PlaybtnPress,
         &MainMenuScript::PlayNowOff},
        {"JokerBtn", "JokerOff", "Joker", art::kButtonBlue, &MainMenuScript::JokerbtnPress,
         &MainMenuScript::JokerOff},
        {"MuflisBtn", "MuflisOff", "Muflis", art::kButtonRed, &MainMenuScript::MuflisbtnPress,
         &MainMenuScript::MuflisOff},
        {"HukamBtn", "HukamOff", "Hukam", art::kButtonGold, &MainMenuScript::HukambtnPress,
         &MainMenuScript::HukamOff},
    };
    for (int i = 0; i < 4; ++i) {
        const float x = 62.0f + static_cast<float>(i) * 295.0f;
        auto press = modes[i].press;
        b.Button(modes[i].button, p.menuObj, x, 220, 270, 160, modes[i].skin, modes[i].caption, 36,
                 [&menu, press] { (menu.*press)(); });
    }
    b.Button("PlayComputerBtn", p.menuObj, 62, 400, 565, 140, art::kButtonGold,
             "Play with Computer", 34, [&menu] { menu.PlayerWithAi(); });
    b.Button("PrivateBtn", p.menuObj, 652, 400, 565, 140, art::kButtonBlue, "Private Table", 34,
             [&menu] { menu.PrivatebtnPress(); });
    for (int i = 0; i < 4; ++i) {
        const float x = 62.0f + static_cast<float>(i) * 295.0f;
        menu.*modes[i].off = OffCover(b, modes[i].cover, p.menuObj, x, 220, 270, 160, 110);
    }
    menu.PrivateOff = OffCover(b, "PrivateOff", p.menuObj, 652, 400, 565, 140, 96);
}

void BuildMenuBottomRow(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    // View choice, the 3D character line in a box of its own under it, offline notice,
    // invite and share.
    GameObject* viewPanel = b.Pic("ViewPanel", p.menuObj, 62, 556, 480, 88, art::kPanelDark);
    b.LabelNode("ViewCaption", viewPanel, 14, 0, 150, 88, "Table view", 22, kWhite,
                Text::Align::Left, true);
    menu.Btn2DAnimation = b.Button("Btn2DAnimation", viewPanel, 170, 14, 90, 60, art::kButtonGreen,
                                   "2D", 26, [&menu] { menu.View2d(); });
    menu.Btn3DAnimation = b.Button("Btn3DAnimation", viewPanel, 275, 14, 90, 60, art::kButtonBlue,
                                   "3D", 26, [&menu] { menu.View3d(); });
    for (GameObject* vb : {menu.Btn2DAnimation, menu.Btn3DAnimation}) {
        vb->AddComponent<engine::Animator>().AddState(
            MainMenuScript::kViewButtonParam, 1,
            UiBuilder::Clip("pulse", 1.2f, AnimEffect::Pulse, true));
    }
    menu.ViewModeTxt = &b.LabelNode("ViewModeTxt", viewPanel, 375, 0, 95, 88, "2D", 32, kGold,
                                    Text::Align::Center, true);
    // Shown in the 3D view only; its first child names the character.
    GameObject* characterText =
        b.Pic("CharacterText", p.menuObj, 62, 652, 480, 48, art::kPanelDark);
    b.LabelNode("CharacterName", characterText, 140, 0, 200, 48, "Male", 22, kGold,
                Text::Align::Left, true);
    b.LabelNode("CharacterCaption", characterText, 14, 0, 120, 48, "Character:", 22, kWhite,
                Text::Align::Left);
    characterText->SetActive(false);
    menu.CharacterText = characterText;

    GameObject* offlineText = b.Node("OfflineTextObj", p.menuObj, 560, 585, 320, 60);
    b.Label(offlineText, "Offline mode", 26, kSoftRed, Text::Align::Center, true);
    offlineText->SetActive(false);
    menu.OfflineTextObj = offlineText;

    b.Button("InviteBtn", p.menuObj, 900, 578, 150, 72, art::kButtonGreen, "Invite", 26,
             [&menu] { menu.InviteBtn(); });
    b.Button("ShareBtn", p.menuObj, 1067, 578, 150, 72, art::kButtonBlue, "Share", 26,
             [&menu] { menu.ShareFbBtn(); });
}

}  // namespace tp::online_menu
