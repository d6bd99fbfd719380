// The turn engine of one online table, on the table control object (tag "turn") of every
// client. All copies receive the same remote calls and keep their own copy of the round; the
// room's master client starts rounds, collects the boot, gives turns and runs the turn timer.
// Every client applies bets, packs, sightings, side shows and results, decides the pot limit
// and the last player standing itself, and credits its own user's winnings through his seat.
// The master handover, spectators and departures work on the same fields (with
// OwnershipScript on the same object).
//
// Pot: every client's pot is the boot times the players dealt in, then each bet, side-show
// stake and show stake of the round once, so each winner is paid from the pot everybody saw.
// Thread rule: main thread; remote calls and service callbacks arrive there.
//
// One class, one file per concern: ControleTurn.cpp (the Bind block, lifecycle, round
// queries), ControleTurnRemote.cpp (sending remote calls, who sent one), ControleTurnTurns.cpp
// (turn passing and timers), ControleTurnStakes.cpp (boot, bets, packs, sightings),
// ControleTurnSideShow.cpp, ControleTurnSettle.cpp (show, result, payment, reset) and
// ControleTurnSeats.cpp (master handover, arrivals, departures, watchers); the turn rules a
// peer's turn action must meet before it touches the round are in ControleTurnRules.cpp.
#pragma once

#include <array>
#include <vector>

#include "online/TableRoundState.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Client.h"

namespace tp::net {
class NetworkView;
}

namespace tp {

class GamelogicScript;
class OwnershipScript;
class NetworkManeger;
class PlayerData;
class Player;

// Win kind codes of a result.
enum WinKind : int {
    kWonLocally = 0,    // computed on this client (pot limit)
    kWonByShow = 2,     // this client's user asked for the show
    kWonAllPacked = 3,  // every other player of the round packed
    kWonAllLeft = 4,    // every other player of the round left
    kPotLimitReached = 5,
};

class ControleTurn : public engine::Component,
                     public TableRoundState,
                     public net::ConnectionCallbacks {
public:
    engine::Ref<GamelogicScript> logicScript;
    engine::Ref<OwnershipScript> ownerShipScript;
    engine::Ref<NetworkManeger> netMangeScript;
    std::vector<engine::PlayerRef> playerLenght;
    std::vector<engine::PlayerRef> othersPlayer_Arr;
    engine::PlayerRef myPlayer;
    std::vector<engine::PlayerRef> Id_otherplayer;
    bool check_master = false;
    bool isMaster = false;
    bool isPackList = false;
    bool isWon = false;
    bool i_won = false;
    bool isgame_start = false;
    bool RoundEnd = false;
    bool is_start = false;
    bool isStartNow = false;
    bool isN_Show = false;
    int maxplyer = 0;
    float totalBoot = 0.0f;
    float TotalPlayerPlay = 0.0f;
    float boot_amount = 0.0f;
    int id_turn = 0;
    bool isMasterNow = false;
    int N_masterNo = 0;
    bool masterLeave = false;
    bool myTurNow = false;
    bool SideReqCall = false;
    bool isCardassign = false;
    engine::PlayerRef masterClient;
    bool is_Watch = false;
    engine::Ref<PlayerData> P_dataScript;
    bool isRoundStart = false;
    engine::PlayerRef TurnPlayerNow;
    bool isChkTurn = false;
    bool my_turnN = false;
    bool isWatchany = false;
    int ChkWonCall = 0;
    bool P_n_Match = false;
    bool youLeft = false;
    bool is_seeCards = false;
    std::array<engine::PlayerRef, 5> seeCardArr{};
    engine::PlayerRef send_Req_P;
    int total_seeCard = 0;
    engine::PlayerRef sideShow_P;
    bool i_wSideshow = false;
    bool oneCall = false;
    bool chkPlayerExist = false;
    bool notStart = false;
    bool NotS_show = false;
    bool is_Stop = false;
    float waitIncrease = 1.0f;
    double TimeSend = 0.0;
    double TimeReceive = 0.0;
    bool connectionLoss = false;
    bool loss_any = false;
    engine::Ref<engine::GameObject> my_playerObj;
    engine::Ref<Player> my_playerScript;
    std::vector<engine::PlayerRef> watchingL;
    bool isM_switch = false;
    bool checkOtherEnter = false;
    std::array<engine::PlayerRef, 4> PackPlayerArr{};
    int Count_P_pack = 0;
    bool i_Pack = false;
    bool firstBoot = false;
    bool i_wantShow = false;
    bool is_SEE = false;
    // Working flags of the round reset and the handover.
    bool isotherPlayer = false;
    bool m_first_Call = false;
    bool isMaterChange = false;
    bool isfalse = false;
    // Players dealt in this round (deal messages received) and still at the table, which the
    // boot is multiplied by: one who leaves or watches before the boot does not pay it.
    std::vector<engine::PlayerRef> dealtList;
    int dealtPlayers = 0;
    // Extra tied winners of the last result applied here.
    int lastExtraWinners = 0;
    // The show stake of this round has been booked (sent or received) once.
    bool showStakeBooked = false;

    // The table's networked view (id 4); every table remote call goes through it.
    static inline thread_local net::NetworkView* tableView = nullptr;

    TP_OPERATIONS(ControleTurn)

public:
    ControleTurn();
    ~ControleTurn() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- called by the seat, the round logic and the table view ----
    void Chaal(float amount);
    void NowPack(engine::PlayerRef p);
    void i_seeCard();
    void SideShowCall();
    void showMyCards();
    void ShowCards();
    bool chkBootAmt(float amount);
    // Whether a stake would bring the pot to the limit, without booking it (the seat's test
    // before a side show or show).
    bool PotReachesLimit(float amount) const;
    // The round's stake: what a blind chaal costs now (a seen one costs twice it).
    float TableStake() const { return tableStake_; }
    void startTurnNo();
    void Player_Won(int actorId, int extraWinners);
    bool CheckP() const;
    bool CheckRoundP(engine::PlayerRef p) const;
    bool ChkPpack(engine::PlayerRef p) const;
    bool ChkConectionFirst();
    void MasterNow_C();
    void PlayerIdNew(engine::PlayerRef p);
    void StandUpCall();
    // The user watches because the master stood him up when his turn ran out (not because he
    // stood up himself); cleared when he sits down again.
    bool StoodUpForTime() const { return stoodUpForTime_; }
    // The sit button: a new seat for the user, who stops watching.
    void SitDownAgain();
    void myWonmsg(int totalwon);
    void masterNext();
    void TellPlayer();
    void FirstVP();
    void VirtualSideShow(engine::PlayerRef asked, engine::PlayerRef asking);
    void checkPlayerE();
    void CheckP_H();
    void startGame();
    void NextTurn();
    void StartAgain();
    void MasterShift();

    // ---- remote calls ----
    void chaal_done(float amount);
    void Check_turn(engine::PlayerRef p, int index);
    void CallbackForRecevie();
    void player_Pack(engine::PlayerRef p);
    void Other_seeCard(engine::PlayerRef p);
    void side_Show(engine::PlayerRef asked, engine::PlayerRef asking, float amount);
    void ShowSide(engine::PlayerRef asked, engine::PlayerRef asking);
    void startTurn();
    void ShowCardsSab(float amount);
    void ShowCardWon(int winner, int extra, int kind);
    void WatchingPlayer(engine::PlayerRef p);
    void stopTurn();

    // ---- service callbacks ----
    void OnPlayerEnteredRoom(const net::Player& player) override;
    void OnPlayerLeftRoom(const net::Player& player) override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    void OnLeftRoom() override;

    // ---- TableRoundState ----
    bool IsRoundPlayer(int actorId) const override;
    bool LocalInRound() const override;
    bool LocalWatching() const override;

    // The master's timer is running (tests and the bot read it).
    bool TurnTimerRunning() const;
    bool IsLocalMaster() const;
    // Turn actions from peers ignored by the turn rules since the table was created.
    int RefusedTurnActions() const { return refusedTurnActions_; }
    bool RoomHasOthers() const;
    int SeatCount() const;

private:
    // Round start and turns.
    engine::Sequence wait_short();
    engine::Sequence Wait_to_Start(float t);
    engine::Sequence WaitYesStart(float t);
    engine::Sequence Turn_Start();
    engine::Sequence call_Next();
    engine::Sequence waitF();
    engine::Sequence StartNextRtimer();
    engine::Sequence StartturnTime();
    // Results and the next round.
    engine::Sequence RoundStart();
    engine::Sequence St_wait();
    // Master handover, reconnection.
    engine::Sequence StartGame_master_change();
    engine::Sequence Wait_shortMster();
    engine::Sequence UpdateMaster();
    engine::Sequence MakeOtherMaster();
    engine::Sequence Reconnect();

    void Getplayer(engine::PlayerRef p);
    void RestartTurnTimer();
    void CheckPackPlayer();
    void LastPlayerStanding();
    void LeftAlone();
    void ShowButtonCheck();
    void SideShowOffer();
    void tellWhoWon(int winner, int extra);
    void Won_Msg(int winner, int extra, int kind);
    void send_wonMsg(int extra);
    std::string WonLine(const std::string& nick, int winner, int kind) const;
    void Check_MasterChange();
    void OtherPlayerE();
    void UpdateList(engine::PlayerRef p);
    void PassTurnOfGoing(engine::PlayerRef p);
    std::vector<engine::PlayerRef> ChkifWatch(engine::PlayerRef p) const;

    bool Send(const char* op, net::RpcTarget target, std::vector<engine::Value> args);
    bool Connected() const;
    bool InRoom() const;
    int LocalActor() const;
    std::string Nick(engine::PlayerRef p) const;
    void Info(const std::string& text, float seconds);
    bool IsUser(engine::PlayerRef p) const { return !p.IsNone() && p.actorId == LocalActor(); }
    int RoundIndexOf(engine::PlayerRef p) const;

    // Turn rules (ControleTurnRules.cpp). A bet, side-show stake or show stake is taken only
    // from the player named by the last turn, once in that turn, within the stake the turn
    // allows; "startTurn" only from the asker of the side show under way.
    bool AcceptTurnAction(const char* call, float amount);
    bool TurnStakeAllowed(int actor, float amount) const;
    // The actor (0: this client's user) has seen his cards this round, as this client knows.
    bool HasSeenCards(int actor) const;
    bool AcceptTurnResume();
    // A peer's "everyone else packed" or "everyone else left" must be what this table shows.
    bool AcceptResultClaim(int winner, int kind);
    // A round's boot: no turn given yet, the stake is the boot.
    void StartTurnRules(float boot);
    bool HoldsFreshTurn(engine::PlayerRef p) const;
    void RefuseTurnAction(const char* call, int sender, const char* why, float amount);
    // A stake booked into the pot: the boot, or a bet or side-show stake that passed the rules.
    void BookStake(float amount);
    void AnnounceSeat();

    bool FromRoundPlayer() const;
    bool FromMaster() const;
    bool FromPlayer(engine::PlayerRef p) const;

    // The side show under way (asked, asker), as this client saw it asked for.
    engine::PlayerRef pendingAsked_, pendingAsker_;
    // Who announced this round's show stake ("ShowCardsSab").
    int showAsker_ = 0;
    bool paidThisRound_ = false;
    engine::SequenceHandle turnTimer_;
    engine::SequenceHandle routine_W;
    engine::SequenceHandle chkRoundTimer;
    engine::SequenceHandle RoundChker;
    engine::SequenceHandle reconnect_;
    engine::Subscription listening_;
    // The player named by the last "Check_turn" of this round, and whether his action came.
    // Kept apart from the round reset a user's standing up runs, so a watcher still follows.
    engine::PlayerRef turnHolder_;
    bool turnActed_ = false;
    // The round's stake in blind terms: the boot, raised by every bet as the seats raise theirs.
    float tableStake_ = 0.0f;
    // The asker of the side show under way, whose "startTurn" resumes the turns.
    int sideShowAsker_ = 0;
    // The user's seat has announced his record (taking a seat is announced so).
    bool seatAnnounced_ = false;
    bool standingUp_ = false;  // the user's own stand-up is being applied
    bool stoodUpForTime_ = false;
    int refusedTurnActions_ = 0;
    int refusalsUnlogged_ = 0;
    double lastRefusalLog_ = 0.0;
    bool refusalLogged_ = false;
};

}  // namespace tp
