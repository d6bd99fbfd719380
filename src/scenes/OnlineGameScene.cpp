#include "scenes/OnlineGameScene.h"

#include <functional>
#include <string>

#include "menus/CheckRoomInfo.h"
#include "menus/Loading.h"
#include "menus/LodaingFade.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuPanel.h"
#include "menus/MenuSound.h"
#include "menus/PrivateRoomInfo.h"
#include "menus/SoundP.h"
#include "menus/Store.h"
#include "menus/chashError.h"
#include "menus/loadingAnimation.h"
#include "online/NetworkManeger.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"
#include "profile/AmountText.h"
#include "scenes/OnlineTableScene.h"

namespace tp {

using engine::AnimClip;
using engine::AnimEffect;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Scene;
using engine::Text;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kSoftRed{1.0f, 0.55f, 0.5f, 1};
constexpr Color kSoft{0.8f, 0.8f, 0.85f, 1};

// Builds the tree on one scene; every helper places an object at (x, y, w, h) in its
// parent's coordinates.
class Builder {
public:
    explicit Builder(Scene& scene) : scene_(scene) {}

    GameObject* Obj(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* obj = scene_.CreateObject(name, parent);
        obj->rect = {x, y, w, h};
        return obj;
    }

    Image& Picture(GameObject* obj, const std::string& sprite, Color color = kWhite) {
        auto& img = obj->AddComponent<Image>();
        img.sprite = {sprite};
        img.color = color;
        return img;
    }

    GameObject* Pic(const std::string& name, GameObject* parent, float x, float y, float w, float h,
                    const std::string& sprite, Color color = kWhite) {
        GameObject* obj = Obj(name, parent, x, y, w, h);
        Picture(obj, sprite, color);
        return obj;
    }

    // A blocking backdrop: taps on it go nowhere.
    GameObject* Cover(const std::string& name, GameObject* parent, float x, float y, float w, float h, Color color) {
        GameObject* obj = Obj(name, parent, x, y, w, h);
        Picture(obj, "", color).raycastTarget = true;
        return obj;
    }

    Text& Label(GameObject* obj, const std::string& text, int size, Color color = kWhite,
                Text::Align align = Text::Align::Center, bool bold = false) {
        auto& t = obj->AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.color = color;
        t.align = align;
        t.bold = bold;
        return t;
    }

    Text& TextObj(const std::string& name, GameObject* parent, float x, float y, float w, float h,
                  const std::string& text, int size, Color color = kWhite, Text::Align align = Text::Align::Center,
                  bool bold = false) {
        return Label(Obj(name, parent, x, y, w, h), text, size, color, align, bold);
    }

    // A skinned button with a centred caption (empty: none) that runs fn when pressed.
    GameObject* Btn(const std::string& name, GameObject* parent, float x, float y, float w, float h,
                    const std::string& skin, const std::string& caption, int size, std::function<void()> fn) {
        GameObject* obj = Pic(name, parent, x, y, w, h, skin);
        auto& button = obj->AddComponent<engine::Button>();
        button.AddListener(std::move(fn));
        if (!caption.empty()) TextObj(name + "Txt", obj, 0, 0, w, h, caption, size, kWhite, Text::Align::Center, true);
        return obj;
    }

    // Shown and hidden through the animator integer "Show" with short clips.
    void Animate(GameObject* obj, AnimEffect in, AnimEffect out, bool startHidden = true) {
        auto& anim = obj->AddComponent<engine::Animator>();
        AnimClip show;
        show.name = "show";
        show.length = 0.2f;
        show.effect = in;
        AnimClip hide;
        hide.name = "hide";
        hide.length = 0.15f;
        hide.effect = out;
        anim.AddState("Show", 1, show);
        anim.AddState("Show", 0, hide);
        auto& panel = obj->AddComponent<MenuPanel>();
        panel.hideSeconds = hide.length;
        if (startHidden) obj->SetActive(false);
    }

    // A dialog: a dimmed full-screen backdrop holding a centred panel with a title.
    GameObject* Dialog(const std::string& name, GameObject* parent, float w, float h, const std::string& title,
                       GameObject** panelOut) {
        GameObject* back = Cover(name, parent, 0, 0, 1280, 720, kDim);
        GameObject* panel = Pic(name + "Panel", back, (1280 - w) / 2, (720 - h) / 2, w, h, art::kPanel);
        if (!title.empty()) TextObj(name + "Title", panel, 0, 16, w, 48, title, 34, kGold, Text::Align::Center, true);
        Animate(back, AnimEffect::FadeIn, AnimEffect::FadeOut);
        if (panelOut) *panelOut = panel;
        return back;
    }

    void Spinner(GameObject* obj) {
        auto& anim = obj->AddComponent<engine::Animator>();
        AnimClip spin;
        spin.name = "spin";
        spin.length = 1.0f;
        spin.loop = true;
        spin.effect = AnimEffect::Spin;
        anim.AddState("Spin", 1, spin);
        anim.SetInteger("Spin", 1);
    }

private:
    Scene& scene_;
};

// Creates the component on an object kept inactive until its fields are set, so Awake
// and Start see the finished scene.
template <class T>
T& Deferred(GameObject* obj) {
    obj->SetActive(false);
    return obj->AddComponent<T>();
}

}  // namespace

void BuildOnlineGameScene(Scene& scene) {
    Builder b(scene);

    // ---- Backdrop ----------------------------------------------------------------------
    GameObject* back = b.Pic("MainScreenBack", nullptr, 0, 0, 1280, 720, art::kFeltSimple);
    GameObject* menuBack = b.Cover("MenuBackScreen", back, 0, 0, 1280, 720, {0.02f, 0.05f, 0.1f, 0.45f});
    menuBack->GetComponent<Image>()->raycastTarget = false;
    menuBack->SetActive(false);

    // ---- Main menu controller and panel ------------------------------------------------
    GameObject* mainMenuObj = b.Obj("MainMenuObj", nullptr, 0, 0, 1280, 720);
    auto& menu = Deferred<MainMenuScript>(mainMenuObj);
    auto& chipsError = mainMenuObj->AddComponent<chashError>();
    auto& chipsAudio = mainMenuObj->AddComponent<engine::AudioSource>();

    GameObject* menuObj = b.Obj("MenuObj", mainMenuObj, 0, 0, 1280, 720);
    auto& music = menuObj->AddComponent<engine::AudioSource>();
    music.clip = {art::kMusicMenu};
    music.loop = true;
    music.volume = 0.5f;
    auto& menuSound = menuObj->AddComponent<MenuSound>();
    menuSound.audio = &music;
    auto& store = Deferred<Store>(menuObj);
    b.Animate(menuObj, AnimEffect::FadeIn, AnimEffect::FadeOut);

    // Top bar: balance (its first child is the chips label), name, level, icons.
    GameObject* chipsBar = b.Pic("ChipsBar", menuObj, 20, 16, 300, 64, art::kPanelDark);
    Text& chipsTxt = b.TextObj("MenuChipTxt", chipsBar, 70, 0, 220, 64, "$ 0", 28, kGold, Text::Align::Left, true);
    b.Pic("CoinIcon", chipsBar, 12, 10, 44, 44, art::kCoin);

    GameObject* playerObj = b.Pic("PlayerObj", menuObj, 340, 16, 300, 64, art::kPanelDark);
    b.Pic("PlayerAvatar", playerObj, 8, 6, 52, 52, art::kAvatarDefault);
    Text& nameTxt = b.TextObj("PlayerNameTxt", playerObj, 70, 0, 222, 64, "", 22, kWhite, Text::Align::Left);

    GameObject* levelBox = b.Pic("LevelBox", menuObj, 660, 16, 320, 64, art::kPanelDark);
    b.TextObj("LevelCaption", levelBox, 12, 0, 80, 64, "Level", 22, kWhite, Text::Align::Left, true);
    b.Pic("LevelBarBack", levelBox, 95, 24, 150, 16, art::kBarBack);
    Image& levelBar = b.Picture(b.Obj("LevelrSilder", levelBox, 95, 24, 150, 16), art::kBarFill);
    levelBar.fillMethod = Image::FillMethod::Horizontal;
    levelBar.fillAmount = 0.0f;
    Text& levelNo = b.TextObj("LevelNoObj", levelBox, 252, 0, 60, 64, "0", 28, kGold, Text::Align::Center, true);

    b.Btn("StoreBtn", menuObj, 1084, 14, 68, 68, art::kIconStore, "", 18, [&store] { store.OnStore(); });
    b.Btn("SettingBtn", menuObj, 1168, 14, 68, 68, art::kIconSettings, "", 18, [&store] { store.OnSetting(); });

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
        b.Btn(modes[i].button, menuObj, x, 220, 270, 160, modes[i].skin, modes[i].caption, 36,
              [&menu, press] { (menu.*press)(); });
    }
    b.Btn("PlayComputerBtn", menuObj, 62, 400, 565, 140, art::kButtonGold, "Play with Computer", 34,
          [&menu] { menu.PlayerWithAi(); });
    b.Btn("PrivateBtn", menuObj, 652, 400, 565, 140, art::kButtonBlue, "Private Table", 34,
          [&menu] { menu.PrivatebtnPress(); });
    for (int i = 0; i < 4; ++i) {
        const float x = 62.0f + static_cast<float>(i) * 295.0f;
        covers[i] = b.Cover(modes[i].cover, menuObj, x, 220, 270, 160, {0.1f, 0.1f, 0.12f, 0.7f});
        b.TextObj(std::string(modes[i].cover) + "Txt", covers[i], 0, 110, 270, 40, "No network", 20, kSoftRed);
        covers[i]->SetActive(false);
    }
    GameObject* privateOff = b.Cover("PrivateOff", menuObj, 652, 400, 565, 140, {0.1f, 0.1f, 0.12f, 0.7f});
    b.TextObj("PrivateOffTxt", privateOff, 0, 96, 565, 40, "No network", 20, kSoftRed);
    privateOff->SetActive(false);

    // Bottom row: view choice, character label, offline notice, invite and share.
    GameObject* viewPanel = b.Pic("ViewPanel", menuObj, 62, 562, 480, 96, art::kPanelDark);
    b.TextObj("ViewCaption", viewPanel, 14, 0, 150, 96, "Table view", 22, kWhite, Text::Align::Left, true);
    GameObject* btn2d = b.Btn("Btn2DAnimation", viewPanel, 170, 16, 90, 64, art::kButtonGreen, "2D", 26,
                              [&menu] { menu.View2d(); });
    GameObject* btn3d = b.Btn("Btn3DAnimation", viewPanel, 275, 16, 90, 64, art::kButtonBlue, "3D", 26,
                              [&menu] { menu.View3d(); });
    for (GameObject* vb : {btn2d, btn3d}) {
        auto& anim = vb->AddComponent<engine::Animator>();
        AnimClip pulse;
        pulse.name = "pulse";
        pulse.length = 1.2f;
        pulse.loop = true;
        pulse.effect = AnimEffect::Pulse;
        anim.AddState(MainMenuScript::kViewButtonParam, 1, pulse);
    }
    Text& viewModeTxt = b.TextObj("ViewModeTxt", viewPanel, 375, 0, 95, 96, "2D", 32, kGold, Text::Align::Center, true);
    GameObject* characterText = b.Obj("CharacterText", menuObj, 62, 664, 480, 40);
    b.Label(b.Obj("CharacterName", characterText, 200, 0, 280, 40), "Male", 22, kGold, Text::Align::Left, true);
    b.Label(characterText, "Character:", 22, kWhite, Text::Align::Left);
    characterText->SetActive(false);

    GameObject* offlineText = b.Obj("OfflineTextObj", menuObj, 560, 585, 320, 60);
    b.Label(offlineText, "Offline mode", 26, kSoftRed, Text::Align::Center, true);
    offlineText->SetActive(false);

    b.Btn("InviteBtn", menuObj, 900, 578, 150, 72, art::kButtonGreen, "Invite", 26, [&menu] { menu.InviteBtn(); });
    b.Btn("ShareBtn", menuObj, 1067, 578, 150, 72, art::kButtonBlue, "Share", 26, [&menu] { menu.ShareFbBtn(); });

    // Store: the eight grants.
    GameObject* storePanel = nullptr;
    GameObject* storeObj = b.Dialog("storeObj", menuObj, 840, 560, "Store", &storePanel);
    const int grants[] = {500000, 1500000, 5000000, 15000000, 30000000, 80000000, 160000000, 320000000};
    void (MainMenuScript::*coinOps[])() = {&MainMenuScript::Coin1, &MainMenuScript::Coin2, &MainMenuScript::Coin3,
                                           &MainMenuScript::Coin4, &MainMenuScript::Coin5, &MainMenuScript::Coin6,
                                           &MainMenuScript::Coin7, &MainMenuScript::Coin8};
    for (int i = 0; i < 8; ++i) {
        const float x = 30.0f + static_cast<float>(i % 4) * 200.0f;
        const float y = 90.0f + static_cast<float>(i / 4) * 215.0f;
        auto op = coinOps[i];
        const std::string name = "Coin" + std::to_string(i + 1);
        GameObject* cell = b.Btn(name, storePanel, x, y, 180, 195, art::kPanelDark, "", 18, [&menu, op] { (menu.*op)(); });
        b.Pic(name + "Icon", cell, 55, 22, 70, 70, art::kChipStack);
        b.TextObj(name + "Amount", cell, 0, 104, 180, 40, "+ " + AmountText(static_cast<float>(grants[i])), 28, kGold,
                  Text::Align::Center, true);
        b.TextObj(name + "Free", cell, 0, 146, 180, 32, "Free", 20, kWhite);
    }
    b.Btn("CloseStoreBtn", storePanel, 840 - 64, 12, 52, 52, art::kIconClose, "", 18, [&store] { store.CloseStore(); });

    // Settings: the sound switch (the toggle shows one face at a time).
    GameObject* settingsPanel = nullptr;
    GameObject* settingObj = b.Dialog("SettingObj", menuObj, 560, 330, "Settings", &settingsPanel);
    b.TextObj("SoundCaption", settingsPanel, 60, 100, 250, 96, "Sound", 30, kWhite, Text::Align::Left, true);
    GameObject* soundOn = b.Btn("SoundOnObj", settingsPanel, 330, 104, 170, 88, art::kButtonGreen, "", 18,
                                [&store] { store.SoundOnbtn(); });
    b.Pic("SoundOnIcon", soundOn, 14, 14, 60, 60, art::kIconSoundOn);
    b.TextObj("SoundOnLabel", soundOn, 80, 0, 80, 88, "On", 28, kWhite, Text::Align::Center, true);
    GameObject* soundOff = b.Btn("SoundOffObj", settingsPanel, 330, 104, 170, 88, art::kButtonGrey, "", 18,
                                 [&store] { store.SoundOffbtn(); });
    b.Pic("SoundOffIcon", soundOff, 14, 14, 60, 60, art::kIconSoundOff);
    b.TextObj("SoundOffLabel", soundOff, 80, 0, 80, 88, "Off", 28, kWhite, Text::Align::Center, true);
    soundOff->SetActive(false);
    b.TextObj("SettingVersion", settingsPanel, 0, 240, 560, 40, "Teen Patti 0.1", 20, kSoft);
    b.Btn("CloseSettingBtn", settingsPanel, 560 - 64, 12, 52, 52, art::kIconClose, "", 18, [&store] { store.OffSetting(); });

    // Won/lost message: its first child's first child is the text.
    GameObject* wonPanel = nullptr;
    GameObject* wonMsg = b.Dialog("WonMsgObj", menuObj, 520, 280, "", &wonPanel);
    GameObject* wonHolder = wonMsg->child(0);
    b.TextObj("WonMsgTxt", wonHolder, 20, 60, 480, 80, "", 34, kGold, Text::Align::Center, true);
    b.Btn("OffWonMsgBtn", wonHolder, 160, 180, 200, 70, art::kButtonGreen, "OK", 28, [&menu] { menu.OffWonMsg(); });
    auto& wonSound = wonMsg->AddComponent<engine::AudioSource>();
    wonSound.clip = {art::kSoundWin};
    wonMsg->AddComponent<SoundP>().audio = &wonSound;

    // Login popup for invite and share.
    GameObject* loginPanel = nullptr;
    GameObject* loginPopup = b.Dialog("LoginPopup", menuObj, 560, 280, "Log in first", &loginPanel);
    auto& loginTxt = b.TextObj("LoginPopupTxt", loginPanel, 30, 80, 500, 80,
                               "Log in with Facebook to invite and share with your friends.", 24);
    loginTxt.wrap = true;
    b.Btn("PopUpCancleBtn", loginPanel, 180, 190, 200, 66, art::kButtonGreen, "OK", 28, [&menu] { menu.PopUpCancle(); });

    // Private table panel, drawn over PrivateRoomInfo (tag "PObj").
    GameObject* privateObj = b.Obj("PrivateObj", menuObj, 0, 0, 1280, 720);
    privateObj->SetTag("PObj");
    auto& privateInfo = privateObj->AddComponent<PrivateRoomInfo>();
    GameObject* privatePanel = nullptr;
    GameObject* privteInfoObj = b.Dialog("PrivteInfoObj", privateObj, 760, 560, "Private Table", &privatePanel);
    b.Btn("ModeDownBtn", privatePanel, 170, 80, 60, 60, art::kIconMinus, "", 18, [&privateInfo] { privateInfo.ModeDown(); });
    Text& modeText = b.TextObj("ModeText", privatePanel, 240, 80, 280, 60, "Teen Patti", 30, kWhite, Text::Align::Center, true);
    b.Btn("ModeUpBtn", privatePanel, 530, 80, 60, 60, art::kIconPlus, "", 18, [&privateInfo] { privateInfo.ModeUp(); });
    b.TextObj("UserChipsCaption", privatePanel, 60, 150, 300, 40, "Your chips", 22, kWhite, Text::Align::Left);
    Text& userChips = b.TextObj("UserChipsText", privatePanel, 360, 150, 340, 40, "", 24, kGold, Text::Align::Right, true);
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
    const Row rows[] = {{"Boot", "BootamtText", 262}, {"Pot Limit", "chaalLimitText", 312}, {"Chaal Limit", "bootdoubleText", 362}};
    for (int i = 0; i < 3; ++i) {
        b.TextObj(std::string(rows[i].name) + "Caption", privatePanel, 60, rows[i].y, 300, 44, rows[i].caption, 24,
                  kWhite, Text::Align::Left);
        rowTexts[i] = &b.TextObj(rows[i].name, privatePanel, 360, rows[i].y, 340, 44, "", 26, kGold, Text::Align::Right, true);
    }
    GameObject* lowBalance = b.Obj("StartPrivateBtn", privatePanel, 60, 412, 640, 36);
    b.Label(lowBalance, "Low balance: only the smallest boot is open", 20, kSoftRed);
    lowBalance->SetActive(false);
    b.Btn("StartPrivateTableBtn", privatePanel, 120, 462, 250, 74, art::kButtonGreen, "Create", 30,
          [&privateInfo] { privateInfo.StartPrivateTable(); });
    b.Btn("CancelPrivateBtn", privatePanel, 390, 462, 250, 74, art::kButtonRed, "Cancel", 30,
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
    GameObject* characterBack = b.Cover("CharacterBack", menuObj, 0, 0, 1280, 720, kDim);
    b.Animate(characterBack, AnimEffect::FadeIn, AnimEffect::FadeOut);
    GameObject* selectCharView = b.Pic("SelectCharView", menuObj, 390, 170, 500, 380, art::kPanel);
    b.TextObj("SelectCharTitle", selectCharView, 0, 20, 500, 50, "3D Character", 32, kGold, Text::Align::Center, true);
    b.Pic("SelectCharMale", selectCharView, 90, 100, 140, 140, art::Avatar(0));
    b.Pic("SelectCharFemale", selectCharView, 270, 100, 140, 140, art::Avatar(1));
    b.Btn("OffCharSelectionBtn", selectCharView, 150, 280, 200, 70, art::kButtonGreen, "OK", 28,
          [&menu] { menu.OffCharSelection(); });
    b.Animate(selectCharView, AnimEffect::ScaleIn, AnimEffect::ScaleOut);

    // Covers of the controller: the offline loading screen and the chips message.
    GameObject* lodingObj = b.Cover("LodingObj", mainMenuObj, 0, 0, 1280, 720, {0.02f, 0.04f, 0.08f, 0.92f});
    GameObject* lodingRing = b.Pic("LodingRing", lodingObj, 590, 270, 100, 100, art::kRingSplash, kGold);
    b.Spinner(lodingRing);
    auto& lodingDots = b.TextObj("LodingTxt", lodingObj, 440, 390, 400, 50, "Loading", 30, kWhite, Text::Align::Center, true);
    auto& lodingAnim = lodingObj->AddComponent<loadingAnimation>();
    lodingAnim.Loading_text = "Loading";
    lodingAnim.text = &lodingDots;
    b.Animate(lodingObj, AnimEffect::FadeIn, AnimEffect::FadeOut);

    GameObject* chipsErrPanel = nullptr;
    GameObject* chipsErrObj = b.Dialog("ChipsErrorObj", mainMenuObj, 560, 300, "", &chipsErrPanel);
    auto& chipsErrTxt = b.TextObj("ChipsErrorTxt", chipsErrObj->child(0), 30, 50, 500, 120, "", 26, kWhite);
    chipsErrTxt.wrap = true;
    b.Btn("CancelErrBtn", chipsErrObj->child(0), 180, 200, 200, 70, art::kButtonGreen, "OK", 28,
          [&chipsError] { chipsError.CancelErrbtn(); });
    chipsError.ChipsErrorObj = chipsErrObj;
    chipsAudio.clip = {art::kSoundChips};

    // ---- The online table, below the entry choice, splash and dialogs ----------------
    const OnlineTableObjects table = BuildOnlineTable(scene);

    // ---- Entry choice ------------------------------------------------------------------
    GameObject* playas = b.Cover("PlayasObj", nullptr, 0, 0, 1280, 720, {0.02f, 0.05f, 0.1f, 0.55f});
    b.Pic("PlayasLogo", playas, 440, 110, 400, 160, art::kLogo);
    b.Btn("GuestBtn", playas, 440, 360, 400, 96, art::kButtonGreen, "Play as Guest", 34, [] {});
    b.Btn("FbLoginBtn", playas, 440, 480, 400, 96, art::kButtonBlue, "Login with Facebook", 30, [] {});
    b.Animate(playas, AnimEffect::FadeIn, AnimEffect::FadeOut);

    // ---- Splash ------------------------------------------------------------------------
    GameObject* splashHolder = b.Obj("SplashScreenObj", nullptr, 0, 0, 1280, 720);
    auto& loading = Deferred<Loading>(splashHolder);
    GameObject* splashObj = b.Cover("SplashObj", splashHolder, 0, 0, 1280, 720, {0.03f, 0.07f, 0.14f, 1});
    b.Pic("SplashLogo", splashObj, 440, 130, 400, 160, art::kLogo);
    Image& ring = b.Picture(b.Obj("circularSilder", splashObj, 590, 360, 100, 100), art::kRingSplash, kGold);
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillAmount = 0.0f;
    auto& dotsText = b.TextObj("LoadingDots", splashObj, 440, 480, 400, 50, "Loading", 30, kWhite, Text::Align::Center, true);
    auto& dots = splashObj->AddComponent<loadingAnimation>();
    dots.Loading_text = "Loading";
    dots.text = &dotsText;
    GameObject* fadeStart = b.Obj("FadeStartMarker", splashObj, 400, 580, 0, 0);
    GameObject* fadeEnd = b.Obj("FadeEndMarker", splashObj, 820, 580, 0, 0);
    GameObject* fadePosi = b.Obj("FadeStartPosi", splashObj, 400, 580, 0, 0);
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
    b.Animate(splashObj, AnimEffect::FadeIn, AnimEffect::FadeOut, /*startHidden=*/false);
    loading.MainScreenBack = back->GetComponent<Image>();
    loading.BackImg = {engine::Sprite{art::kFeltHukam}, engine::Sprite{art::kFeltSimple}};
    loading.circularSilder = &ring;
    loading.SplashObj = splashObj;
    loading.MenuBackScreen = menuBack;

    // ---- Connection error, quit dialog, connecting indicator ---------------------------
    GameObject* errPanel = nullptr;
    GameObject* errorUi = b.Dialog("ErrorMsgUi", nullptr, 600, 320, "Connection Error", &errPanel);
    auto& errTxt = b.TextObj("ErrorMsgTxt", errPanel, 30, 80, 540, 110,
                             "The game server could not be reached. Check your connection and try again.", 24);
    errTxt.wrap = true;
    GameObject* errBtn = b.Btn("ConnectionErrorBtn", errPanel, 200, 220, 200, 72, art::kButtonGreen, "OK", 30, [] {});

    GameObject* quitPanel = nullptr;
    GameObject* quitObj = b.Dialog("QuitObj", nullptr, 560, 280, "Quit", &quitPanel);
    b.TextObj("QuitTxt", quitPanel, 20, 80, 520, 60, "Do you want to quit the game?", 26);
    GameObject* yesBtn = b.Btn("YesQuitBtn", quitPanel, 70, 180, 190, 70, art::kButtonRed, "Yes", 30, [] {});
    GameObject* noBtn = b.Btn("NoQuitBtn", quitPanel, 300, 180, 190, 70, art::kButtonGreen, "No", 30, [] {});

    GameObject* connecting = b.Pic("GameLodingObj", nullptr, 560, 660, 320, 50, art::kPanelDark);
    b.Spinner(b.Pic("GameLodingRing", connecting, 10, 7, 36, 36, art::kRing, kGold));
    auto& connectingTxt = b.TextObj("GameLodingTxt", connecting, 54, 0, 256, 50, "Connecting", 22, kWhite, Text::Align::Left);
    auto& connectingDots = connecting->AddComponent<loadingAnimation>();
    connectingDots.Loading_text = "Connecting";
    connectingDots.text = &connectingTxt;
    b.Animate(connecting, AnimEffect::FadeIn, AnimEffect::FadeOut);

    // ---- Connection object -------------------------------------------------------------
    GameObject* maneger = b.Obj("maneger", nullptr, 0, 0, 0, 0);
    auto& net = Deferred<NetworkManeger>(maneger);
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
