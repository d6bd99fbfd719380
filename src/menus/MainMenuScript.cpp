/*
 * Drives the main menu: settles the player's name and view, checks his chips before a table is
 * asked for, and reports what the last table changed. Buttons arrive as bound operations and
 * mostly end in a message to another object or in a panel shown or hidden. The omni globals and
 * PlayerPrefs carry the choices on to the tables, so they are set before a request goes out. Chip
 * grants from videos and from the Coin operations go through add_coins, and sequences time the
 * loading and the covers and notes that close by themselves.
 */
#include "menus/MainMenuScript.h"

#include <string>

#include "menus/HelpPages.h"
#include "menus/LevelProgress.h"
#include "online/NetworkManeger.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/SoundSwitch.h"
#include "profile/omni.h"
#include "services/AdsCallingScript.h"

namespace tp {

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

engine::Text* TextOf(GameObject* obj) {
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
}

void SetAnimationOn(GameObject* obj, bool on) {
    if (!obj) return;
    auto* anim = obj->GetComponent<engine::Animator>();
    if (!anim) return;
    anim->SetEnabled(on);
    // A disabled animator forgets its state; switching it on starts the loop again.
    if (on) anim->SetInteger(MainMenuScript::kViewButtonParam, 1);
}

}  // namespace

// Operations are found by these strings, so a spelling here must match its senders: Info3d, for
// one, sends "OffCharSelection" and "SelectCharcterObj" exactly as written.
void MainMenuScript::BindOperations(engine::OpTable<MainMenuScript>& ops) {
    ops.Bind("PlaybtnPress", &MainMenuScript::PlaybtnPress);
    ops.Bind("JokerbtnPress", &MainMenuScript::JokerbtnPress);
    ops.Bind("MuflisbtnPress", &MainMenuScript::MuflisbtnPress);
    ops.Bind("HukambtnPress", &MainMenuScript::HukambtnPress);
    ops.Bind("PlayerWithAi", &MainMenuScript::PlayerWithAi);
    ops.Bind("PrivatebtnPress", &MainMenuScript::PrivatebtnPress);
    ops.Bind("NowSetPrivateTable", &MainMenuScript::NowSetPrivateTable);
    ops.Bind("InviteBtn", &MainMenuScript::InviteBtn);
    ops.Bind("ShareFbBtn", &MainMenuScript::ShareFbBtn);
    ops.Bind("PopUpCancle", &MainMenuScript::PopUpCancle);
    ops.Bind("HelpBtn", &MainMenuScript::HelpBtn);
    ops.Bind("View2d", &MainMenuScript::View2d);
    ops.Bind("View3d", &MainMenuScript::View3d);
    ops.Bind("OffCharSelection", &MainMenuScript::OffCharSelection);
    ops.Bind("SelectCharcterObj", &MainMenuScript::SelectCharcterObj);
    ops.Bind("WhenOnMenu", &MainMenuScript::WhenOnMenu);
    ops.Bind("OffWonMsg", &MainMenuScript::OffWonMsg);
    ops.Bind("OffMenuBtn", &MainMenuScript::OffMenuBtn);
    ops.Bind("add_coins", &MainMenuScript::add_coins);
    ops.Bind("Coin1", &MainMenuScript::Coin1);
    ops.Bind("Coin2", &MainMenuScript::Coin2);
    ops.Bind("Coin3", &MainMenuScript::Coin3);
    ops.Bind("Coin4", &MainMenuScript::Coin4);
    ops.Bind("Coin5", &MainMenuScript::Coin5);
    ops.Bind("Coin6", &MainMenuScript::Coin6);
    ops.Bind("Coin7", &MainMenuScript::Coin7);
    ops.Bind("Coin8", &MainMenuScript::Coin8);
    ops.Bind("ShowLevel", &MainMenuScript::ShowLevel);
    ops.Bind("CheckLevel", &MainMenuScript::CheckLevel);
}

// ---- Menu start ------------------------------------------------------------------------

void MainMenuScript::Awake() {
    // A video's reward takes the same path as the Coin operations, with the same ceiling, sound
    // and note.
    videoCoins_ =
        AdsCallingScript::OnVideoAddCoin.Subscribe([this](int coins) { add_coins(coins); });
}

void MainMenuScript::Start() {
    // The screen's sleep is the window's business on the desktop; nothing to set here.
    if (PlayerPrefs::GetInt(keys::kFbll) == 1)
        omni::my_name = PlayerPrefs::GetString(keys::kMyName);
    else if (omni::my_name.rfind("Guest", 0) != 0)
        // One guest name for the whole run: back from a table, the same guest meets the menu.
        omni::my_name = RandomName();
    if (PlayerNameTxt) PlayerNameTxt->text = omni::my_name;
    // Comes after the name is settled, because the drawn portrait is seeded with my_name.
    ShowMyPortrait();
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
    if (PlayerPrefs::GetInt(keys::kView3D) == 1) {
        if (ViewModeTxt) ViewModeTxt->text = "3D";
        omni::View3D = 1;
    } else if (ViewModeTxt) {
        ViewModeTxt->text = "2D";
    }
    SelectCharcterObj();
    ResetAnimModeBtn();
}

// Start recognises a guest by the "Guest" at the beginning of the name, so that prefix must stay
// in both places. Draws of 42 and 317 give "Guest42317".
std::string MainMenuScript::RandomName() {
    const int first = engine::Random::Range(1, 5000);
    const int second = engine::Random::Range(10, 999);
    return "Guest" + std::to_string(first) + std::to_string(second);
}

// ---- Tables ----------------------------------------------------------------------------

bool MainMenuScript::CheckCash() const {
    // Exactly kLeastCash is enough. The online and the offline balance are separate purses, so a
    // player can pass this check and fail AiCash, or the reverse.
    return OnlineBalance() >= kLeastCash;
}

bool MainMenuScript::AiCash() const {
    return PlayerPrefs::GetFloat(keys::kAiCash) >= kLeastCash;
}

void MainMenuScript::ModeButton(int mode, const char* request) {
    if (!CheckCash()) {
        gameObject().SendMessage("ShowChipsError");
        return;
    }
    // The mode is in place before the request is sent, so the receiver can read it while handling
    // the message. Clearing private_GameMode drops the 10 that an earlier private table may have
    // left. The codes 2, 4 and 5 are the ones HelpPages::PageOfMode maps to the variants' pages.
    omni::Game_Mode = mode;
    omni::private_GameMode = 0;
    if (ManagerObj) ManagerObj->SendMessage(request);
}

void MainMenuScript::PlaybtnPress() {
    ModeButton(1, "PlayNowPress");
}
void MainMenuScript::JokerbtnPress() {
    ModeButton(2, "JokerNowPress");
}
void MainMenuScript::MuflisbtnPress() {
    ModeButton(4, "MuflisNowPress");
}
void MainMenuScript::HukambtnPress() {
    ModeButton(5, "HukamNowPress");
}

void MainMenuScript::PlayerWithAi() {
    // Play against the computer is paid from the offline balance, so the online one is not looked
    // at here.
    if (!AiCash()) {
        gameObject().SendMessage("ShowChipsError");
        return;
    }
    omni::Game_Mode = 1;
    omni::private_GameMode = 0;
    // The online service is left before the wait begins, which gives the disconnection the four
    // seconds of LoadAi before the scene changes.
    if (auto* net = ManagerObj ? ManagerObj->GetComponent<NetworkManeger>() : nullptr)
        net->DisconnectService();
    ShowPanel(LodingObj);
    StartSequence(LoadAi());
}

engine::Sequence MainMenuScript::LoadAi() {
    co_await engine::Wait(4.0f);
    // The connection flags and the room name are cleared right before the load, so the offline
    // scene does not start with the state of an online room.
    omni::pun_connected = false;
    omni::pun_roomjoined = false;
    omni::temp_room_name.clear();
    engine::SceneManager::LoadScene(keys::kOfflineScene);
}

void MainMenuScript::PrivatebtnPress() {
    auto* net = ManagerObj ? ManagerObj->GetComponent<NetworkManeger>() : nullptr;
    // The tests run left to right, so the link is asked only once net is known to exist. Unlike
    // the mode buttons, this one shows no message when the chips are too few; the tap simply does
    // nothing.
    if (!net || !net->link().connected() || !net->link().insideLobby() || !CheckCash()) return;
    ShowPanel(PrivateObj);
    if (PrivateObj) PrivateObj->SendMessage("StartPrivateInfo");
}

void MainMenuScript::NowSetPrivateTable() {
    // Marks the coming table as private. Game_Mode keeps its last value here, and ModeButton and
    // PlayerWithAi set this mark back to 0.
    omni::private_GameMode = 10;
    if (ManagerObj) ManagerObj->SendMessage("PrivateNowPress");
}

// ---- Social ----------------------------------------------------------------------------

void MainMenuScript::InviteBtn() {
    if (omni::fb_login) {
        if (FbHolderObj) FbHolderObj->SendMessage("InviteFriends");
    } else {
        ShowPanel(LoginPopup);
    }
}

void MainMenuScript::ShareFbBtn() {
    if (omni::fb_login) {
        if (FbHolderObj) FbHolderObj->SendMessage("ShareWithFriends");
    } else {
        ShowPanel(LoginPopup);
    }
}

void MainMenuScript::PopUpCancle() {
    HidePanel(LoginPopup);
}

void MainMenuScript::HelpBtn() {
    // The cast makes the argument an int, the type that HelpPages::OpenHelp takes.
    if (HelpObj != nullptr) HelpObj->SendMessage("OpenHelp", static_cast<int>(HelpPages::kRound));
}

// ---- View and character ----------------------------------------------------------------

void MainMenuScript::View2d() {
    // The choice is stored first, because ResetAnimModeBtn and SelectCharcterObj both read it back
    // through ChosenView3D.
    omni::ChooseView3D(0);
    PlayerPrefs::SetInt(keys::kView3D, 0);
    if (ViewModeTxt) ViewModeTxt->text = "2D";
    ResetAnimModeBtn();
    SelectCharcterObj();
}

void MainMenuScript::View3d() {
    omni::ChooseView3D(1);
    if (ViewModeTxt) ViewModeTxt->text = "3D";
    // The character label is not refreshed here: the player is about to choose, and
    // OffCharSelection refreshes it when the choice closes.
    ShowPanel(SelectCharView);
    ShowPanel(CharacterBack);
    if (CharSwitchObj) {
        ShowPanel(CharSwitchObj);
        // Stops the hide still waiting from an earlier tap, which would otherwise take the cover
        // away before its full time.
        StopSequence(charSwitchHide_);
        charSwitchHide_ = StartSequence(HideCharSwitch());
    }
    ResetAnimModeBtn();
    PlayerPrefs::SetInt(keys::kView3D, 1);
}

void MainMenuScript::OffCharSelection() {
    HidePanel(SelectCharView);
    HidePanel(CharacterBack);
    SelectCharcterObj();
}

void MainMenuScript::ShowMyPortrait() {
    if (!PlayerAvatar) return;
    // The social network's picture once it came, else a portrait drawn from the name.
    PlayerAvatar->sprite = omni::fb_login && !omni::my_fbpic.empty()
                               ? omni::my_fbpic
                               : engine::Sprite{art::PortraitBySeed(omni::my_name)};
}

void MainMenuScript::SelectCharcterObj() {
    if (!CharacterText) return;
    // The label has a meaning only in the 3D view, so the 2D choice hides it whatever character is
    // stored.
    if (omni::ChosenView3D() != 1) {
        HidePanel(CharacterText);
        return;
    }
    if (auto* label = TextOf(CharacterText->child(0)))
        label->text = omni::Female_Charct == 1 ? "Female" : "Male";
    ShowPanel(CharacterText);
}

void MainMenuScript::ResetAnimModeBtn() {
    // What is chosen; a table in play may still show the other view until it is left.
    const bool view3d = omni::ChosenView3D() == 1;
    SetAnimationOn(Btn3DAnimation, view3d);
    SetAnimationOn(Btn2DAnimation, !view3d);
}

// ---- Return to the menu ----------------------------------------------------------------

void MainMenuScript::WhenOnMenu() {
    // An online result goes first. If both flags are set, the offline flag and its starting
    // balance stay as they are, and that result shows on the next call.
    if (omni::ShowWonLoss)
        Active_wonMsg();
    else if (omni::AiWonLose)
        Active_WonMsgAi();
    // A visit to the tables with no turn played leaves no mark for the next one.
    omni::WLchips = 0.0f;
    ShowLevel(PlayerPrefs::GetInt(keys::kLevelUp));
}

void MainMenuScript::ShowWonText(const std::string& message, const std::string& note) {
    ShowPanel(WonMsgObj);
    GameObject* holder = WonMsgObj ? WonMsgObj->child(0) : nullptr;
    if (auto* text = TextOf(holder ? holder->child(0) : nullptr)) text->text = message;
    // Written on every call, so the note of an earlier offline result does not stay under an
    // online one.
    if (WonNoteTxt) WonNoteTxt->text = note;
}

void MainMenuScript::Active_wonMsg() {
    const float balance = OnlineBalance();
    // WLchips is the balance to compare with: 1000 there and 1500 now reads as a win of 500. Equal
    // amounts open no panel, yet the mark is cleared below all the same, so a result is reported
    // once at most.
    if (balance > omni::WLchips)
        ShowWonText("You Won " + DollarAmountText(balance - omni::WLchips));
    else if (balance < omni::WLchips)
        ShowWonText("You Lose " + DollarAmountText(omni::WLchips - balance));
    omni::ShowWonLoss = false;
    omni::WLchips = 0.0f;
}

void MainMenuScript::Active_WonMsgAi() {
    const float balance = PlayerPrefs::GetFloat(keys::kAiCash);
    // The menu's top bar shows the online balance; the note names the one that moved.
    const std::string note = "Offline chips now: " + DollarAmountText(balance);
    if (balance > omni::AichipsWL)
        ShowWonText("You Won " + DollarAmountText(balance - omni::AichipsWL) + " $", note);
    else if (balance < omni::AichipsWL)
        ShowWonText("You Lose " + DollarAmountText(omni::AichipsWL - balance), note);
    // Both are cleared even when nothing was won or lost, so the next visit starts without an old
    // balance to compare with.
    omni::AichipsWL = 0.0f;
    omni::AiWonLose = false;
}

void MainMenuScript::OffWonMsg() {
    HidePanel(WonMsgObj);
}

void MainMenuScript::OffMenuBtn() {
    HidePanel(PlayerObj);
    // The six objects are shown together in place of PlayerObj; a new mode button with a cover of
    // its own belongs in this list.
    for (GameObject* cover :
         {PlayNowOff, JokerOff, PrivateOff, MuflisOff, HukamOff, OfflineTextObj})
        ShowPanel(cover);
}

// ---- Grants and levels -----------------------------------------------------------------

void MainMenuScript::add_coins(int coins) {
    PlayEffect(audio, ChipsSound);
    // The key is taken once, so the balance read and the balance written are sure to be the same
    // one.
    const char* key = OnlineBalanceKey();
    const float balance = PlayerPrefs::GetFloat(key);
    // A grant that would reach the ceiling is dropped whole and not cut down to fit: neither
    // balance changes and no note appears.
    if (WouldReachCeiling(balance, static_cast<float>(coins))) return;
    PlayerPrefs::SetFloat(key, balance + static_cast<float>(coins));
    // The same "$ " form as the label has when the menu is shown.
    if (MenuChipObj) MenuChipObj->text = DollarAmountText(balance + static_cast<float>(coins));
    // The offline share keeps its own ceiling: a balance never reaches it.
    const bool offlineToo = AddChipsUnderCeiling(keys::kAiCash, static_cast<float>(coins));
    // The online chips are already added at this point; the flag only decides whether the note
    // also names the offline ones.
    ShowGrantNote(static_cast<float>(coins), offlineToo);
}

std::string ChipsGainText(float coins) {
    return "+" + AmountText(coins);
}

void MainMenuScript::ShowGrantNote(float coins, bool offlineToo) {
    // Without the note object nothing is written or timed, while the chips stay granted.
    if (!GrantNoteObj) return;
    if (GrantNoteTxt) GrantNoteTxt->text = ChipsGainText(coins) + " chips";
    if (GrantNoteSubTxt)
        GrantNoteSubTxt->text =
            offlineToo ? "Added to your online and offline chips" : "Added to your online chips";
    ShowPanel(GrantNoteObj);
    // A second grant while the note is up keeps it up for its own full time.
    StopSequence(grantNoteHide_);
    // The handle is kept so that the next grant can stop this wait.
    grantNoteHide_ = StartSequence(HideGrantNote());
}

engine::Sequence MainMenuScript::HideCharSwitch() {
    co_await engine::Wait(kCharSwitchSeconds);
    HidePanel(CharSwitchObj);
}

engine::Sequence MainMenuScript::HideGrantNote() {
    co_await engine::Wait(kGrantNoteSeconds);
    HidePanel(GrantNoteObj);
}

void MainMenuScript::Coin1() {
    // The eight Coin operations differ only in their fixed amount. The largest, 320000000, is well
    // within a 32-bit int, the type add_coins takes.
    add_coins(500000);
}
void MainMenuScript::Coin2() {
    add_coins(1500000);
}
void MainMenuScript::Coin3() {
    add_coins(5000000);
}
void MainMenuScript::Coin4() {
    add_coins(15000000);
}
void MainMenuScript::Coin5() {
    add_coins(30000000);
}
void MainMenuScript::Coin6() {
    add_coins(80000000);
}
void MainMenuScript::Coin7() {
    add_coins(160000000);
}
void MainMenuScript::Coin8() {
    add_coins(320000000);
}

void MainMenuScript::ShowLevel(int levelStatus) {
    // Three wins fill 0.3 of the bar. A count above 10 leaves the fill as it was drawn last.
    if (levelStatus <= 10 && LevelrSilder)
        LevelrSilder->fillAmount = static_cast<float>(levelStatus) / 10.0f;
    const int level = PlayerPrefs::GetInt(keys::kLevelChker);
    if (LevelNoObj) LevelNoObj->text = std::to_string(level);
    // The stored count, not the argument: at a level-up the bar stays full while the count
    // starts again at 1.
    if (LevelBarTxt) LevelBarTxt->text = LevelBarText(PlayerPrefs::GetInt(keys::kLevelUp), level);
}

void MainMenuScript::CheckLevel() {
    const int n = PlayerPrefs::GetInt(keys::kLevelUp);
    if (n <= 0) return;
    // The 11th win raises the level and is itself the first of the new one, so the count restarts
    // at 1 and not at 0. From level 0 with 11 wins, the level becomes 1 and the line reads "Wins
    // 1/10, level 2 in 10".
    if (n > 10) {
        PlayerPrefs::SetInt(keys::kLevelChker, PlayerPrefs::GetInt(keys::kLevelChker) + 1);
        PlayerPrefs::SetInt(keys::kLevelUp, 1);
    }
    // Passes the count read before the restart: with 11 ShowLevel leaves the bar's fill alone,
    // while the level and the line come from the values just stored.
    ShowLevel(n);
}

}  // namespace tp
