// The dialogs over the main menu: the store's grants, the settings, the won/lost message, the
// log-in request, and the private table panel (the 3D character choice: OnlineMenuCharacters.cpp);
// and the controller's own covers, the offline loading screen and the chips message.
#include <string>

#include "levels/PrivateRoomInfo.h"
#include "levels/chashError.h"
#include "menus/Info3d.h"
#include "menus/MainMenuScript.h"
#include "menus/SoundP.h"
#include "menus/Store.h"
#include "menus/loadingAnimation.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Slider.h"
#include "scenes/OnlineMenuParts.h"

namespace tp::online_menu {

// Fills the store dialog with eight buttons in two rows of four, each bound to its own
// MainMenuScript method. The press handlers hold references to the menu and store components
// themselves, not to this function's locals, so they still work after the builder returns, for as
// long as those components live.
void BuildStoreDialog(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    Store& store = p.store;
    // The eight grants.
    GameObject* storePanel = nullptr;
    store.storeObj = b.Dialog("storeObj", p.menuObj, 840, 560, "Store", &storePanel);
    // These amounts only feed the labels; what a press really grants is decided inside the
    // matching Coin method. A changed grant therefore has to be changed in both places. The
    // entries pair with coinOps by index, so the order matters too.
    const int grants[] = {500000,   1500000,  5000000,   15000000,
                          30000000, 80000000, 160000000, 320000000};
    void (MainMenuScript::*coinOps[])() = {&MainMenuScript::Coin1, &MainMenuScript::Coin2,
                                           &MainMenuScript::Coin3, &MainMenuScript::Coin4,
                                           &MainMenuScript::Coin5, &MainMenuScript::Coin6,
                                           &MainMenuScript::Coin7, &MainMenuScript::Coin8};
    for (int i = 0; i < 8; ++i) {
        // Column from the remainder, row from the integer quotient. For i = 5 that is column 1,
        // row 1, so x = 230 and y = 305. The last column ends at 630 + 180 = 810, which leaves the
        // same 30 on the right of the 840 wide panel as on the left.
        const float x = 30.0f + static_cast<float>(i % 4) * 200.0f;
        const float y = 90.0f + static_cast<float>(i / 4) * 215.0f;
        // A copy for this pass of the loop, captured by value below; capturing coinOps by
        // reference would leave the handler pointing at an array that is gone once the builder
        // returns.
        auto op = coinOps[i];
        const std::string name = "Coin" + std::to_string(i + 1);
        // The button's own caption stays empty because the icon and the two labels are added as
        // its children, placed relative to the cell.
        GameObject* cell = b.Button(name, storePanel, x, y, 180, 195, art::kPanelDark, "", 18,
                                    [&menu, op] { (menu.*op)(); });
        // Pack pictures are numbered from 1 like the Coin names, hence i + 1.
        b.Pic(name + "Icon", cell, 45, 12, 90, 90, art::StorePack(i + 1));
        b.LabelNode(name + "Amount", cell, 0, 104, 180, 40,
                    ChipsGainText(static_cast<float>(grants[i])), 28, kGold, Text::Align::Center,
                    true);
        b.LabelNode(name + "Free", cell, 0, 146, 180, 32, "Free", 20, kWhite);
    }
    b.Button("CloseStoreBtn", storePanel, 840 - 64, 12, 52, 52, art::kIconClose, "", 18,
             [&store] { store.CloseStore(); });
}

void BuildSettingsDialog(MenuParts& p) {
    UiBuilder& b = p.b;
    Store& store = p.store;
    // The sound switch: the toggle shows one face at a time.
    GameObject* settingsPanel = nullptr;
    store.SettingObj = b.Dialog("SettingObj", p.menuObj, 560, 420, "Settings", &settingsPanel);
    b.LabelNode("SoundCaption", settingsPanel, 60, 100, 250, 96, "Sound", 30, kWhite,
                Text::Align::Left, true);
    // Both faces take the same rectangle, 330, 104, 170 by 88, so the switch stays in place when
    // one replaces the other. A change to one face's position or size belongs in the other as
    // well.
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
    // The menu starts with the On face showing. Without this, both faces would be active on the
    // same spot, with two buttons competing for the tap.
    soundOff->SetActive(false);
    store.SoundOnObj = soundOn;
    store.SoundOffObj = soundOff;
    // The store's pages, in the system browser.
    b.Button("MoreGamesBtn", settingsPanel, 60, 224, 210, 76, art::kButtonBlue, "More Games", 26,
             [&store] { store.MoreGames(); });
    b.Button("RateBtn", settingsPanel, 290, 224, 210, 76, art::kButtonGold, "Rate Us", 26,
             [&store] { store.Rate(); });
    b.LabelNode("SettingVersion", settingsPanel, 0, 330, 560, 40, "Teen Patti 0.1", 20,
                ui::kSoftGrey);
    b.Button("CloseSettingBtn", settingsPanel, 560 - 64, 12, 52, 52, art::kIconClose, "", 18,
             [&store] { store.OffSetting(); });
}

void BuildWonMessage(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    // Its first child's first child is the text.
    GameObject* wonPanel = nullptr;
    GameObject* wonMsg = b.Dialog("WonMsgObj", p.menuObj, 520, 280, "", &wonPanel);
    GameObject* wonHolder = wonMsg->child(0);
    // No field keeps this label, as it is found by its position under the holder. Keep it ahead of
    // the note and the button, or that lookup lands on another object.
    b.LabelNode("WonMsgTxt", wonHolder, 20, 60, 480, 80, "", 34, kGold, Text::Align::Center, true);
    menu.WonNoteTxt = &b.LabelNode("WonMsgNote", wonHolder, 20, 136, 480, 34, "", 22, kWhite);
    b.Button("OffWonMsgBtn", wonHolder, 160, 180, 200, 70, art::kButtonGreen, "OK", 28,
             [&menu] { menu.OffWonMsg(); });
    // The source is added first because SoundP is given its address; both sit on the dialog object
    // itself, not on its inner panel.
    auto& wonSound = wonMsg->AddComponent<engine::AudioSource>();
    wonSound.clip = {art::kSoundWin};
    wonMsg->AddComponent<SoundP>().audio = &wonSound;
    menu.WonMsgObj = wonMsg;
}

void BuildLoginPopup(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    // Asked for before invite and share.
    GameObject* loginPanel = nullptr;
    menu.LoginPopup = b.Dialog("LoginPopup", p.menuObj, 560, 280, "Log in first", &loginPanel);
    auto& loginTxt = b.LabelNode("LoginPopupTxt", loginPanel, 30, 80, 500, 80,
                                 "Log in with Facebook to invite and share with your friends.", 24);
    loginTxt.wrap = true;
    b.Button("PopUpCancleBtn", loginPanel, 180, 190, 200, 66, art::kButtonGreen, "OK", 28,
             [&menu] { menu.PopUpCancle(); });
}

namespace {

// The private panel's amount rows (boot, pot limit, chaal limit) below its slider.
void BuildPrivateRows(UiBuilder& b, GameObject* panel, PrivateRoomInfo& info) {
    // Each row carries a pointer to the PrivateRoomInfo field that receives its value label, so
    // one loop can fill three different fields.
    struct Row {
        const char* caption;
        const char* name;
        float y;
        engine::Ref<Text> PrivateRoomInfo::*text;
    };
    // Field names and captions do not line up: the Pot Limit row fills chaalLimitText and the
    // Chaal Limit row fills bootdoubleText. Go by this table when working on those fields.
    const Row rows[] = {{"Boot", "BootamtText", 262, &PrivateRoomInfo::BootamtText},
                        {"Pot Limit", "chaalLimitText", 312, &PrivateRoomInfo::chaalLimitText},
                        {"Chaal Limit", "bootdoubleText", 362, &PrivateRoomInfo::bootdoubleText}};
    for (const Row& row : rows) {
        b.LabelNode(std::string(row.name) + "Caption", panel, 60, row.y, 300, 44, row.caption, 24,
                    kWhite, Text::Align::Left);
        // Reads as info.*(row.text), so the second row assigns info.chaalLimitText. The value
        // starts empty, and only the caption beside it is fixed here.
        info.*row.text = &b.LabelNode(row.name, panel, 360, row.y, 340, 44, "", 26, kGold,
                                      Text::Align::Right, true);
    }
}

}  // namespace

// Adds the PrivateRoomInfo component first, since the button and slider handlers capture it, then
// builds the controls and hands them to its fields at the end. The whole tree is switched off
// last.
void BuildPrivateTablePanel(MenuParts& p) {
    UiBuilder& b = p.b;
    // Drawn over PrivateRoomInfo (tag "PObj").
    GameObject* privateObj = b.Node("PrivateObj", p.menuObj, 0, 0, 1280, 720);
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
    // Set silently and before the listener is attached, so building the slider does not run
    // setSiderValue while the component's fields are still unfilled.
    slider.SetValueWithoutNotify(1);
    // The new value is dropped here because setSiderValue takes no argument; the component gets
    // the slider itself through sliderObj below.
    slider.AddListener([&privateInfo](float) { privateInfo.setSiderValue(); });
    BuildPrivateRows(b, privatePanel, privateInfo);
    // Despite its name this is a line of warning text, not a button, and it starts hidden. The
    // button that creates the table is StartPrivateTableBtn.
    GameObject* lowBalance = b.Node("StartPrivateBtn", privatePanel, 60, 412, 640, 36);
    b.Label(lowBalance, "Low balance: only the smallest boot is open", 20, kSoftRed);
    lowBalance->SetActive(false);
    b.Button("StartPrivateTableBtn", privatePanel, 120, 462, 250, 74, art::kButtonGreen, "Create",
             30, [&privateInfo] { privateInfo.StartPrivateTable(); });
    b.Button("CancelPrivateBtn", privatePanel, 390, 462, 250, 74, art::kButtonRed, "Cancel", 30,
             [&privateInfo] { privateInfo.CancelPrivate(); });
    privateInfo.MainMenuObj = p.mainMenuObj;
    privateInfo.PrivteInfoObj = privteInfoObj;
    privateInfo.StartPrivateBtn = lowBalance;
    privateInfo.ModeText = &modeText;
    privateInfo.UserChipsText = &userChips;
    privateInfo.sliderObj = &slider;
    // Switching off the root also hides the dialog below it, and the menu keeps the root in
    // PrivateObj.
    privateObj->SetActive(false);
    p.menu.PrivateObj = privateObj;
}

// Needs the controller to carry its chashError already, as that lookup is used without a null
// check. Info3d is optional, but BuildCharacterChoice has to run earlier for it to receive the
// loading screen; otherwise its LoadingObj stays null.
void BuildMenuCovers(MenuParts& p) {
    UiBuilder& b = p.b;
    // The offline loading screen.
    GameObject* lodingObj =
        b.Cover("LodingObj", p.mainMenuObj, 0, 0, 1280, 720, {0.02f, 0.04f, 0.08f, 0.92f});
    // Centred on the 1280 wide screen: 590 + 50 = 640, the same middle as the label below, 440 +
    // 200.
    GameObject* lodingRing =
        b.Pic("LodingRing", lodingObj, 590, 270, 100, 100, art::kRingSplash, kGold);
    UiBuilder::Spinner(lodingRing);
    auto& lodingDots = b.LabelNode("LodingTxt", lodingObj, 440, 390, 400, 50, "Loading", 30, kWhite,
                                   Text::Align::Center, true);
    auto& lodingAnim = lodingObj->AddComponent<loadingAnimation>();
    // The same word as the label's starting text above; change the two together.
    lodingAnim.Loading_text = "Loading";
    lodingAnim.text = &lodingDots;
    UiBuilder::MenuPanelAnim(lodingObj, AnimEffect::FadeIn, AnimEffect::FadeOut);
    p.menu.LodingObj = lodingObj;
    // Taps on the 3D characters wait while it shows.
    if (auto* info = p.mainMenuObj->GetComponent<Info3d>()) info->LoadingObj = lodingObj;

    // The chips message.
    auto& chipsError = *p.mainMenuObj->GetComponent<chashError>();
    GameObject* chipsErrPanel = nullptr;
    GameObject* chipsErrObj =
        b.Dialog("ChipsErrorObj", p.mainMenuObj, 560, 300, "", &chipsErrPanel);
    auto& chipsErrTxt =
        b.LabelNode("ChipsErrorTxt", chipsErrObj->child(0), 30, 50, 500, 120, "", 26, kWhite);
    // The text is empty for now and its length is not known here, so it may wrap inside the 500 by
    // 120 box.
    chipsErrTxt.wrap = true;
    b.Button("CancelErrBtn", chipsErrObj->child(0), 180, 200, 200, 70, art::kButtonGreen, "OK", 28,
             [&chipsError] { chipsError.CancelErrbtn(); });
    chipsError.ChipsErrorObj = chipsErrObj;
}

}  // namespace tp::online_menu
