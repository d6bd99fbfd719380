/*
 * Runs one offline round from the countdown to the winner messages and resets the table for the
 * next. preFirstCall and FirstCallFun open it, AssignCards deals, and StartGame gives turns that
 * come back as checkBoot, CheckPack, ShowCards or a side show. These either move the turn on or
 * end the round through SendWonMsg, which schedules EndOfRound. Two numberings run side by side:
 * seat indices from 0 (the user) in maxPlayer and the winner messages, and player numbers, one
 * higher, in the pack, seen and in-round lists. RoundEnd blocks further turns until StartAgain
 * clears it.
 */
#include "offline/GamePlay.h"

#include <algorithm>

#include "cards/HandClass.h"
#include "cards/OfflineDeal.h"
#include "cards/SeatWalk.h"
#include "cards/patti3Simple.h"
#include "levels/StakeRule.h"
#include "offline/Ai3Patti.h"
#include "offline/DealAnimAi.h"
#include "offline/GameController.h"
#include "offline/playerOffline.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "profile/AmountText.h"
#include "profile/SoundSwitch.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::Sequence;
using engine::Wait;

namespace {
// Special results of the hand comparison, tested before a result is used to name a winner.
constexpr int kNoShowdown = patti3Simple::kNoShowdown;
constexpr int kEqualHands = patti3Simple::kEqualHands;

}  // namespace

void GamePlay::BindOperations(engine::OpTable<GamePlay>& ops) {
    ops.Bind("preFirstCall", &GamePlay::preFirstCall);
    ops.Bind("FirstCallFun", &GamePlay::FirstCallFun);
    ops.Bind("checkBoot", &GamePlay::checkBoot);
    ops.Bind("CheckPack", &GamePlay::CheckPack);
    ops.Bind("ShowCards", &GamePlay::ShowCards);
    ops.Bind("SideShow", &GamePlay::SideShow);
    ops.Bind("noSideshow", &GamePlay::noSideshow);
    ops.Bind("GiveSideShow", &GamePlay::GiveSideShow);
    ops.Bind("seeCardsCheck", &GamePlay::seeCardsCheck);
    ops.Bind("TableInfoMsg", &GamePlay::TableInfoMsg);
    ops.Bind("CashErrorMsg", &GamePlay::CashErrorMsg);
    ops.Bind("CancleErrBtn", &GamePlay::CancleErrBtn);
    ops.Bind("StartAgain", &GamePlay::StartAgain);
}

void GamePlay::Awake() {
    FindCompanions();
}

// Looks only for what is still null, so preFirstCall can run it again and pick up objects that
// were not there at Awake.
void GamePlay::FindCompanions() {
    if (SimpleCardsScript == nullptr) SimpleCardsScript = gameObject().GetComponent<patti3Simple>();
    if (playerScript == nullptr)
        if (GameObject* seat = GameObject::FindWithTag("player"))
            playerScript = seat->GetComponent<playerOffline>();
    if (conllerScript == nullptr)
        for (GameObject* obj : gameObject().scene().AllObjects())
            if (auto* c = obj->GetComponent<GameController>()) {
                conllerScript = c;
                break;
            }
}

// Must run before FirstCallFun in each round: StartAgain sets the pot limit to 0, and this call
// puts it back.
void GamePlay::preFirstCall(float bootLimit) {
    FindCompanions();
    if (MsgTextObj != nullptr) MsgTextObj->SetActive(true);
    if (msgText != nullptr) msgText->text = "Wait to Start Round!";
    totalBootLimit = bootLimit;
    StopTurnTimer();
    // StartAgain does not clear this flag; left true, it would keep SendWonMsg from ever
    // scheduling the end of the new round.
    oneCall = false;
}

// Builds the seats and starts the round, or shows the chips message and deals nothing when the
// user has no chips. The turn pointer begins at the last computer player, so the user at seat 0
// comes last in the first circle.
void GamePlay::FirstCallFun(int totalPlayer) {
    aiCount_ = std::clamp(totalPlayer, 1, 4);
    maxPlayer = aiCount_;
    totalPlayerArr.clear();
    for (int n = 1; n <= seatCount(); ++n) totalPlayerArr.push_back(n);
    SeeCardArr.assign(static_cast<size_t>(seatCount()), 0);
    AiPlayerScript.clear();
    for (GameObject* obj : GameObject::FindGameObjectsWithTag("ai"))
        if (auto* ai = obj->GetComponent<Ai3Patti>()) AiPlayerScript.emplace_back(ai);

    if (playerScript == nullptr || playerScript->myChips <= 0.0f) {
        CashErrorMsg();
        return;
    }
    dealtAt = engine::Time::time();
    AssignCards();
    // The deal takes the last computer position, counted from 0: three computer players give 2.
    StartSequence(StartRoundTimer(aiCount_ - 1));
}

// Fixes all hands before anything is shown; the later animation only displays the deal. Hand 0 is
// the user's and hand n goes out under player number n + 1. The grids are kept, because the
// comparisons and the result lines read them at the end.
void GamePlay::AssignCards() {
    const std::vector<Hand> hands = DrawOfflineHands(aiCount_);
    OfflineGrids grids = GridsOf(hands);
    cardArr1 = grids.cardArr1;
    cardArr2 = grids.cardArr2;
    cardArr3 = grids.cardArr3;
    for (int seat = 0; seat < static_cast<int>(hands.size()); ++seat) {
        const Hand& hand = hands[static_cast<size_t>(seat)];
        if (seat == 0) {
            if (playerScript != nullptr)
                playerScript->playerCard(hand[0], hand[1], hand[2], hand[3], hand[4], hand[5]);
        } else {
            for (auto& ai : AiPlayerScript)
                if (ai) ai->AiCard(seat + 1, hand[0], hand[1], hand[2], hand[3], hand[4], hand[5]);
        }
    }
    // Runs beside StartRoundTimer, and the two must stay in step. The countdown books the boot at
    // 4 s, the deal starts at 5.5 s, its message goes at 9.6 s and the first turn comes at 11 s. A
    // first turn before the boot would have its bet booked as the boot.
    StartSequence(StartRound());
    if (SimpleCardsScript != nullptr)
        SimpleCardsScript->CardsAssign(cardArr1, cardArr2, cardArr3, totalPlayerArr);
}

Sequence GamePlay::StartRoundTimer(int animSeats) {
    if (MsgTextObj != nullptr) MsgTextObj->SetActive(true);
    for (int left = 4; left >= 1; --left) {
        if (msgText != nullptr) msgText->text = "Starting in " + std::to_string(left) + " sec";
        co_await Wait(1.0f);
    }
    if (msgText != nullptr) msgText->text = "Collecting Boot";
    checkBoot(omni::BootAmount);
    co_await Wait(1.5f);
    const std::string dealing = "Shuffling  Cards";
    if (msgText != nullptr) msgText->text = dealing;
    if (CardAnimObj != nullptr) CardAnimObj->SendMessage("Start_Anim_Now", animSeats);
    // Once the cards lie dealt the line would tell of a shuffle long over; a message shown
    // since keeps its own time.
    co_await Wait(DealAnimAi::kDealSeconds);
    // The text is compared because a message shown during the deal uses the same line and must not
    // be hidden here.
    if (msgText != nullptr && msgText->text == dealing && MsgTextObj != nullptr)
        MsgTextObj->SetActive(false);
}

Sequence GamePlay::StartRound() {
    co_await Wait(11.0f);
    if (MsgTextObj != nullptr) MsgTextObj->SetActive(false);
    if (playerScript != nullptr) playerScript->ShowSeeBtn();
    StartGame();
}

// Gives the turn to the next unpacked seat at or below maxPlayer. Callers move the pointer first;
// after a decided round this gives no turn.
void GamePlay::StartGame() {
    if (playerScript != nullptr) playerScript->OffParticle();
    if (RoundEnd) return;
    // The previous turn's timer is replaced, never left to fire into this turn.
    StopTurnTimer();
    const int highest = seatCount() - 1;
    // Any negative pointer has passed seat 0 and wraps to the top: with 4 seats, -1 and -2 both
    // become 3, which is player number 4.
    if (maxPlayer < 0) maxPlayer = highest;
    // Turns go down the seats.
    const int next = NextUnpackedSeat(maxPlayer, -1, highest + 1, [this](int place) {
        return IsPacked(totalPlayerArr[static_cast<size_t>(place)]);
    });
    if (next >= 0) maxPlayer = next;
    if (maxPlayer == 0) {
        if (playerScript != nullptr) playerScript->playerTurn();
        // Only the user's turn is timed here; a computer player waits and plays by itself.
        cotroutine = StartSequence(TurnTimer());
        return;
    }
    const int number = totalPlayerArr[static_cast<size_t>(maxPlayer)];
    // The number goes to every computer player, and it names the one whose turn it is.
    for (auto& ai : AiPlayerScript)
        if (ai) ai->AiTurn(number);
}

Sequence GamePlay::TurnTimer() {
    co_await Wait(kUserTurnSeconds);
    // The seat is tested again after the wait, so the timeout acts only while the turn is still
    // the user's.
    if (maxPlayer == 0 && playerScript != nullptr) playerScript->DestoryNow();
}

void GamePlay::StopTurnTimer() {
    StopSequence(cotroutine);
    cotroutine = {};
}

// May leave the pointer below 0; StartGame does the wrapping, so code that runs in between must
// not use it as an index unchecked.
void GamePlay::MoveTurnDown() {
    --maxPlayer;
}

// The first call of a round books the boot for all seats, each later one a single bet. A bet
// updates the stake, then the pot, then the turn; one that reaches the pot limit ends the round
// with a showdown among the players still in.
void GamePlay::checkBoot(float amount) {
    ++movesBooked;
    if (!firstCall) {
        firstCall = true;
        gameObject().SendMessage("FirstChaal", amount);
        LastAmtBoot = amount;
        roundStake = amount;
        // Everyone pays at once: 4 seats at a boot of 100 start the pot at 400.
        bootAdd = static_cast<float>(seatCount()) * amount;
        if (playerScript != nullptr) playerScript->UserCashBoot();
    } else {
        bootAmtChange(amount);
        // Asked before the bet is added, since the rule takes the bet and the pot as separate
        // amounts; afterwards the bet would count twice.
        const bool reachesLimit = stakes::ReachesPotLimit(amount, bootAdd, totalBootLimit);
        bootAdd += amount;
        StopTurnTimer();
        if (!reachesLimit) {
            MoveTurnDown();
            // With a side show pending the pointer moves but no turn starts; the refusal or the
            // loser's pack does that. If the user asked from seat 0, the bet leaves -1 and the
            // answer -2, which StartGame still wraps to the top seat.
            if (!isSideShow) StartGame();
        } else {
            // Set before the cards are shown and the winners told, so nothing they trigger can
            // start another turn.
            RoundEnd = true;
            ShowCardsboot();
            CheckWonPlayers();
        }
    }
    ShowPot();
}

// A bet is made on the turn it is booked in, so the turn pointer names the bettor; a seen
// bettor's bet is twice the stake he played at.
void GamePlay::bootAmtChange(float amount) {
    const bool seen = maxPlayer >= 0 && maxPlayer < static_cast<int>(totalPlayerArr.size()) &&
                      HasSeen(totalPlayerArr[static_cast<size_t>(maxPlayer)]);
    const float stake = stakes::StakeAfter(roundStake, amount, seen);
    // The stake only rises within a round, and a rise is passed to every player so that later bets
    // start from it.
    if (stake > roundStake) {
        roundStake = stake;
        for (auto& ai : AiPlayerScript)
            if (ai) ai->boot_amount = stake;
        if (playerScript != nullptr) playerScript->bootAmt = stake;
    }
    LastAmtBoot = amount;
}

// Measures against the pot as it stands, so it has to be asked before the bet is booked.
float GamePlay::StakeWithinLimit(float bet) const {
    return stakes::WithinPotLimit(bet, bootAdd, totalBootLimit);
}

// An empty pot leaves the display untouched; StartAgain clears it.
void GamePlay::ShowPot() {
    if (potText != nullptr && bootAdd != 0.0f) potText->text = AmountText(bootAdd);
    if (potChips != nullptr && bootAdd != 0.0f)
        potChips->sprite = engine::Sprite{art::PotStackFor(bootAdd, omni::BootAmount)};
}

void GamePlay::ShowCardsboot() {
    if (playerScript != nullptr) playerScript->seeFun();
    for (auto& ai : AiPlayerScript)
        if (ai) ai->ShowCards();
}

// Books a pack and passes the turn on, or ends the round when one player remains. Each player must
// be reported once, because every call counts as one more pack: with 4 seats, the second pack
// leaves two players and opens the show, the third decides the round.
void GamePlay::CheckPack(int packP_id) {
    ++movesBooked;
    PlayEffect(audio, engine::AudioClip{art::kSoundPack});
    if (packPlayerNo < 4) PackArr[static_cast<size_t>(packPlayerNo++)] = packP_id;
    playerLeft = seatCount() - packPlayerNo;
    // The show is offered before the next turn starts, so that turn already sees it.
    if (playerLeft == 2) {
        isShow = true;
        if (playerScript != nullptr) playerScript->isPShow = true;
        for (auto& ai : AiPlayerScript)
            if (ai) ai->isShowOpt = true;
    }
    if (playerLeft > 1) {
        // The loser of a side show also arrives here, so the pending side show ends before play
        // goes on.
        isSideShow = false;
        StopTurnTimer();
        MoveTurnDown();
        StartGame();
    } else if (playerLeft == 1) {
        RoundEnd = true;
        StopTurnTimer();
        CheckWhoWon();
    }
}

// Only the first packPlayerNo entries count; the rest are filler.
bool GamePlay::IsPacked(int playerNumber) const {
    for (int i = 0; i < packPlayerNo && i < static_cast<int>(PackArr.size()); ++i)
        if (PackArr[static_cast<size_t>(i)] == playerNumber) return true;
    return false;
}

bool GamePlay::HasSeen(int playerNumber) const {
    for (int i = 0; i < seeValue && i < static_cast<int>(SeeCardArr.size()); ++i)
        if (SeeCardArr[static_cast<size_t>(i)] == playerNumber) return true;
    return false;
}

// Lists the unpacked players in ascending order, padded with 0 to five entries. With players 1 to
// 4 and 2 packed, it gives 1, 3, 4, 0, 0 and roundP 3. Zeros in totalPlayerArr, as StartAgain
// leaves them, are skipped.
void GamePlay::chkPinRound() {
    playerInRound.assign(5, 0);
    roundP = 0;
    for (int n : totalPlayerArr)
        if (n > 0 && !IsPacked(n) && roundP < 5) playerInRound[static_cast<size_t>(roundP++)] = n;
}

void GamePlay::CheckWhoWon() {
    chkPinRound();
    // The list holds player numbers while SendWonMsg takes a seat index, hence the minus 1.
    if (roundP > 0) SendWonMsg(playerInRound[0] - 1, 0);
}

void GamePlay::CheckWonPlayers() {
    chkPinRound();
    // Set before the winners are told, so a WonLine made in response can already name the hand.
    handsCompared_ = true;
    if (SimpleCardsScript != nullptr) {
        const std::vector<int> won = SimpleCardsScript->CheckAllCards(playerInRound);
        const int winners = SimpleCardsScript->Won_players;
        if (winners != kNoShowdown)
            for (int i = 0; i <= winners && i < static_cast<int>(won.size()); ++i)
                SendWonMsg(won[static_cast<size_t>(i)], winners);
    }
    gameObject().SendMessage("OffAllAnim");
}

// The paid show between the last two players. It is ignored until CheckPack has opened it and once
// the round is decided, so a second request cannot add to the pot again.
void GamePlay::ShowCards(int wantshow, float amt_bt) {
    if (!isShow || RoundEnd) return;
    ++movesBooked;
    RoundEnd = true;
    StopTurnTimer();
    chkPinRound();
    // Added directly instead of through checkBoot, because the round ends here and neither stake
    // nor turn needs to move.
    bootAdd += amt_bt;
    ShowPot();
    ShowCardsboot();
    if (roundP < 2 || SimpleCardsScript == nullptr) {
        CheckWhoWon();
        return;
    }
    const int first = playerInRound[0] - 1;
    const int second = playerInRound[1] - 1;
    handsCompared_ = true;
    int winner = SimpleCardsScript->Chk2Cards(first, second);
    // Equal hands go against the player who asked: if number 1 asks and number 3 ties, seat index
    // 2 wins.
    if (winner == kEqualHands) winner = (first == wantshow - 1) ? second : first;
    SendWonMsg(winner, 0);
}

void GamePlay::SideShow(int id, int wantshow) {
    // Kept for GiveSideShow, which is told only who accepted.
    P_wantShow = wantshow;
    if (RoundEnd) return;
    // Only an unpacked computer player answers; asking anyone else would leave the turn with
    // no one, so it counts as a refusal and play goes on.
    bool answered = false;
    for (auto& ai : AiPlayerScript)
        if (ai && ai->myId == id && !ai->isIpack) answered = true;
    if (!answered) {
        noSideshow();
        return;
    }
    for (auto& ai : AiPlayerScript)
        if (ai) ai->AiSideShow(id);
}

// Ends a refused side show: the flag falls and the turn passes on as after a bet.
void GamePlay::noSideshow() {
    ++movesBooked;
    if (playerScript != nullptr) playerScript->OffParticle();
    isSideShow = false;
    MoveTurnDown();
    StartGame();
}

// Compares the two hands and tells winner and loser. Equal hands go against the asker: if 1 asks 3
// and they tie, seat index 2 wins and 0 loses. The turn is not moved here; the loser's pack does
// that through CheckPack.
void GamePlay::GiveSideShow(int givenShowId) {
    ++movesBooked;
    if (SimpleCardsScript == nullptr) return;
    const int asking = P_wantShow - 1;
    const int accepting = givenShowId - 1;
    const int result = SimpleCardsScript->Chk2Cards(asking, accepting);
    const bool tie = result == kEqualHands;
    const int winner = tie ? accepting : result;
    const int loser = winner == asking ? accepting : asking;
    SendWonMsg(winner, kSideShowWon);
    SendWonMsg(loser, kSideShowLost);
    // Named after the loser's pack, so the line left showing says what was compared.
    Hand w{}, l{};
    if (HandOf(winner, w) && HandOf(loser, l))
        TableInfoMsg(SideShowVerdict(NameOf(winner), w, NameOf(loser), l, tie));
}

// Takes a seat index, while myId is a player number, so index 2 matches myId 3. An unknown seat
// gives an empty name.
std::string GamePlay::NameOf(int seatIndex) const {
    if (seatIndex == 0) return playerScript != nullptr ? playerScript->myName : std::string();
    for (auto& ai : AiPlayerScript)
        if (ai && ai->myId == seatIndex + 1) return ai->myname;
    return {};
}

bool GamePlay::HandOf(int seatIndex, Hand& out) const {
    return cardArr1 && cardArr2 && cardArr3 &&
           TakeHand(*cardArr1, *cardArr2, *cardArr3, seatIndex, out);
}

// Names the hand only after a comparison; a player who wins because the others packed does not
// have his cards told.
std::string GamePlay::WonLine(const std::string& name, int seatIndex) const {
    Hand hand{};
    if (!handsCompared_ || !HandOf(seatIndex, hand)) return name + " Won";
    return name + " Won" + WithHand(hand);
}

// Records who has seen his cards, which bootAmtChange needs to read a bet. Calls beyond the size
// of the list are not recorded.
void GamePlay::seeCardsCheck(int seeId) {
    ++movesBooked;
    if (seeValue < static_cast<int>(SeeCardArr.size()))
        SeeCardArr[static_cast<size_t>(seeValue++)] = seeId;
}

// Takes a seat index and either the winners value or a side show code. Side show results only
// inform the players; any other value ends the round.
void GamePlay::SendWonMsg(int playerWon, int totalP_won) {
    const bool sideShow = totalP_won == kSideShowWon || totalP_won == kSideShowLost;
    if (!sideShow) gameObject().SendMessage("OffAllAnim");
    if (playerWon == 0) {
        if (playerScript != nullptr) playerScript->YouWon(totalP_won);
    } else {
        for (auto& ai : AiPlayerScript)
            if (ai) ai->AiWon(playerWon, totalP_won);
    }
    // Players sharing a pot each cause a call, but only the first may count the round and schedule
    // its end.
    if (!sideShow && !oneCall) {
        oneCall = true;
        ++roundsDecided;
        StartSequence(EndOfRound());
    }
}

Sequence GamePlay::EndOfRound() {
    co_await Wait(8.0f);
    // The reset comes first because it blanks the message line set below, and NextRound last
    // because it creates players for a cleared table.
    StartAgain();
    if (MsgTextObj != nullptr) MsgTextObj->SetActive(true);
    if (msgText != nullptr) msgText->text = "Wait to Start";
    if (conllerScript != nullptr) conllerScript->NextRound();
}

// Returns the round's state to its start and removes the computer players. oneCall stays set until
// preFirstCall, so a late winner message cannot schedule a second end.
void GamePlay::StartAgain() {
    if (potText != nullptr) potText->text = "";
    if (potChips != nullptr) potChips->sprite = engine::Sprite{art::PotStack(1)};
    if (msgText != nullptr) msgText->text = "";
    totalPlayerArr.assign(5, 0);
    totalBootLimit = 0.0f;
    maxPlayer = 0;
    bootAdd = 0.0f;
    roundStake = 0.0f;
    seeValue = 0;
    RoundEnd = false;
    handsCompared_ = false;
    cardArr1 = MakeCardGrid(5);
    cardArr2 = MakeCardGrid(5);
    cardArr3 = MakeCardGrid(5);
    PackArr.assign(4, 0);
    packPlayerNo = 0;
    playerLeft = 0;
    isShow = false;
    firstCall = false;
    isSideShow = false;
    playerInRound.assign(5, 0);
    roundP = 0;
    SeeCardArr.assign(5, 0);
    StopTurnTimer();
    if (playerScript != nullptr) playerScript->StartAgainPlayer();
    if (SimpleCardsScript != nullptr) SimpleCardsScript->CardStartAgain();
    // Each player is told to go before the list is emptied, since the list is how they are reached
    // here.
    for (auto& ai : AiPlayerScript)
        if (ai) ai->AiDestory();
    AiPlayerScript.clear();
}

void GamePlay::TableInfoMsg(std::string msg) {
    if (msgText != nullptr) msgText->text = "";
    if (MsgTextObj != nullptr) MsgTextObj->SetActive(true);
    if (msgText != nullptr) msgText->text = msg;
    // The sequence outlives this call and needs its own text; the move comes last because the line
    // above still reads msg.
    StartSequence(HideMsgLater(std::move(msg)));
}

// Each message hides itself after 3 seconds, but never a newer message that replaced it.
Sequence GamePlay::HideMsgLater(std::string shown) {
    co_await Wait(3.0f);
    if (msgText != nullptr && msgText->text != shown) co_return;
    if (MsgTextObj != nullptr) MsgTextObj->SetActive(false);
}

// Shown in place of a round when the user has no chips; nothing is scheduled, so the table waits
// for CancleErrBtn.
void GamePlay::CashErrorMsg() {
    if (ErrCashObj != nullptr) ErrCashObj->SetActive(true);
}

void GamePlay::CancleErrBtn() {
    if (ErrCashObj != nullptr) ErrCashObj->SetActive(false);
    // The message said where it leads: no second question.
    if (conllerScript != nullptr) conllerScript->GoHome();
}

}  // namespace tp
