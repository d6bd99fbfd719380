#include "scenes/OnlineGameScene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "levels/CheckRoomInfo.h"
#include "levels/chashError.h"
#include "menus/FriendListView.h"
#include "menus/Loading.h"
#include "menus/LodaingFade.h"
#include "menus/MainMenuScript.h"
#include "menus/ProfilePanel.h"
#include "menus/SoundP.h"
#include "menus/Store.h"
#include "menus/loadingAnimation.h"
#include "menus/sdate.h"
#include "online/NetworkManeger.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "scenes/AdsObject.h"
#include "scenes/OnlineMenuParts.h"
#include "scenes/OnlineTableScene.h"
#include "services/fbWalaKaam.h"
#include "services/gp_pics.h"
#include "table_view/AnimScript.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"

namespace tp {

using engine::Scene;
using namespace online_menu;

namespace {

// The felt behind the menu and the menu's tint over it.
struct Backdrop {
    GameObject* back;
    GameObject* menuBack;
};

Backdrop BuildBackdrop(UiBuilder& b) {
    GameObject* back = b.Pic("MainScreenBack", nullptr, 0, 0, 1280, 720, art::kFeltSimple);
    GameObject* menuBack =
        b.Cover("MenuBackScreen", back, 0, 0, 1280, 720, {0.02f, 0.05f, 0.1f, 0.45f});
    menuBack->GetComponent<Image>()->raycastTarget = false;
    menuBack->SetActive(false);
    return {back, menuBack};
}

// The entry choice: guest or social log-in. The connection object binds its buttons.
GameObject* BuildEntryChoice(UiBuilder& b) {
    GameObject* playas =
        b.Cover("PlayasObj", nullptr, 0, 0, 1280, 720, {0.02f, 0.05f, 0.1f, 0.55f});
    b.Pic("PlayasLogo", playas, 440, 110, 400, 160, art::kLogo);
    b.Button("GuestBtn", playas, 440, 360, 400, 96, art::kButtonGreen, "Play as Guest", 34, [] {});
    b.Button("FbLoginBtn", playas, 440, 480, 400, 96, art::kButtonBlue, "Login with Facebook", 30,
             [] {});
    UiBuilder::MenuPanelAnim(playas, AnimEffect::FadeIn, AnimEffect::FadeOut);
    return playas;
}

// The chip that flies across the splash while it fades, from one marker to the other.
void BuildSplashChip(UiBuilder& b, GameObject* splashObj) {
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
}

// The splash with its loading ring and dots, under the Loading component; answers its holder.
GameObject* BuildSplash(UiBuilder& b, const Backdrop& backdrop) {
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
    BuildSplashChip(b, splashObj);
    auto& splashSound = splashObj->AddComponent<engine::AudioSource>();
    splashSound.clip = {art::kSoundCard};
    splashObj->AddComponent<SoundP>().audio = &splashSound;
    UiBuilder::MenuPanelAnim(splashObj, AnimEffect::FadeIn, AnimEffect::FadeOut,
                             /*startHidden=*/false);
    loading.MainScreenBack = backdrop.back->GetComponent<Image>();
    loading.BackImg = {engine::Sprite{art::kFeltHukam}, engine::Sprite{art::kFeltSimple}};
    loading.circularSilder = &ring;
    loading.SplashObj = splashObj;
    loading.MenuBackScreen = backdrop.menuBack;
    return splashHolder;
}

// The connection's own dialogs; their buttons are bound by the connection object.
struct ConnectionDialogs {
    GameObject* errorUi;
    GameObject* errBtn;
    GameObject* quitObj;
    GameObject* yesBtn;
    GameObject* noBtn;
    GameObject* connecting;  // the connecting indicator
};

ConnectionDialogs BuildConnectionDialogs(UiBuilder& b) {
    ConnectionDialogs d{};
    GameObject* errPanel = nullptr;
    d.errorUi = b.Dialog("ErrorMsgUi", nullptr, 600, 320, "Connection Error", &errPanel);
    auto& errTxt = b.LabelNode(
        "ErrorMsgTxt", errPanel, 30, 80, 540, 110,
        "The game server could not be reached. Check your connection and try again.", 24);
    errTxt.wrap = true;
    d.errBtn = b.Button("ConnectionErrorBtn", errPanel, 200, 220, 200, 72, art::kButtonGreen, "OK",
                        30, [] {});

    GameObject* quitPanel = nullptr;
    d.quitObj = b.Dialog("QuitObj", nullptr, 560, 280, "Quit", &quitPanel);
    b.LabelNode("QuitTxt", quitPanel, 20, 80, 520, 60, "Do you want to quit the game?", 26);
    d.yesBtn =
        b.Button("YesQuitBtn", quitPanel, 70, 180, 190, 70, art::kButtonRed, "Yes", 30, [] {});
    d.noBtn =
        b.Button("NoQuitBtn", quitPanel, 300, 180, 190, 70, art::kButtonGreen, "No", 30, [] {});

    d.connecting = b.Pic("GameLodingObj", nullptr, 560, 660, 320, 50, art::kPanelDark);
    UiBuilder::Spinner(b.Pic("GameLodingRing", d.connecting, 10, 7, 36, 36, art::kRing, kGold));
    auto& connectingTxt = b.LabelNode("GameLodingTxt", d.connecting, 54, 0, 256, 50, "Connecting",
                                      22, kWhite, Text::Align::Left);
    auto& connectingDots = d.connecting->AddComponent<loadingAnimation>();
    connectingDots.Loading_text = "Connecting";
    connectingDots.text = &connectingTxt;
    UiBuilder::MenuPanelAnim(d.connecting, AnimEffect::FadeIn, AnimEffect::FadeOut);
    return d;
}

// The table information shown on joining a room: boot, chaal limit and pot limit (the texts at
// child positions 1, 4 and 7 of its first child) and why the table has that level. A strip
// between the two upper seats that takes no taps and goes by itself.
void BuildOnlineTableInfo(UiBuilder& b, GameObject* screen, CheckRoomInfo& info) {
    constexpr float kW = 520, kColumn = kW / 3;
    GameObject* strip = b.Pic("OnlineTableInfo", screen, 380, 118, kW, 104, art::kPanelDark);
    GameObject* row = b.Node("OnlineTableInfoRow", strip, 0, 0, kW, 56);
    const char* captions[3] = {"Boot", "Chaal Limit", "Pot Limit"};
    for (int c = 0; c < 3; ++c) {
        const float x = kColumn * static_cast<float>(c);
        const std::string n = std::to_string(c);
        b.LabelNode("OnlineInfoName" + n, row, x, 6, kColumn, 20, captions[c], 15, ui::kSoftGrey);
        b.LabelNode("OnlineInfoValue" + n, row, x, 24, kColumn, 28, "", 21, kGold,
                    Text::Align::Center, true);
        if (c < 2)  // 2 and 5: the lines between the columns
            b.Pic("OnlineInfoLine" + n, row, x + kColumn - 1, 10, 2, 40, "", Color{1, 1, 1, 0.2f});
    }
    Text& note = b.LabelNode("OnlineTableLevelTxt", strip, 14, 56, kW - 28, 44, "", 16, kWhite);
    note.wrap = true;
    strip->SetActive(false);
    info.OnTableInfo = strip;
    info.LevelNote = &note;
    info.hideAfterSeconds = 12.0f;
}

// The social login "FbHolderObj" with its screen over the menu, when this run has a social
// network client; nullptr otherwise, and the log-in buttons show disabled.
GameObject* BuildSocialLogin(const MenuParts& m, const OnlineTableObjects& table,
                             GameObject* maneger, GameObject* playas,
                             std::vector<GameObject*>& backClosable) {
    GameObject* holder =
        fbWalaKaam::HasSocialNetwork() ? GameObject::Create("FbHolderObj", nullptr) : nullptr;
    const SocialPanels panels = BuildSocialPanels(m, holder);
    backClosable.push_back(panels.FbLoginMenu);
    if (!holder) return nullptr;
    auto& fb = holder->AddComponent<fbWalaKaam>();
    auto& pics = table.animAll->AddComponent<gp_pics>();
    pics.FbObj = holder;
    pics.MenufbPic = m.menu.PlayerAvatar;
    // The user's picture at the 2D and the 3D table; the other seats' (the 3D table's panel
    // shows the turn player's from there).
    pics.MyfbPic = table.animAll->GetComponent<UserAnim>()->myImage;
    pics.My3dfbPic = table.animAll->GetComponent<UserAnim>()->U3dImg;
    pics.otherImg = table.animAll->GetComponent<AnimScript>()->otherImages;
    // The table's friend panel shows the same rows, and which friends sit here.
    if (table.friends) {
        table.friends->list = panels.ScoreScrollList;
        table.friends->seatedHere = [&pics](const std::string& id) {
            return std::find(pics.fbId_inTable.begin(), pics.fbId_inTable.end(), id) !=
                   pics.fbId_inTable.end();
        };
    }
    fb.ScoreEntryPanel = kFriendRowPrefab;
    fb.ScoreScrollList = panels.ScoreScrollList;
    fb.UIFBIsLoggedIn = panels.UIFBIsLoggedIn;
    fb.UIFBNotLoggedIn = panels.UIFBNotLoggedIn;
    fb.FbLoginMenu = panels.FbLoginMenu;
    fb.TurnAnimObj = table.animAll;
    fb.UIFBAvatar = m.menu.PlayerAvatar;
    fb.NetManageObj = maneger;
    fb.SplashObj = playas;
    fb.MenuObj = m.menuObj;
    fb.UIFBUserName = m.menu.PlayerNameTxt;
    m.menu.FbHolderObj = holder;
    return holder;
}

// The connection object "maneger": what it shows and hides, and the buttons it answers.
GameObject* BuildConnectionObject(UiBuilder& b, const MenuParts& m, const OnlineTableObjects& table,
                                  GameObject* playas, GameObject* splashHolder,
                                  const ConnectionDialogs& d) {
    GameObject* maneger = b.Node("maneger", nullptr, 0, 0, 0, 0);
    auto& net = UiBuilder::Deferred<NetworkManeger>(maneger);
    BuildOnlineTableInfo(b, table.gamePlayObj, maneger->AddComponent<CheckRoomInfo>());
    net.ErrorMsgUi = d.errorUi;
    net.MainMenuCon = m.mainMenuObj;
    net.MenuObj = m.menuObj;
    net.SplashScreenObj = splashHolder;
    net.PlayasObj = playas;
    net.QuitObj = d.quitObj;
    net.LodingObj = table.lodingObj;
    net.gamePlayObj = table.gamePlayObj;
    net.anim_script = table.animAll;
    net.GameLodingObj = d.connecting;
    net.SettingObj = m.store.SettingObj;
    net.WLObj = m.menu.WonMsgObj;
    sdate* daily = m.mainMenuObj->GetComponent<sdate>();
    daily->NetManage = &net;
    net.BonusObj = daily->dcoins;
    net.EnoughcashErr = m.mainMenuObj->GetComponent<chashError>()->ChipsErrorObj.get();
    net.SelectCharacter = m.menu.SelectCharView;
    net.Model3D = m.menu.CharacterBack;
    net.Pinfo_Script = m.menu.PrivateObj;
    net.BackClosable = {m.menu.LoginPopup, m.store.storeObj,
                        m.menu.PrivateObj->FindChild("PrivteInfoObj"), m.profile.ProfileObj,
                        table.helpObj};

    auto bind = [](GameObject* button, std::function<void()> fn) {
        auto* b1 = button->GetComponent<engine::Button>();
        b1->RemoveAllListeners();
        b1->AddListener(std::move(fn));
    };
    bind(playas->FindChild("GuestBtn"), [&net] { net.ClickGuest(); });
    net.FbloginObj = BuildSocialLogin(m, table, maneger, playas, net.BackClosable);
    GameObject* fbBtn = playas->FindChild("FbLoginBtn");
    bind(fbBtn, [&net] { net.FbBtn(); });
    // No social login object in this build: the button shows disabled rather than doing nothing.
    fbBtn->GetComponent<engine::Button>()->interactable = net.FbloginObj != nullptr;
    bind(d.errBtn, [&net] { net.ConnectionErrorMsg(); });
    bind(d.yesBtn, [&net] { net.YesQuit(); });
    bind(d.noBtn, [&net] { net.NoQuit(); });
    bind(m.menuObj->FindChild("RewardVideoBtn"), [&net] { net.ShowRewardedVideo(); });
    return maneger;
}

}  // namespace

void BuildOnlineGameScene(Scene& scene) {
    UiBuilder b(scene);
    const Backdrop backdrop = BuildBackdrop(b);
    MenuParts menu = BuildMainMenu(b);
    // The online table, below the entry choice, splash and dialogs.
    const OnlineTableObjects table = BuildOnlineTable(scene);
    GameObject* playas = BuildEntryChoice(b);
    GameObject* splashHolder = BuildSplash(b, backdrop);
    const ConnectionDialogs dialogs = BuildConnectionDialogs(b);
    GameObject* maneger = BuildConnectionObject(b, menu, table, playas, splashHolder, dialogs);
    menu.menu.ManagerObj = maneger;
    menu.menu.HelpObj = table.helpObj;
    // The store and the settings are the menu's; the back key at the table knows them too.
    auto* tableMenus = table.animAll->GetComponent<TurnAnim>();
    tableMenus->StoreObj = menu.store.storeObj;
    tableMenus->SettingObj = menu.store.SettingObj;
    auto* net = maneger->GetComponent<NetworkManeger>();
    GameObject* pushObj = BuildInvitations(b, *net, net->EnoughcashErr);
    if (auto* fb =
            menu.menu.FbHolderObj ? menu.menu.FbHolderObj->GetComponent<fbWalaKaam>() : nullptr)
        fb->OsCont = pushObj;

    // The menu stays hidden until the connection object shows it; the splash starts now.
    splashHolder->SetActive(true);
    LinkOnlineTable(table, maneger, dialogs.connecting);
    LinkTable3d(table, backdrop.back, menu.mainMenuObj, dialogs.connecting);
    maneger->SetActive(true);
    // Over everything, and kept when the scene goes.
    BuildAdsObject(scene);
}

}  // namespace tp
