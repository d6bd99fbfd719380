#include "scenes/OnlineGameScene.h"

#include <functional>
#include <string>

#include "levels/CheckRoomInfo.h"
#include "levels/PrivateRoomInfo.h"
#include "levels/chashError.h"
#include "menus/Loading.h"
#include "menus/LodaingFade.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuSound.h"
#include "menus/SoundP.h"
#include "menus/Store.h"
#include "menus/loadingAnimation.h"
#include "online/NetworkManeger.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"
#include "profile/AmountText.h"
#include "scenes/OnlineTableScene.h"
#include "scenes/UiBuilder.h"

namespace tp {

using engine::AnimEffect;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Scene;
using engine::Text;
using ui::kGold;
using ui::kSoftRed;
using ui::kWhite;

namespace {

// The no-network cover over a mode button.
constexpr Color kOffCover{0.1f, 0.1f, 0.12f, 0.7f};

// A cover over a button takes the button skin's shape, so no square corners stick out.
void RoundCorners(GameObject* cover) {
    cover->GetComponent<Image>()->sprite = engine::Sprite{art::kButtonGrey};
}

}  // namespace

void BuildOnlineGameScene(Scene& scene) {
    UiBuilder b(scene);

    // ---- Backdrop ----------------------------------------------------------------------
    GameObject* back = b.Pic("MainScreenBack", nullptr, 0, 0, 1280, 720, art::kFeltSimple);
    GameObject* menuBack =
        b.Cover("MenuBackScreen", back, 0, 0, 1280, 720, {0.02f, 0.05f, 0.1f, 0.45f});
    menuBack->GetComponent<Image>()->raycastTarget = false;
    menuBack->SetActive(false);

    // ---- Main menu controller and panel ------------------------------------------------
    GameObject* mainMenuObj = b.Node("MainMenuObj", nullptr, 0, 0, 1280, 720);
    auto& menu = UiBuilder::Deferred<MainMenuScript>(mainMenuObj);
    auto& chipsError = mainMenuObj->AddComponent<chashError>();
    auto& chipsAudio = mainMenuObj->AddComponent<engine::AudioSource>();

    GameObject* menuObj = b.Node("MenuObj", mainMenuObj, 0, 0, 1280, 720);
    auto& music = menuObj->AddComponent<engine::AudioSource>();
    music.clip = {art::kMusicMenu};
    music.loop = true;
    music.volume = 0.5f;
    auto& menuSound = menuObj->AddComponent<MenuSound>();
    menuSound.audio = &music;
    auto& store = UiBuilder::Deferred<Store>(menuObj);
    UiBuilder::MenuPanelAnim(menuObj, AnimEffect::FadeIn, AnimEffect::FadeOut);

    // Top bar: balance (its first child is the chips label), name, level, icons.
    GameObject* chipsBar = b.Pic("ChipsBar", menuObj, 20, 16, 300, 64, art::kPanelDark);
    Text& chipsTxt = b.LabelNode("MenuChipTxt", chipsBar, 70, 0, 220, 64, "$ 0", 28, kGold,
                                 Text::Align::Left, true);
    b.Pic("CoinIcon", chipsBar, 12, 10, 44, 44, art::kCoin);

    GameObject* playerObj = b.Pic("PlayerObj", menuObj, 340, 16, 300, 64, art::kPanelDark);
    b.Pic("PlayerAvatar", playerObj, 8, 6, 52, 52, art::kAvatarDefault);
    Text& nameTxt =
        b.LabelNode("PlayerNameTxt", playerObj, 70, 0, 222, 64, "", 22, kWhite, Text::Align::Left);

    GameObject* levelBox = b.Pic("LevelBox", menuObj, 660, 16, 320, 64, art::kPanelDark);
    b.LabelNode("LevelCaption", levelBox, 12, 0, 80, 64, "Level", 22, kWhite, Text::Align::Left,
                true);
    b.Pic("LevelBarBack", levelBox, 95, 24, 150, 16, art::kBarBack);
    Image& levelBar = UiBuilder::Fill(b.Node("LevelrSilder", levelBox, 95, 24, 150, 16),
                                      art::kBarFill, Image::FillMethod::Horizontal);
    Text& levelNo = b.LabelNode("LevelNoObj", levelBox, 252, 0, 60, 64, "0", 28, kGold,
                                Text::Align::Center, true);

    b.Button("StoreBtn", menuObj, 1084, 14, 68, 68, art::kIconStore, "", 18,
             [&store] { store.OnStore(); });
    b.Button("SettingBtn", menuObj, 1168, 14, 68, 68, art::kIconSettings, "", 18,
             [&store] { store.OnSetting(); });

    b.Pic("Logo", menuObj, 500, 92, 280, 110, art::kLogo);

    // Mode buttons, each with its no-network cover laid over it.
    struct Mode {
        const char* button;
        const char* cover;
        const char* caption;
        const char* skin;
        void (MainMenuScript::*press)();
    };
    const Mode modes[] = {
        {"PlayNowBtn", "PlayNowOff", "Regular", art::kButtonGreen, &MainMenuScript::PlaybtnPress},
        {"JokerBtn", "JokerOff", "Joker", art::kButtonBlue, &MainMenuScript::JokerbtnPress},
        {"MuflisBtn", "MuflisOff", "Muflis", art::kButtonRed, &MainMenuScript::MuflisbtnPress},
        {"HukamBtn", "HukamOff", "Hukam", art::kButtonGold, &MainMenuScript::HukambtnPress},
    };
    GameObject* covers[4] = {};
    for (int i = 0; i < 4; ++i) {
        const float x = 62.0f + static_cast<float>(i) * 295.0f;
        auto press = modes[i].press;
        b.Button(modes[i].button, menuObj, x, 220, 270, 160, modes[i].skin, modes[i].caption, 36,
                 [&menu, press] { (menu.*press)(); });
    }
    b.Button("PlayComputerBtn", menuObj, 62, 400, 565, 140, art::kButtonGold, "Play with Computer",
             34, [&menu] { menu.PlayerWithAi(); });
    b.Button("PrivateBtn", menuObj, 652, 400, 565, 140, art::kButtonBlue, "Private Table", 34,
             [&menu] { menu.PrivatebtnPress(); });
    for (int i = 0; i < 4; ++i) {
        const float x = 62.0f + static_cast<float>(i) * 295.0f;
        covers[i] = b.Cover(modes[i].cover, menuObj, x, 220, 270, 160, kOffCover);
        RoundCorners(covers[i]);
        b.LabelNode(std::string(modes[i].cover) + "Txt", covers[i], 0, 110, 270, 40, "No network",
                    20, kSoftRed);
        covers[i]->SetActive(false);
    }
    GameObject* privateOff = b.Cover("PrivateOff", menuObj, 652, 400, 565, 140, kOffCover);
    RoundCorners(privateOff);
    b.LabelNode("PrivateOffTxt", privateOff, 0, 96, 565, 40, "No network", 20, kSoftRed);
    privateOff->SetActive(false);

    // Bottom row: view choice, character label, offline notice, invite and share.
    GameObject* viewPanel = b.Pic("ViewPanel", menuObj, 62, 562, 480, 96, art::kPanelDark);
    b.LabelNode("ViewCaption", viewPanel, 14, 0, 150, 96, "Table view", 22, kWhite,
                Text::Align::Left, true);
    GameObject* btn2d = b.Button("Btn2DAnimation", viewPanel, 170, 16, 90, 64, art::kButtonGreen,
                                 "2D", 26, [&menu] { menu.View2d(); });
    GameObject* btn3d = b.Button("Btn3DAnimation", viewPanel, 275, 16, 90, 64, art::kButtonBlue,
                                 "3D", 26, [&menu] { menu.View3d(); });
    for (GameObject* vb : {btn2d, btn3d}) {
        vb->AddComponent<engine::Animator>().AddState(
            MainMenuScript::kViewButtonParam, 1,
            UiBuilder::Clip("pulse", 1.2f, AnimEffect::Pulse, true));
    }
    Text& viewModeTxt = b.LabelNode("ViewModeTxt", viewPanel, 375, 0, 95, 96, "2D", 32, kGold,
                                    Text::Align::Center, true);
    GameObject* characterText = b.Node("CharacterText", menuObj, 62, 664, 480, 40);
    b.Label(b.Node("CharacterName", characterText, 200, 0, 280, 40), "Male", 22, kGold,
            Text::Align::Left, true);
    b.Label(characterText, "Character:", 22, kWhite, Text::Align::Left);
    characterText->SetActive(false);

    GameObject* offlineText = b.Node("OfflineTextObj", menuObj, 560, 585, 320, 60);
    b.Label(offlineText, "Offline mode", 26, kSoftRed, Text::Align::Center, true);
    offlineText->SetActive(false);

    b.Button("InviteBtn", menuObj, 900, 578, 150, 72, art::kButtonGreen, "Invite", 26,
             [&menu] { menu.InviteBtn(); });
    b.Button("ShareBtn", menuObj, 1067, 578, 150, 72, art::kButtonBlue, "Share", 26,
             [&menu] { menu.ShareFbBtn(); });

    // Store: the eight grants.
    GameObject* storePanel = nullptr;
    GameObject* storeObj = b.Dialog("storeObj", menuObj, 840, 560, "Store", &storePanel);
    const int grants[] = {500000,   1500000,  5000000,   15000000,
                          30000000, 80000000, 160000000, 320000000};
    void (MainMenuScript::*coinOps[])() = {&MainMenuScript::Coin1, &MainMenuScript::Coin2,
                                           &MainMenuScript::Coin3, &MainMenuScript::Coin4,
                                           &MainMenuScript::Coin5, &MainMenuScript::Coin6,
                                           &MainMenuScript::Coin7, &MainMenuScript::Coin8};
    for (int i = 0; i < 8; ++i) {
        const float x = 30.0f + static_cast<float>(i % 4) * 200.0f;
        const float y = 90.0f + static_cast<float>(i / 4) * 215.0f;
        auto op = coinOps[i];
        const std::string name = "Coin" + std::to_string(i + 1);
        GameObject* cell = b.Button(name, storePanel, x, y, 180, 195, art::kPanelDark, "", 18,
                                    [&menu, op] { (menu.*op)(); });
        b.Pic(name + "Icon", cell, 55, 22, 70, 70, art::kChipStack);
        b.LabelNode(name + "Amount", cell, 0, 104, 180, 40,
                    "+ " + AmountText(static_cast<float>(grants[i])), 28, kGold,
                    Text::Align::Center, true);
        b.LabelNode(name + "Free", cell, 0, 146, 180, 32, "Free", 20, kWhite);
    }
    b.Button("CloseStoreBtn", storePanel, 840 - 64, 12, 52, 52, art::kIconClose, "", 18,
             [&store] { store.CloseStore(); });

    // Settings: the sound switch (the toggle shows one face at a time).
    GameObject* settingsPanel = nullptr;
    GameObject* settingObj = b.Dialog("SettingObj", menuObj, 560, 330, "Settings", &settingsPanel);
    b.LabelNode("SoundCaption", settingsPanel, 60, 100, 250, 96, "Sound", 30, kWhite,
                Text::Align::Left, true);
    GameObject* soundOn = b.Button("SoundOnObj", settingsPanel, 330, 104, 170, 88,
                                   art::kButtonGreen, "", 18, [&store] { store.SoundOnbtn(); });
    b.Pic("SoundOnIcon", soundOn, 14, 14, 60, 60, art::kIconSoundOn);
    b.LabelNode("SoundOnLabel", soundOn, 80, 0, 80, 88, "On", 28, kWhite, Text::Align::Center,
                true);
    GameObject* soundOff = b.Button("SoundOffObj", settingsPanel, 330, 104, 170, 88,
                                    art::kButtonGrey, "", 18, [&store] { store.SoundOffbtn(); });
    b.Pic("SoundOffIcon", soundOff, 14, 14, 60, 60, art::kIconSoundOff);
    b.LabelNode("SoundOffLabel", soundOff, 80, 0, 80, 88, "Off", 28, kWhite, Text::Align::Center,
                true);
    soundOff->SetActive(false);
    b.LabelNode("SettingVersion", settingsPanel, 0, 240, 560, 40, "Teen Patti 0.1", 20,
                ui::kSoftGrey);
    b.Button("CloseSettingBtn", settingsPanel, 560 - 64, 12, 52, 52, art::kIconClose, "", 18,
             [&store] { store.OffSetting(); });

    // Won/lost message: its first child's first child is the text.
    GameObject* wonPanel = nullptr;
    GameObject* wonMsg = b.Dialog("WonMsgObj", menuObj, 520, 280, "", &wonPanel);
    GameObject* wonHolder = wonMsg->child(0);
    b.LabelNode("WonMsgTxt", wonHolder, 20, 60, 480, 80, "", 34, kGold, Text::Align::Center, true);
    b.Button("OffWonMsgBtn", wonHolder, 160, 180, 200, 70, art::kButtonGreen, "OK", 28,
             [&menu] { menu.OffWonMsg(); });
    auto& wonSound = wonMsg->AddComponent<engine::AudioSource>();
    wonSound.clip = {art::kSoundWin};
    wonMsg->AddComponent<SoundP>().audio = &wonSound;

    // Login popup for invite and share.
    GameObject* loginPanel = nullptr;
    GameObject* loginPopup = b.Dialog("LoginPopup", menuObj, 560, 280, "Log in first", &loginPanel);
    auto& loginTxt = b.LabelNode("LoginPopupTxt", loginPanel, 30, 80, 500, 80,
                                 "Log in with Facebook to invite and share with your friends.", 24);
    loginTxt.wrap = true;
    b.Button("PopUpCancleBtn", loginPanel, 180, 190, 200, 66, art::kButtonGreen, "OK", 28,
             [&menu] { menu.PopUpCancle(); });

    // Private table panel, drawn over PrivateRoomInfo (tag "PObj").
    GameObject* privateObj = b.Node("PrivateObj", menuObj, 0, 0, 1280, 720);
    privateObj->SetTag("PObj");
    auto& privateInfo = privateObj->AddComponent<PrivateRoomInfo>();
    GameObject* privatePanel = nullptr;
    GameObject* privteInfoObj =
        b.Dialog("PrivteInfoObj", privateObj, 760, 560, "Private Table", &privatePanel);
    b.Button("ModeDownBtn", privatePanel, 170, 80, 60, 60, art::kIconMinus, "", 18,
             [&privateInfo] { privateInfo.ModeDown(); });
    Text& modeText = b.LabelNode("ModeText", privatePanel, 240, 80, 280, 60, "Teen Patti", 30,
                                 kWhite, Text::Align::Center, true);
    b.Button("ModeUpBtn", privatePanel, 530, 80, 60, 60, art::kIconPlus, "", 18,
             [&privateInfo] { privateInfo.ModeUp(); });
    b.LabelNode("UserChipsCaption", privatePanel, 60, 150, 300, 40, "Your chips", 22, kWhite,
                Text::Align::Left);
    Text& userChips = b.LabelNode("UserChipsText", privatePanel, 360, 150, 340, 40, "", 24, kGold,
                                  Text::Align::Right, true);
    GameObject* sliderObj = b.Pic("PrivateSlider", privatePanel, 60, 205, 640, 36, art::kBarBack);
    auto& slider = sliderObj->AddComponent<engine::Slider>();
    slider.minValue = 1;
    slider.maxValue = kPrivatePositions;
    slider.wholeNumbers = true;
    slider.SetValueWithoutNotify(1);
    slider.AddListener([&privateInfo](float) { privateInfo.setSiderValue(); });
    struct Row {
        const char* caption;
        const char* name;
        float y;
    };
    Text* rowTexts[3] = {};
    const Row rows[] = {{"Boot", "BootamtText", 262},
                        {"Pot Limit", "chaalLimitText", 312},
                        {"Chaal Limit", "bootdoubleText", 362}};
    for (int i = 0; i < 3; ++i) {
        b.LabelNode(std::string(rows[i].name) + "Caption", privatePanel, 60, rows[i].y, 300, 44,
                    rows[i].caption, 24, kWhite, Text::Align::Left);
        rowTexts[i] = &b.LabelNode(rows[i].name, privatePanel, 360, rows[i].y, 340, 44, "", 26,
                                   kGold, Text::Align::Right, true);
    }
    GameObject* lowBalance = b.Node("StartPrivateBtn", privatePanel, 60, 412, 640, 36);
    b.Label(lowBalance, "Low balance: only the smallest boot is open", 20, kSoftRed);
    lowBalance->SetActive(false);
    b.Button("StartPrivateTableBtn", privatePanel, 120, 462, 250, 74, art::kButtonGreen, "Create",
             30, [&privateInfo] { privateInfo.StartPrivateTable(); });
    b.Button("CancelPrivateBtn", privatePanel, 390, 462, 250, 74, art::kButtonRed, "Cancel", 30,
             [&privateInfo] { privateInfo.CancelPrivate(); });
    privateInfo.MainMenuObj = mainMenuObj;
    privateInfo.PrivteInfoObj = privteInfoObj;
    privateInfo.StartPrivateBtn = lowBalance;
    privateInfo.ModeText = &modeText;
    privateInfo.BootamtText = rowTexts[0];
    privateInfo.chaalLimitText = rowTexts[1];
    privateInfo.bootdoubleText = rowTexts[2];
    privateInfo.UserChipsText = &userChips;
    privateInfo.sliderObj = &slider;
    privateObj->SetActive(false);

    // Character choice of the 3D view (the 3D characters themselves belong to the 3D table).
    GameObject* characterBack = b.Cover("CharacterBack", menuObj);
    UiBuilder::MenuPanelAnim(characterBack, AnimEffect::FadeIn, AnimEffect::FadeOut);
    GameObject* selectCharView = b.Pic("SelectCharView", menuObj, 390, 170, 500, 380, art::kPanel);
    b.LabelNode("SelectCharTitle", selectCharView, 0, 20, 500, 50, "3D Character", 32, kGold,
                Text::Align::Center, true);
    b.Pic("SelectCharMale", selectCharView, 90, 100, 140, 140, art::Avatar(0));
    b.Pic("SelectCharFemale", selectCharView, 270, 100, 140, 140, art::Avatar(1));
    b.Button("OffCharSelectionBtn", selectCharView, 150, 280, 200, 70, art::kButtonGreen, "OK", 28,
             [&menu] { menu.OffCharSelection(); });
    UiBuilder::MenuPanelAnim(selectCharView, AnimEffect::ScaleIn, AnimEffect::ScaleOut);

    // Covers of the controller: the offline loading screen and the chips message.
    GameObject* lodingObj =
        b.Cover("LodingObj", mainMenuObj, 0, 0, 1280, 720, {0.02f, 0.04f, 0.08f, 0.92f});
    GameObject* lodingRing =
        b.Pic("LodingRing", lodingObj, 590, 270, 100, 100, art::kRingSplash, kGold);
    UiBuilder::Spinner(lodingRing);
    auto& lodingDots = b.LabelNode("LodingTxt", lodingObj, 440, 390, 400, 50, "Loading", 30, kWhite,
                                   Text::Align::Center, true);
    auto& lodingAnim = lodingObj->AddComponent<loadingAnimation>();
    lodingAnim.Loading_text = "Loading";
    lodingAnim.text = &lodingDots;
    UiBuilder::MenuPanelAnim(lodingObj, AnimEffect::FadeIn, AnimEffect::FadeOut);

    GameObject* chipsErrPanel = nullptr;
    GameObject* chipsErrObj = b.Dialog("ChipsErrorObj", mainMenuObj, 560, 300, "", &chipsErrPanel);
    auto& chipsErrTxt =
        b.LabelNode("ChipsErrorTxt", chipsErrObj->child(0), 30, 50, 500, 120, "", 26, kWhite);
    chipsErrTxt.wrap = true;
    b.Button("CancelErrBtn", chipsErrObj->child(0), 180, 200, 200, 70, art::kButtonGreen, "OK", 28,
             [&chipsError] { chipsError.CancelErrbtn(); });
    chipsError.ChipsErrorObj = chipsErrObj;
    chipsAudio.clip = {art::kSoundChips};

    // ---- The online table, below the entry choice, splash and dialogs ----------------
    const OnlineTableObjects table = BuildOnlineTable(scene);

    // ---- Entry choice ------------------------------------------------------------------
    GameObject* playas =
        b.Cover("PlayasObj", nullptr, 0, 0, 1280, 720, {0.02f, 0.05f, 0.1f, 0.55f});
    b.Pic("PlayasLogo", playas, 440, 110, 400, 160, art::kLogo);
    b.Button("GuestBtn", playas, 440, 360, 400, 96, art::kButtonGreen, "Play as Guest", 34, [] {});
    b.Button("FbLoginBtn", playas, 440, 480, 400, 96, art::kButtonBlue, "Login with Facebook", 30,
             [] {});
    UiBuilder::MenuPanelAnim(playas, AnimEffect::FadeIn, AnimEffect::FadeOut);

    // ---- Splash ------------------------------------------------------------------------
    GameObject* splashHolder = b.Node("SplashScreenObj", nullptr, 0, 0, 1280, 720);
    auto& loading = UiBuilder::Deferred<Loading>(splashHolder);
    GameObject* splashObj =
        b.Cover("SplashObj", splashHolder, 0, 0, 1280, 720, {0.03f, 0.07f, 0.14f, 1});
    b.Pic("SplashLogo", splashObj, 440, 130, 400, 160, art::kLogo);
    Image& ring = UiBuilder::Fill(b.Node("circularSilder", splashObj, 590, 360, 100, 100),
                                  art::kRingSplash, Image::FillMethod::Radial360, kGold);
    auto& dotsText = b.LabelNode("LoadingDots", splashObj, 440, 480, 400, 50, "Loading", 30, kWhite,
                                 Text::Align::Center, true);
    auto& dots = splashObj->AddComponent<loadingAnimation>();
    dots.Loading_text = "Loading";
    dots.text = &dotsText;
    GameObject* fadeStart = b.Node("FadeStartMarker", splashObj, 400, 580, 0, 0);
    GameObject* fadeEnd = b.Node("FadeEndMarker", splashObj, 820, 580, 0, 0);
    GameObject* fadePosi = b.Node("FadeStartPosi", splashObj, 400, 580, 0, 0);
    GameObject* flyChip = b.Pic("FlyChip", splashObj, 400, 580, 60, 60, art::kChip);
    auto& fade = flyChip->AddComponent<LodaingFade>();
    fade.startMarker = fadeStart;
    fade.endMarker = fadeEnd;
    fade.S_posi = fadePosi;
    fade.startMarker1 = flyChip->GetComponent<Image>();
    fade.speed = 84.0f;  // crosses in about the time it takes to fade
    fade.time_ = 5.0f;
    auto& splashSound = splashObj->AddComponent<engine::AudioSource>();
    splashSound.clip = {art::kSoundCard};
    splashObj->AddComponent<SoundP>().audio = &splashSound;
    UiBuilder::MenuPanelAnim(splashObj, AnimEffect::FadeIn, AnimEffect::FadeOut,
                             /*startHidden=*/false);
    loading.MainScreenBack = back->GetComponent<Image>();
    loading.BackImg = {engine::Sprite{art::kFeltHukam}, engine::Sprite{art::kFeltSimple}};
    loading.circularSilder = &ring;
    loading.SplashObj = splashObj;
    loading.MenuBackScreen = menuBack;

    // ---- Connection error, quit dialog, connecting indicator ---------------------------
    GameObject* errPanel = nullptr;
    GameObject* errorUi = b.Dialog("ErrorMsgUi", nullptr, 600, 320, "Connection Error", &errPanel);
    auto& errTxt = b.LabelNode(
        "ErrorMsgTxt", errPanel, 30, 80, 540, 110,
        "The game server could not be reached. Check your connection and try again.", 24);
    errTxt.wrap = true;
    GameObject* errBtn = b.Button("ConnectionErrorBtn", errPanel, 200, 220, 200, 72,
                                  art::kButtonGreen, "OK", 30, [] {});

    GameObject* quitPanel = nullptr;
    GameObject* quitObj = b.Dialog("QuitObj", nullptr, 560, 280, "Quit", &quitPanel);
    b.LabelNode("QuitTxt", quitPanel, 20, 80, 520, 60, "Do you want to quit the game?", 26);
    GameObject* yesBtn =
        b.Button("YesQuitBtn", quitPanel, 70, 180, 190, 70, art::kButtonRed, "Yes", 30, [] {});
    GameObject* noBtn =
        b.Button("NoQuitBtn", quitPanel, 300, 180, 190, 70, art::kButtonGreen, "No", 30, [] {});

    GameObject* connecting = b.Pic("GameLodingObj", nullptr, 560, 660, 320, 50, art::kPanelDark);
    UiBuilder::Spinner(b.Pic("GameLodingRing", connecting, 10, 7, 36, 36, art::kRing, kGold));
    auto& connectingTxt = b.LabelNode("GameLodingTxt", connecting, 54, 0, 256, 50, "Connecting", 22,
                                      kWhite, Text::Align::Left);
    auto& connectingDots = connecting->AddComponent<loadingAnimation>();
    connectingDots.Loading_text = "Connecting";
    connectingDots.text = &connectingTxt;
    UiBuilder::MenuPanelAnim(connecting, AnimEffect::FadeIn, AnimEffect::FadeOut);

    // ---- Connection object -------------------------------------------------------------
    GameObject* maneger = b.Node("maneger", nullptr, 0, 0, 0, 0);
    auto& net = UiBuilder::Deferred<NetworkManeger>(maneger);
    maneger->AddComponent<CheckRoomInfo>();
    net.ErrorMsgUi = errorUi;
    net.MainMenuCon = mainMenuObj;
    net.MenuObj = menuObj;
    net.SplashScreenObj = splashHolder;
    net.PlayasObj = playas;
    net.QuitObj = quitObj;
    net.LodingObj = table.lodingObj;
    net.gamePlayObj = table.gamePlayObj;
    net.anim_script = table.animAll;
    net.GameLodingObj = connecting;
    net.SettingObj = settingObj;
    net.WLObj = wonMsg;
    net.EnoughcashErr = chipsErrObj;
    net.SelectCharacter = selectCharView;
    net.Model3D = characterBack;
    net.Pinfo_Script = privateObj;

    auto bind = [](GameObject* button, std::function<void()> fn) {
        auto* b1 = button->GetComponent<engine::Button>();
        b1->RemoveAllListeners();
        b1->AddListener(std::move(fn));
    };
    bind(playas->FindChild("GuestBtn"), [&net] { net.ClickGuest(); });
    GameObject* fbBtn = playas->FindChild("FbLoginBtn");
    bind(fbBtn, [&net] { net.FbBtn(); });
    // No social login object in this build: the button shows disabled rather than doing nothing.
    fbBtn->GetComponent<engine::Button>()->interactable = net.FbloginObj != nullptr;
    bind(errBtn, [&net] { net.ConnectionErrorMsg(); });
    bind(yesBtn, [&net] { net.YesQuit(); });
    bind(noBtn, [&net] { net.NoQuit(); });

    // ---- The menu's references -------------------------------------------------------------
    menu.ManagerObj = maneger;
    menu.PrivateObj = privateObj;
    menu.LevelrSilder = &levelBar;
    menu.LevelNoObj = &levelNo;
    menu.MenuObj = menuObj;
    menu.WonMsgObj = wonMsg;
    menu.LodingObj = lodingObj;
    menu.MenuChipObj = &chipsTxt;
    menu.PlayNowOff = covers[0];
    menu.JokerOff = covers[1];
    menu.MuflisOff = covers[2];
    menu.HukamOff = covers[3];
    menu.PrivateOff = privateOff;
    menu.OfflineTextObj = offlineText;
    menu.PlayerObj = playerObj;
    menu.ChipsSound = {art::kSoundChips};
    menu.audio = &chipsAudio;
    menu.LoginPopup = loginPopup;
    menu.ViewModeTxt = &viewModeTxt;
    menu.CharacterBack = characterBack;
    menu.SelectCharView = selectCharView;
    menu.CharacterText = characterText;
    menu.Btn2DAnimation = btn2d;
    menu.Btn3DAnimation = btn3d;
    menu.PlayerNameTxt = &nameTxt;

    store.storeObj = storeObj;
    store.SettingObj = settingObj;
    store.SoundOnObj = soundOn;
    store.SoundOffObj = soundOff;
    store.MenuObj = menuObj;

    // The menu stays hidden until the connection object shows it; the splash starts now.
    splashHolder->SetActive(true);
    LinkOnlineTable(table, maneger, connecting);
    maneger->SetActive(true);
}

}  // namespace tp
