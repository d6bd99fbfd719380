// The seat of a user at an online table (networked template "Player", tag "p2"). Every client
// holds a copy; only the owner's copy acts. It holds the user's chips at the table, his stake
// and per-table record and his own turn timer, and turns the action panel's presses into calls
// on the turn engine. It is the only place where the online user's chips are taken and paid,
// and every change is stored under the balance key in use at once.
// Thread rule: main thread of the table's engine.
#pragma once

#include "platform/engine/GameObject.h"

namespace tp {

class ControleTurn;
class PlayerData;
class OtherPlayerInfo;

inline constexpr const char* kSeatPrefab = "Player";
inline constexpr const char* kSeatTag = "p2";

// Registers the seat template "Player" on the calling thread's engine (again is harmless).
void RegisterPlayerPrefab();

class Player : public engine::Component {
public:
    bool ispakistan = false;
    float Total_cash = 0.0f;
    engine::Ref<ControleTurn> Turn_Script;
    bool is_see = false;
    bool is_chaal = false;
    bool is_pack = false;
    bool is_giveSideShow = false;
    bool is_show = false;
    bool is_side_show = false;
    bool isstartGame = false;
    engine::PlayerRef my;
    engine::Ref<engine::GameObject> userAnimScript;  // the action panel, on "AnimAll"
    engine::Ref<PlayerData> pDataScript;
    engine::Ref<OtherPlayerInfo> otherpinfo_script;
    float IncBootLimt = 0.0f;
    float bootAmt = 0.0f;  // the stake: what a blind bet costs; seen, a bet costs twice it
    float lastBet = 0.0f;  // what the user's last bet, side show or show took
    float StartTableChips = 0.0f;
    float TotalChipsChaal = 0.0f;
    float TotalGPlay = 0.0f;
    int TotalWon = 0;
    bool Starttimer = false;
    bool Onsee = false;
    bool isWon = false;

    TP_OPERATIONS(Player)

public:
    void Start() override;
    void Update() override;

    // True on the owner's client only; the other copies do nothing.
    bool IsMine() const;

    bool CheckCash(float amount);
    void WonNow(float amount, int extraWinners);

    void chaalPNow();
    void packPNow();
    void sideShowPNow();
    void showPNow();
    void seePNow();
    void plusCNow();
    void minusCNow();
    void giveShowYes();
    void giveShowNo();
    void Give_tip();
    void SendFemaleCall();

    // What a chaal would take now: the stake, twice it once seen, cut to what the pot takes
    // below the pot limit; and whether doubling the stake would change it.
    float BetNow() const;
    bool CanDoubleNow() const;

    void updateBootAmt(float amount);
    void OnseeBtn();
    void StopTimerP();
    void isShowFun();
    void SideShowOn();
    void SideShowOff();
    void isGiveShowOn();
    void isGiveShowOff();
    void ResetPlayerVal();
    void DestoryObj();
    void CheckTurn(int actorId);

private:
    engine::Sequence TurnTimer();
    engine::Sequence GiveShowDialog();
    // Takes a bet for an action; false (nothing happens) when the balance cannot cover it.
    bool TakeBet(float bet);
    float FullBet() const;
    void StakeThenAsk(void (ControleTurn::*ask)());
    void EndTurn();
    void StoreBalance();
    void AskPanel(const char* operation, const engine::Value& arg = {});

    bool mine_ = false;
    engine::SequenceHandle turnTimer_;
    engine::SequenceHandle giveShowTimer_;
};

}  // namespace tp
