// The main menu: the balance and level, the mode buttons, the offline table, the private
// table panel, the 2D/3D view choice, invite and share, the won/lost message on return, and
// the grants (add_coins, Coin1..Coin8) with the chip ceiling. One per menu scene, on the
// object "MainMenuObj", which also carries the chips message (chashError).
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class MainMenuScript : public engine::Component {
public:
    engine::GameObject* ManagerObj = nullptr;
    engine::GameObject* PrivateObj = nullptr;
    engine::Image* LevelrSilder = nullptr;
    engine::Text* LevelNoObj = nullptr;
    engine::Text* LevelBarTxt = nullptr;  // under the bar: what it counts
    engine::GameObject* FbHolderObj = nullptr;
    engine::GameObject* MenuObj = nullptr;
    engine::GameObject* WonMsgObj = nullptr;  // its first child's first child is the text
    engine::Text* WonNoteTxt = nullptr;       // under it: which balance the line speaks of
    engine::GameObject* LodingObj = nullptr;
    engine::Text* MenuChipObj = nullptr;
    engine::GameObject* PlayNowOff = nullptr;
    engine::GameObject* JokerOff = nullptr;
    engine::GameObject* PrivateOff = nullptr;
    engine::GameObject* MuflisOff = nullptr;
    engine::GameObject* HukamOff = nullptr;
    engine::GameObject* OfflineTextObj = nullptr;
    engine::GameObject* PlayerObj = nullptr;
    engine::AudioClip ChipsSound;
    engine::AudioSource* audio = nullptr;
    engine::GameObject* LoginPopup = nullptr;
    engine::GameObject* HelpObj = nullptr;  // the help (HelpPages), shared with the table
    engine::Text* ViewModeTxt = nullptr;
    engine::GameObject* CharacterBack = nullptr;
    engine::GameObject* SelectCharView = nullptr;
    // Over the live characters while the choice opens: Info3d ignores taps under it, so a
    // tap that opened the choice, or one while it grows, picks no one.
    engine::GameObject* CharSwitchObj = nullptr;
    engine::GameObject* CharacterText = nullptr;  // its first child shows "Male" or "Female"
    engine::GameObject* Btn2DAnimation = nullptr;
    engine::GameObject* Btn3DAnimation = nullptr;
    engine::Text* PlayerNameTxt = nullptr;       // the user's name in the menu
    engine::Image* PlayerAvatar = nullptr;       // the user's portrait, made from the name
    engine::GameObject* GrantNoteObj = nullptr;  // the short note that chips arrived
    engine::Text* GrantNoteTxt = nullptr;
    engine::Text* GrantNoteSubTxt = nullptr;

    // How long the switching cover stays over the character choice as it opens.
    static constexpr float kCharSwitchSeconds = 0.6f;
    // How long the note that chips arrived stays up.
    static constexpr float kGrantNoteSeconds = 2.5f;

    // The least balance with which any table is entered from the menu.
    static constexpr float kLeastCash = 500.0f;
    // The animator integer that runs the view buttons' highlight loop.
    static constexpr const char* kViewButtonParam = "Pulse";

    TP_OPERATIONS(MainMenuScript)

public:
    // Subscribes add_coins to the rewarded-video event; the token unsubscribes at destruction.
    void Awake() override;
    void Start() override;

    // Tables.
    void PlaybtnPress();
    void JokerbtnPress();
    void MuflisbtnPress();
    void HukambtnPress();
    void PlayerWithAi();
    void PrivatebtnPress();
    void NowSetPrivateTable();

    // Social.
    void InviteBtn();
    void ShareFbBtn();
    void PopUpCancle();
    // The help, on its first page.
    void HelpBtn();

    // View and character.
    void View2d();
    void View3d();
    void OffCharSelection();
    void SelectCharcterObj();
    void ShowMyPortrait();
    void ResetAnimModeBtn();

    // Return to the menu.
    void WhenOnMenu();
    void Active_wonMsg();
    void Active_WonMsgAi();
    void OffWonMsg();
    void OffMenuBtn();

    // Balance checks.
    bool CheckCash() const;
    bool AiCash() const;

    // Grants and levels.
    void add_coins(int coins);
    void Coin1();
    void Coin2();
    void Coin3();
    void Coin4();
    void Coin5();
    void Coin6();
    void Coin7();
    void Coin8();
    void ShowLevel(int levelStatus);
    void CheckLevel();

    static std::string RandomName();

private:
    void ModeButton(int mode, const char* request);
    engine::Sequence LoadAi();
    engine::Sequence HideGrantNote();
    engine::Sequence HideCharSwitch();
    void ShowGrantNote(float coins, bool offlineToo);
    void ShowWonText(const std::string& message, const std::string& note = "");

    engine::SequenceHandle grantNoteHide_;
    engine::SequenceHandle charSwitchHide_;
    engine::Subscription videoCoins_;
};

// A grant as the store and its note write it: "+5.00L".
std::string ChipsGainText(float coins);

}  // namespace tp
