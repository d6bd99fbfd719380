#include "online/Player.h"

#include "levels/StakeRule.h"
#include "online/ControleTurn.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableStakes.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/net/Client.h"
#include "platform/net/NetworkView.h"
#include "profile/Profile.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Sequence;
using engine::Wait;

namespace {
constexpr float kTurnSeconds = 11.5f;
constexpr float kGiveShowSeconds = 4.0f;
}  // namespace

void RegisterPlayerPrefab() {
    engine::SceneManager::RegisterPrefab(kSeatPrefab, [](GameObject* parent) {
        auto* obj = GameObject::Create("Player", parent);
        obj->SetTag(kSeatTag);
        // The view first, so the seat sees its owner when it starts.
        obj->AddComponent<net::NetworkView>();
        obj->AddComponent<Player>();
        return obj;
    });
}

void Player::BindOperations(engine::OpTable<Player>& ops) {
    ops.Bind("CheckCash", &Player::CheckCash);
    ops.Bind("WonNow", &Player::WonNow);
    ops.Bind("chaalPNow", &Player::chaalPNow);
    ops.Bind("packPNow", &Player::packPNow);
    ops.Bind("sideShowPNow", &Player::sideShowPNow);
    ops.Bind("showPNow", &Player::showPNow);
    ops.Bind("seePNow", &Player::seePNow);
    ops.Bind("plusCNow", &Player::plusCNow);
    ops.Bind("minusCNow", &Player::minusCNow);
    ops.Bind("giveShowYes", &Player::giveShowYes);
    ops.Bind("giveShowNo", &Player::giveShowNo);
    ops.Bind("Give_tip", &Player::Give_tip);
    ops.Bind("SendFemaleCall", &Player::SendFemaleCall);
    ops.Bind("updateBootAmt", &Player::updateBootAmt);
    ops.Bind("OnseeBtn", &Player::OnseeBtn);
    ops.Bind("StopTimerP", &Player::StopTimerP);
    ops.Bind("isShowFun", &Player::isShowFun);
    ops.Bind("SideShowOn", &Player::SideShowOn);
    ops.Bind("SideShowOff", &Player::SideShowOff);
    ops.Bind("isGiveShowOn", &Player::isGiveShowOn);
    ops.Bind("isGiveShowOff", &Player::isGiveShowOff);
    ops.Bind("ResetPlayerVal", &Player::ResetPlayerVal);
    ops.Bind("DestoryObj", &Player::DestoryObj);
    // A remote call the protocol accepts but no client sends; turns are the master's to give.
    // Everything else here is local: no peer takes or pays this seat's chips.
    ops.Bind("CheckTurn", &Player::CheckTurn).Remote(engine::From::Master);
}

// ---- lifecycle -------------------------------------------------------------------------

void Player::Start() {
    auto* view = gameObject().GetComponent<net::NetworkView>();
    mine_ = view && view->IsMine() && !view->isSceneView();
    if (!mine_) return;

    Total_cash = PlayerPrefs::GetFloat(OnlineBalanceKey());
    StartTableChips = Total_cash;
    // The first seat since the menu marks the balance: sitting again after a stand-up or a
    // table switch keeps the mark, so the menu's line counts the whole visit (the menu clears it).
    if (omni::WLchips <= 0.0f) omni::WLchips = Total_cash;

    if (auto* turn = GameObject::FindWithTag("turn")) {
        Turn_Script = turn->GetComponent<ControleTurn>();
        pDataScript = turn->GetComponent<PlayerData>();
        otherpinfo_script = turn->GetComponent<OtherPlayerInfo>();
    }
    // The action panel sits on the table screen object; it finds this seat itself (the
    // seat object of tag "p2" that is the user's own), since a message carries no object.
    userAnimScript = GameObject::Find("AnimContObj");
    if (!userAnimScript) userAnimScript = GameObject::FindWithTag("AnimAll");
    my = engine::PlayerRef{net::Client::Current().LocalActorId()};
    if (auto* turn = Turn_Script.get()) turn->PlayerIdNew(my);
    AskPanel("OnUser");

    net::Client::Current().SetNickName(omni::fb_login ? omni::my_fb_name : omni::my_name);
    bootAmt = TableBoot();
    IncBootLimt = TableMaxStake();
    AskPanel("ChipsText", Total_cash);
    TotalChipsChaal = StartTableChips;
}

void Player::Update() {
    if (!ispakistan) is_chaal = false;
    if (mine_ && ispakistan && !Starttimer) {
        Starttimer = true;
        StopSequence(turnTimer_);
        turnTimer_ = StartSequence(TurnTimer());
    }
}

bool Player::IsMine() const {
    return mine_;
}

// The seat's own timer only opens and closes the user's controls; the master's timer
// decides the time-out.
Sequence Player::TurnTimer() {
    auto* turn = Turn_Script.get();
    // A doubling counts for one bet: a turn starts at the table's stake.
    if (turn && turn->TableStake() > 0.0f) bootAmt = turn->TableStake();
    if (isstartGame && turn && turn->isCardassign) {
        AskPanel("OnContObj");
        omni::ShowWonLoss = true;
    }
    co_await Wait(kTurnSeconds);
    ispakistan = false;
    Starttimer = false;
    AskPanel("OffBack");
}

void Player::StopTimerP() {
    StopSequence(turnTimer_);
    Starttimer = false;
    ispakistan = false;
}

// ---- chips -----------------------------------------------------------------------------

bool Player::CheckCash(float amount) {
    if (!mine_ || amount < 0.0f) return false;
    const char* key = OnlineBalanceKey();
    const float stored = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetFloat(key) : Total_cash;
    if (amount > stored) return false;
    Total_cash = stored - amount;
    StoreBalance();
    TotalChipsChaal -= amount;
    return true;
}

void Player::WonNow(float amount, int extraWinners) {
    if (!mine_ || amount < 0.0f || extraWinners < 0) return;
    AskPanel("RestFunc");
    AskPanel("myWonParticle");
    isWon = true;
    const float share = amount / static_cast<float>(extraWinners + 1);
    // Read back what is stored so that a payment always lands on the balance as kept.
    const char* key = OnlineBalanceKey();
    if (PlayerPrefs::HasKey(key)) Total_cash = PlayerPrefs::GetFloat(key);
    if (WouldReachCeiling(Total_cash, share)) return;
    Total_cash += share;
    StoreBalance();
    ++TotalWon;
    TotalChipsChaal += share;
    if (CountLevelWin())
        if (auto* menu = GameObject::Find("MainMenuObj")) menu->SendMessage("CheckLevel");
}

void Player::StoreBalance() {
    AskPanel("ChipsText", Total_cash);
    PlayerPrefs::SetFloat(OnlineBalanceKey(), Total_cash);
    AskPanel("SetScoreFb");
}

bool Player::TakeBet(float bet) {
    if (!CheckCash(bet)) return false;
    lastBet = bet;
    return true;
}

float Player::FullBet() const {
    return stakes::BetFor(bootAmt, is_see);
}

float Player::BetNow() const {
    auto* turn = Turn_Script.get();
    return turn ? stakes::WithinPotLimit(FullBet(), turn->boot_amount, turn->totalBoot) : FullBet();
}

bool Player::CanDoubleNow() const {
    return stakes::CanDouble(bootAmt, IncBootLimt) && BetNow() >= FullBet();
}

void Player::EndTurn() {
    StopSequence(turnTimer_);
    ispakistan = false;
    Starttimer = false;
}

// ---- the user's actions ----------------------------------------------------------------

void Player::chaalPNow() {
    auto* turn = Turn_Script.get();
    if (!mine_ || !turn || !TakeBet(BetNow())) return;
    EndTurn();
    AskPanel("CashAminCall");
    turn->i_wSideshow = true;
    turn->Chaal(lastBet);
}

void Player::packPNow() {
    auto* turn = Turn_Script.get();
    if (!mine_ || !turn) return;
    EndTurn();
    turn->NowPack(my);
    is_pack = true;
    turn->i_wSideshow = true;
}

void Player::sideShowPNow() {
    auto* turn = Turn_Script.get();
    // Without a player to ask, no stake is taken.
    if (!turn || turn->sideShow_P.IsNone()) return;
    StakeThenAsk(&ControleTurn::SideShowCall);
}

void Player::showPNow() {
    StakeThenAsk(&ControleTurn::ShowCards);
    AskPanel("CashAminCall");
}

// A side show or show: the bet is taken, then booked once on every client, as a chaal (cut to
// the pot limit) when it brings the pot to the limit, else by the request itself.
void Player::StakeThenAsk(void (ControleTurn::*ask)()) {
    auto* turn = Turn_Script.get();
    if (!mine_ || !turn) return;
    const bool reaches = turn->PotReachesLimit(FullBet());
    if (!TakeBet(reaches ? BetNow() : FullBet())) return;
    EndTurn();
    AskPanel("CashAminCall");
    if (reaches)
        turn->Chaal(lastBet);
    else
        (turn->*ask)();
}

void Player::seePNow() {
    auto* turn = Turn_Script.get();
    if (!mine_ || !turn) return;
    is_see = true;
    turn->is_SEE = true;
    turn->i_seeCard();
}

void Player::plusCNow() {
    if (!CanDoubleNow()) return;
    bootAmt *= 2.0f;
    if (!CanDoubleNow()) AskPanel("OffIncDec");
}

void Player::minusCNow() {
    bootAmt *= 0.5f;
}

void Player::giveShowYes() {
    if (auto* turn = Turn_Script.get(); mine_ && turn) turn->showMyCards();
}

// Declining sends nothing: the master's side-show fallback moves the game on.
void Player::giveShowNo() {}

void Player::Give_tip() {
    if (!mine_) return;
    const float boot = TableBoot();
    if (!CheckCash(boot)) return;
    if (auto* hub = pDataScript.get()) hub->give_tip();
}

void Player::SendFemaleCall() {
    if (auto* hub = pDataScript.get(); mine_ && hub) hub->ChangeCharacter();
}

// ---- asked by the turn engine ----------------------------------------------------------

// amount is the table's stake after a bet (in blind terms); the panel shows what the next
// chaal takes.
void Player::updateBootAmt(float amount) {
    if (amount >= bootAmt) bootAmt = amount;
    AskPanel("CheckBootAmt", BetNow());
}

void Player::OnseeBtn() {
    if (Onsee) return;
    Onsee = true;
    AskPanel("On_seeBtn");
    TotalGPlay += 1.0f;
}

void Player::isShowFun() {
    AskPanel("showChkFun");
}

void Player::SideShowOn() {
    AskPanel("SideshowOnFun");
}

void Player::SideShowOff() {
    AskPanel("SideshowOffFun");
}

void Player::isGiveShowOn() {
    if (is_pack) return;
    is_giveSideShow = true;
    StopSequence(giveShowTimer_);
    giveShowTimer_ = StartSequence(GiveShowDialog());
}

Sequence Player::GiveShowDialog() {
    AskPanel("SideShowDialogOn");
    co_await Wait(kGiveShowSeconds);
    is_giveSideShow = false;
    AskPanel("SideShowDialogOff");
}

void Player::isGiveShowOff() {
    StopSequence(giveShowTimer_);
    is_giveSideShow = false;
    AskPanel("SideShowDialogOff");
}

void Player::ResetPlayerVal() {
    AskPanel("RestFunc");
    // The panel's cards and its pack mark belong to one round: without this a user who
    // packed once would never get his controls again.
    if (mine_) AskPanel("DefaulCard");
    is_see = is_chaal = is_pack = is_giveSideShow = isWon = Onsee = is_side_show = is_show = false;
    isstartGame = false;
    bootAmt = TableBoot();
    if (!mine_) return;
    if (auto* info = otherpinfo_script.get())
        info->SendMyInfo(static_cast<float>(TotalWon), StartTableChips, TotalChipsChaal,
                         TotalGPlay);
}

void Player::DestoryObj() {
    if (auto* hub = pDataScript.get()) hub->off_user();
    AskPanel("RestFunc");
    AskPanel("DefaulCard");
    if (auto* info = otherpinfo_script.get()) info->ULeave();
    if (mine_) StoreBalance();
    StopAllSequences();
    auto& client = net::Client::Current();
    if (!client.InRoom() || !client.Destroy(&gameObject())) GameObject::Destroy(&gameObject());
}

void Player::CheckTurn(int actorId) {
    if (actorId == my.actorId && !my.IsNone()) ispakistan = true;
}

void Player::AskPanel(const char* operation, const engine::Value& arg) {
    if (auto* panel = userAnimScript.get()) panel->SendMessage(operation, arg);
}

}  // namespace tp
