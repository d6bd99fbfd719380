/*
 * Plays one computer opponent at the offline table. The table seats it with FirstCallAi, hands it
 * stake and cards, then calls AiTurn; after a wait, random draws decide whether it looks at its
 * cards, raises, bets, asks for a show or packs. Bets and packs are booked through GamePlay, while
 * TurnAnimAi animates them; both are found on the object tagged game_Play. Once isIpack is set,
 * later turns, side show requests, card showing and wins pass this opponent by.
 */
#include "offline/Ai3Patti.h"

#include <algorithm>

#include "cards/CardsTexture.h"
#include "levels/StakeRule.h"
#include "offline/GamePlay.h"
#include "offline/OpponentCast.h"
#include "offline/TurnAnimAi.h"
#include "platform/engine/Random.h"

namespace tp {

using engine::GameObject;
using engine::Random;
using engine::Sequence;
using engine::Wait;

void Ai3Patti::BindOperations(engine::OpTable<Ai3Patti>& ops) {
    ops.Bind("FirstCallAi", &Ai3Patti::FirstCallAi);
    ops.Bind("Bootdata", &Ai3Patti::Bootdata);
    ops.Bind("AiCard", &Ai3Patti::AiCard);
    ops.Bind("AiTurn", &Ai3Patti::AiTurn);
    ops.Bind("AiSideShow", &Ai3Patti::AiSideShow);
    ops.Bind("AiWon", &Ai3Patti::AiWon);
    ops.Bind("ShowCards", &Ai3Patti::ShowCards);
    ops.Bind("AiDestory", &Ai3Patti::AiDestory);
}

void Ai3Patti::Awake() {
    if (GameObject* table = GameObject::FindWithTag("game_Play"))
        catdTextueScript = table->GetComponent<CardsTexture>();
}

void Ai3Patti::Start() {
    FindTable();
}

// Called again from AiTurn and SideShowWait, so a table that wasn't there at Start is still picked
// up later.
void Ai3Patti::FindTable() {
    if (gamePlayScript != nullptr && turnScript != nullptr) return;
    if (GameObject* table = GameObject::FindWithTag("game_Play")) {
        gamePlayScript = table->GetComponent<GamePlay>();
        turnScript = table->GetComponent<TurnAnimAi>();
        if (catdTextueScript == nullptr) catdTextueScript = table->GetComponent<CardsTexture>();
    }
}

void Ai3Patti::GetAiPosiArr(const std::array<GameObject*, 4>& posiArr) {
    AiPosi = posiArr;
}

void Ai3Patti::FirstCallAi(int id, int position, std::string name) {
    myId = id;
    myPosition = position;
    // GetAiPosiArr has to run first, since the seat is taken from AiPosi here. A position outside
    // 0 to 3 picks no seat; with none set, the name is stored but no label is touched.
    if (position >= 0 && position < 4) myAiposition = AiPosi[static_cast<size_t>(position)];
    myname = std::move(name);
    if (myAiposition == nullptr) return;
    if (GameObject* nameObj = myAiposition->FindChild("Name"))
        if (auto* label = nameObj->GetComponent<engine::Text>()) label->text = myname;
    if (GameObject* statusObj = myAiposition->FindChild("Status"))
        cardStatus = statusObj->GetComponent<engine::Text>();
    if (cardStatus != nullptr) cardStatus->text = "Blind";
}

void Ai3Patti::Bootdata(float bootAmount, float maxboot) {
    boot_amount = bootAmount;
    max_boot = maxboot;
}

void Ai3Patti::AiCard(int id, int card1, int card2, int card3, int color1, int color2, int color3) {
    // Cards for another id are ignored, so the same call can go to several opponents.
    if (id != myId) return;
    // Stored before the texture check: HandIsStrong needs the values even when there are no
    // pictures to set.
    myCardsArr = {card1, card2, card3};
    myColorArr = {color1, color2, color3};
    if (catdTextueScript == nullptr) return;
    for (size_t i = 0; i < 3; ++i)
        if (Ai_SeenCard[i] != nullptr)
            Ai_SeenCard[i]->sprite = catdTextueScript->GetCardArr(myCardsArr[i], myColorArr[i]);
}

void Ai3Patti::AiTurn(int id) {
    if (id != myId || isIpack) return;
    FindTable();
    if (turnScript != nullptr) turnScript->OtherTurnAnim(myPosition);
    StartSequence(TurnWait());
}

// One turn: perhaps look at the cards, perhaps double the stake, then bet, show or pack. The
// second draw serves both the doubling and the choice of move, so a 3 can double the stake and
// then ask for a show at the doubled price.
Sequence Ai3Patti::TurnWait() {
    co_await Wait(4.0f);
    if (gamePlayScript == nullptr) co_return;
    const int seeDraw = Random::Range(1, 10);
    // seeNow lets the hand be looked at only once; from then on Bet charges the seen price.
    if (seeDraw % 2 == 0 && !seeNow) {
        seeNow = true;
        i_see = true;
        gamePlayScript->seeCardsCheck(myId);
        if (cardStatus != nullptr) cardStatus->text = "Seen";
        // The table's line for a man, with the pronoun that fits a woman.
        gamePlayScript->TableInfoMsg(
            myname + (OpponentCast::IsFemaleName(myname) ? " see her cards." : " see his cards."));
        // A strong hand clears i_see but not seeNow: it pays the seen price yet takes the blind
        // branch below, so it keeps betting and never packs or asks for a show on its own turn.
        if (HandIsStrong()) i_see = false;
    }
    const int action = Random::Range(1, 10);
    // The doubled stake stays in boot_amount for later turns. A stake of 100 becomes 200, so a
    // seen opponent then bets 400.
    if ((action == 3 || action == 9) && stakes::CanDouble(boot_amount, max_boot))
        boot_amount *= 2.0f;

    if (!i_see) {
        ChaalAi();
    } else if (!isShowOpt) {
        // A weak seen hand packs on 4 or 8 while no show is possible; with isShowOpt set it no
        // longer packs here, but shows or bets.
        if (action == 4 || action == 8)
            pack();
        else
            ChaalAi();
    } else if (action == 2 || action == 3 || action == 6 || action == 8) {
        // A show whose bet would reach the pot limit becomes a plain bet, which ChaalAi keeps
        // within the limit.
        if (stakes::ReachesPotLimit(Bet(), gamePlayScript->bootAdd, gamePlayScript->totalBootLimit))
            ChaalAi();
        else
            ShowAi();
    } else {
        ChaalAi();
    }
}

// A trail, a run of three ranks or three of one suit; a pair or less is weak.
bool Ai3Patti::HandIsStrong() const {
    // Sorted on a copy, because myColorArr matches myCardsArr by index. Ranks 7, 5, 6 become 5, 6,
    // 7 and count as a run; once sorted, equal first and last ranks mean a trail.
    std::array<int, 3> r = myCardsArr;
    std::sort(r.begin(), r.end());
    const bool trail = r[0] == r[2];
    const bool run = r[1] == r[0] + 1 && r[2] == r[1] + 1;
    const bool colour = myColorArr[0] == myColorArr[1] && myColorArr[1] == myColorArr[2];
    return trail || run || colour;
}

// Blind it bets the stake, seen twice the stake.
float Ai3Patti::Bet() const {
    return stakes::BetFor(boot_amount, seeNow);
}

// Relies on TurnWait having checked gamePlayScript. The limited bet is both booked and animated,
// so the chips shown match the amount paid.
void Ai3Patti::ChaalAi() {
    const float bet = gamePlayScript->StakeWithinLimit(Bet());
    gamePlayScript->checkBoot(bet);
    if (turnScript != nullptr) turnScript->Chaal_AnimOther(bet, myPosition);
}

// The bet isn't limited here: TurnWait has already ruled out one that reaches the pot limit.
void Ai3Patti::ShowAi() {
    const float bet = Bet();
    gamePlayScript->ShowCards(myId, bet);
    if (turnScript != nullptr) turnScript->Chaal_AnimOther(bet, myPosition);
}

void Ai3Patti::pack() {
    if (turnScript != nullptr) turnScript->PackOther_Anim(myPosition);
    // Set before CheckPack, so if booking the pack ends the round, calls coming back to this
    // opponent already find it packed.
    isIpack = true;
    if (gamePlayScript != nullptr) {
        // Said before it is booked: a pack that ends the round must leave the result line.
        gamePlayScript->TableInfoMsg(myname + " Packed.");
        gamePlayScript->CheckPack(myId);
    }
    SetActive(PackObj, true);
    SetActive(AiSideParitcle, false);
}

void Ai3Patti::AiSideShow(int id) {
    if (id != myId || isIpack) return;
    SetActive(AiSideParitcle, true);
    StartSequence(SideShowWait());
}

Sequence Ai3Patti::SideShowWait() {
    co_await Wait(4.0f);
    FindTable();
    const int draw = Random::Range(1, 10);
    SetActive(AiSideParitcle, false);
    if (gamePlayScript == nullptr) co_return;
    // An odd draw refuses the side show, an even one accepts it.
    if (draw % 2 != 0) {
        gamePlayScript->noSideshow();
        co_return;
    }
    gamePlayScript->TableInfoMsg(myname + " give sideshow.");
    // Cards are turned up before the table compares them: if the result packs this opponent,
    // ShowCards would do nothing afterwards.
    ShowCards();
    gamePlayScript->GiveSideShow(myId);
}

void Ai3Patti::ShowCards() {
    if (isIpack) return;
    if (turnScript != nullptr) {
        switch (myPosition) {
            case 0:
                turnScript->OffCardWaitOne();
                break;
            case 1:
                turnScript->OffCardWaitTwo();
                break;
            case 2:
                turnScript->OffCardWaitThree();
                break;
            case 3:
                turnScript->OffCardWaitFour();
                break;
            default:
                break;
        }
    }
    for (engine::Image* card : Ai_SeenCard)
        if (card != nullptr) card->gameObject().SetActive(true);
    if (cardStatus != nullptr) cardStatus->text = " Seen";
}

void Ai3Patti::AiWon(int Wonid, int totalWon) {
    // Wonid is one less than the opponent's id: Wonid 2 addresses myId 3. A won side show needs no
    // action, as the round goes on.
    if (isIpack || Wonid + 1 != myId || totalWon == GamePlay::kSideShowWon) return;
    // Here Wonid names the loser of the side show, who packs instead of celebrating.
    if (totalWon == GamePlay::kSideShowLost) {
        pack();
        return;
    }
    SetActive(AiParitcle, true);
    if (gamePlayScript != nullptr)
        gamePlayScript->TableInfoMsg(gamePlayScript->WonLine(myname, Wonid));
}

void Ai3Patti::AiDestory() {
    SetActive(PackObj, false);
    SetActive(AiParitcle, false);
    SetActive(AiSideParitcle, false);
    GameObject::Destroy(&gameObject());
}

void Ai3Patti::SetActive(GameObject* obj, bool on) {
    if (obj != nullptr) obj->SetActive(on);
}

}  // namespace tp
