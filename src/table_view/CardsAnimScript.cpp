/*
 * Runs the deal: builds a card object for each seat and one for the user, switches on those taking
 * part, drives their animators through timed passes and then destroys them. RequestStart only
 * stores a deal, which Update hands to StartAnimNow; from there InstanAnimObj builds, StatNowAnim
 * shows the deck and startAnim runs the passes. Objects have to be switched on before the passes
 * begin, because a pass leaves inactive ones alone.
 */
#include "table_view/CardsAnimScript.h"

#include "platform/engine/Scene.h"
#include "profile/omni.h"
#include "table_view/CardEventCall.h"

namespace tp {

using engine::GameObject;
using engine::Sequence;
using engine::Wait;

namespace {

constexpr const char* kSeatParams[4] = {"CardA1", "CardA2", "CardA3", "CardA4"};

}  // namespace

void CardsAnimScript::BindOperations(engine::OpTable<CardsAnimScript>& ops) {
    ops.Bind("InstanAnimObj", &CardsAnimScript::InstanAnimObj);
    ops.Bind("StatNowAnim", &CardsAnimScript::StatNowAnim);
    ops.Bind("Start_Anim_Now", &CardsAnimScript::Start_Anim_Now);
    ops.Bind("tt", &CardsAnimScript::tt);
    ops.Bind("OffCardsObj", &CardsAnimScript::OffCardsObj);
    ops.Bind("DestroyObjet", &CardsAnimScript::DestroyObjet);
}

void CardsAnimScript::Update() {
    if (!animChk) return;
    // Cleared before the deal starts, so one request gives one deal.
    animChk = false;
    StartAnimNow(Arr, Uuuu);
}

// A null GamePlayObj counts as shown and a null LoadingObj as not loading.
bool CardsAnimScript::TableShown() const {
    const bool shown = GamePlayObj == nullptr || GamePlayObj->activeInHierarchy();
    const bool loading = LoadingObj != nullptr && LoadingObj->activeInHierarchy();
    return shown && !loading;
}

bool CardsAnimScript::Is3D() const {
    return omni::View3D == 1 && !I_Anim3D[0].empty();
}

// Any number outside 0 to 2 gets the fourth seat's cards, so callers check the range first.
std::array<GameObject*, 3>& CardsAnimScript::SeatCards(int s) {
    const bool in3d = Is3D();
    switch (s) {
        case 0:
            return in3d ? card3Dget1 : cardget1;
        case 1:
            return in3d ? card3Dget2 : cardget2;
        case 2:
            return in3d ? card3Dget3 : cardget3;
        default:
            return in3d ? card3Dget4 : cardget4;
    }
}

// Both decks are set on every call, so the one for the other view is always switched off.
void CardsAnimScript::ShowDeck(bool on) {
    if (DeafaultCard != nullptr) DeafaultCard->SetActive(on && !Is3D());
    if (Default3Dcard != nullptr) Default3Dcard->SetActive(on && Is3D());
}

void CardsAnimScript::InstanAnimObj() {
    if (!TableShown()) return;
    // A deal that starts while the last one's objects remain replaces them.
    DestroyObjet();
    const bool in3d = Is3D();
    GameObject* parent = in3d ? CardAnim3DParnt : CardAnimParnt;
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        GameObject* obj =
            engine::SceneManager::Instantiate(in3d ? I_Anim3D[i] : I_animObj[i], parent);
        // The seat's entries stay null after DestroyObjet, and the later steps skip it.
        if (obj == nullptr) continue;
        objectAnim[i] = obj;
        anim[i] = obj->GetComponent<engine::Animator>();
        if (auto* ev = obj->GetComponent<CardEventCall>()) {
            ev->impact = CardSound;
            ev->CardEvent = SeatCards(s);
        }
        // Built inactive: the caller then switches on just the seats in the deal.
        obj->SetActive(false);
    }
    GameObject* user = engine::SceneManager::Instantiate(in3d ? U_Anim3D : I_aUserObj, parent);
    if (user != nullptr) {
        U_AnimObj = user;
        userAnim = user->GetComponent<engine::Animator>();
        if (auto* ev = user->GetComponent<CardEventCall>()) {
            ev->impact = CardSound;
            ev->CardEvent = cardgetUser;
            if (in3d) {
                ev->CardEvent3dV = card3DgetUser;
                ev->isUserIn = true;
            }
        }
        user->SetActive(false);
    }
}

void CardsAnimScript::StartAnimNow(const std::vector<int>& seats, bool userIn) {
    InstanAnimObj();
    for (int s : seats) {
        if (s < 0 || s > 3) continue;  // 199 marks an empty place
        if (GameObject* obj = objectAnim[static_cast<size_t>(s)].get()) obj->SetActive(true);
    }
    if (userIn)
        if (GameObject* user = U_AnimObj.get()) user->SetActive(true);
    StatNowAnim();
}

// A second request before the next Update replaces the first.
void CardsAnimScript::RequestStart(const std::vector<int>& seats, bool userIn) {
    Arr = seats;
    Uuuu = userIn;
    animChk = true;
}

void CardsAnimScript::StatNowAnim() {
    if (!TableShown()) return;
    ShowDeck(true);
    // An earlier sequence left running would reach its end during this deal and destroy the new
    // objects.
    StopSequence(pass_);
    pass_ = StartSequence(startAnim(0));
}

// One pass of the deal, which starts the next until kPasses have run; the last one clears up. If
// the table is hidden, a pass sets no integers but still waits, so the clearing up comes all the
// same.
Sequence CardsAnimScript::startAnim(int pass) {
    if (TableShown()) {
        for (size_t s = 0; s < 4; ++s) {
            GameObject* obj = objectAnim[s].get();
            if (obj != nullptr && obj->activeSelf() && anim[s] != nullptr)
                anim[s]->SetInteger(kSeatParams[s], 1);
        }
        if (GameObject* user = U_AnimObj.get(); user != nullptr && user->activeSelf()) {
            if (UserObj == nullptr || UserObj->activeInHierarchy()) {
                if (userAnim != nullptr) userAnim->SetInteger("CardAU", 1);
            } else {
                // Once switched off, the user's object is also passed over by the remaining
                // passes.
                user->SetActive(false);
            }
        }
    }
    co_await Wait(kPassSeconds);
    if (pass < kPasses - 1) {
        // pass_ has to name the newest sequence, or StopSequence would miss the pass now running.
        pass_ = StartSequence(startAnim(pass + 1));
        co_return;
    }
    ShowDeck(false);
    co_await Wait(0.5f);
    DestroyObjet();
}

// n is the last seat's index, not a count: 1 switches on seats 0 and 1. The user's object is
// switched on whatever n is.
void CardsAnimScript::Start_Anim_Now(int n) {
    InstanAnimObj();
    for (int s = 0; s <= n && s < 4; ++s)
        if (GameObject* obj = objectAnim[static_cast<size_t>(s)].get()) obj->SetActive(true);
    if (GameObject* user = U_AnimObj.get()) user->SetActive(true);
    StatNowAnim();
}

void CardsAnimScript::tt() {
    InstanAnimObj();
    StopSequence(pass_);
    pass_ = StartSequence(startAnim(0));
}

// Hides the objects without stopping the sequence, whose last pass still destroys them.
void CardsAnimScript::OffCardsObj() {
    for (auto& ref : objectAnim)
        if (GameObject* obj = ref.get()) obj->SetActive(false);
    if (GameObject* user = U_AnimObj.get()) user->SetActive(false);
    ShowDeck(false);
}

void CardsAnimScript::DestroyObjet() {
    for (size_t s = 0; s < 4; ++s) {
        if (GameObject* obj = objectAnim[s].get()) GameObject::Destroy(obj);
        objectAnim[s].Reset(nullptr);
        // The animator belongs to the destroyed object, so its plain pointer is dropped along with
        // it.
        anim[s] = nullptr;
    }
    if (GameObject* user = U_AnimObj.get()) GameObject::Destroy(user);
    U_AnimObj.Reset(nullptr);
    userAnim = nullptr;
    ShowDeck(false);
}

}  // namespace tp
