// The offline round controller, on the table object (tag "game_Play"): deals, counts the
// start down, collects the boot, passes the turn down the seats, books bets into the pot,
// enforces the pot limit, settles pack, show and side show, pays the winners and resets.
// Seat index 0 is the user (player number 1); computer players are numbers 2 to N + 1.
// Thread rule: main thread of the table's engine.
#pragma once

#include <string>
#include <vector>

#include "cards/Hand.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class Ai3Patti;
class GameController;
class patti3Simple;
class playerOffline;

class GamePlay : public engine::Component {
public:
    // Result codes sent to the seats besides a winner's share count (0 or more).
    static constexpr int kSideShowWon = 90;   // won a side show: nothing paid, play goes on
    static constexpr int kSideShowLost = 99;  // lost a side show: the seat packs
    // The user's turn: with no move in this time the seat packs.
    static constexpr float kUserTurnSeconds = 10.0f;

    GameController* conllerScript = nullptr;
    engine::Text* msgText = nullptr;
    std::vector<engine::Ref<Ai3Patti>> AiPlayerScript;
    patti3Simple* SimpleCardsScript = nullptr;
    playerOffline* playerScript = nullptr;
    std::vector<int> totalPlayerArr;
    std::vector<int> SeeCardArr;
    float totalBootLimit = 0.0f;
    int maxPlayer = 0;
    float bootAdd = 0.0f;
    bool RoundEnd = false;
    SharedGrid cardArr1, cardArr2, cardArr3;
    int seeValue = 0;
    bool firstCall = false;
    float LastAmtBoot = 0.0f;
    float roundStake = 0.0f;  // what a blind player puts in; a seen one puts in twice
    std::vector<int> PackArr = std::vector<int>(4, 0);
    int packPlayerNo = 0;
    int playerLeft = 0;
    bool isShow = false;
    std::vector<int> playerInRound = std::vector<int>(5, 0);
    int roundP = 0;
    bool isSideShow = false;
    engine::SequenceHandle cotroutine;
    int P_wantShow = 0;
    bool oneCall = false;

    // Presentation, set by the scene.
    engine::GameObject* MsgTextObj = nullptr;
    engine::Text* potText = nullptr;
    engine::Image* potChips = nullptr;  // the pot's heap, taller as the pot grows
    engine::GameObject* ErrCashObj = nullptr;
    engine::GameObject* CardAnimObj = nullptr;
    engine::AudioSource* audio = nullptr;

    // For the headless runner and the soak: rounds decided since the scene started, the game
    // time of the last deal, and a count of everything booked (bets, packs, shows, side-show
    // answers), which stands still only while the table waits.
    int roundsDecided = 0;
    double dealtAt = 0.0;
    long movesBooked = 0;

    TP_OPERATIONS(GamePlay)

public:
    void Awake() override;

    void preFirstCall(float bootLimit);
    void FirstCallFun(int totalPlayer);
    void AssignCards();

    void checkBoot(float amount);
    void CheckPack(int packP_id);
    void ShowCards(int wantshow, float amt_bt);
    void SideShow(int id, int wantshow);
    void noSideshow();
    void GiveSideShow(int givenShowId);
    void seeCardsCheck(int seeId);
    void TableInfoMsg(std::string msg);
    void CashErrorMsg();
    void CancleErrBtn();
    void StartAgain();

    // The result line of a winner: name + " Won", and the hand's class when the round ended
    // with the hands compared (a show or the pot limit), so equal names still tell which seat.
    std::string WonLine(const std::string& name, int seatIndex) const;

    // Seats in this round: the user and the computer players.
    int seatCount() const { return aiCount_ + 1; }
    bool IsPacked(int playerNumber) const;
    bool HasSeen(int playerNumber) const;
    // A bet cut to what the pot takes below the pot limit: every seat bets through this.
    float StakeWithinLimit(float bet) const;

private:
    void FindCompanions();
    engine::Sequence StartRoundTimer(int animSeats);
    engine::Sequence StartRound();
    void StartGame();
    engine::Sequence TurnTimer();
    void bootAmtChange(float amount);
    void ShowPot();
    void ShowCardsboot();
    void chkPinRound();
    void CheckWhoWon();
    void CheckWonPlayers();
    void SendWonMsg(int playerWon, int totalP_won);
    engine::Sequence EndOfRound();
    engine::Sequence HideMsgLater(std::string shown);
    void StopTurnTimer();
    void MoveTurnDown();
    std::string NameOf(int seatIndex) const;
    bool HandOf(int seatIndex, Hand& out) const;

    int aiCount_ = 0;
    // The round ended with the hands face up and compared.
    bool handsCompared_ = false;
};

}  // namespace tp
