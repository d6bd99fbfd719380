/*
 * Sells the gifts of the panel. A button runs Buy with its number, and BuyGift checks the
 * receiver, takes the price through the user's seat and then messages the panel object to send.
 * That order matters: a failed check or payment returns before anything is sent.
 */
#include "online/GitBtnPress.h"

#include "online/ControleTurn.h"
#include "online/GiftScript.h"
#include "online/Player.h"
#include "platform/engine/PlayerPrefs.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"

namespace tp {

template <size_t... I>
void GitBtnPress::BindButtons(engine::OpTable<GitBtnPress>& ops, std::index_sequence<I...>) {
    (ops.Bind(GiftCatalogue()[I].button, &GitBtnPress::Buy<static_cast<int>(I) + 1>), ...);
}

void GitBtnPress::BindOperations(engine::OpTable<GitBtnPress>& ops) {
    BindButtons(ops, std::make_index_sequence<kGiftCount>{});
    ops.Bind("CheckCash", &GitBtnPress::CheckCash);
    ops.Bind("BuyGift", &GitBtnPress::BuyGift);
    ops.Bind("CancleBtn", &GitBtnPress::CancleBtn);
    ops.Bind("ShowBalance", &GitBtnPress::ShowBalance);
}

Player* GitBtnPress::Seat() const {
    Player* s = seat;
    if (s == nullptr)
        if (auto* t = engine::GameObject::FindWithTag("turn"))
            if (auto* turn = t->GetComponent<ControleTurn>()) s = turn->my_playerScript.get();
    // A seat that is not the user's own counts as none, so nobody else's chips are spent.
    return s != nullptr && s->IsMine() ? s : nullptr;
}

bool GitBtnPress::CheckCash(float Gprice) {
    Player* s = Seat();
    // Written as a negated comparison so that NaN is refused together with negative prices.
    if (s == nullptr || !(Gprice >= 0.0f)) return false;
    // The seat stores the reduced balance and carries it into its next bets.
    if (!s->CheckCash(Gprice)) {
        if (chipsMessage != nullptr) chipsMessage->SendMessage("sitErr");
        return false;
    }
    ShowBalance();
    return true;
}

void GitBtnPress::ShowBalance() {
    if (chipsText != nullptr)
        chipsText->text = "$ " + AmountText(engine::PlayerPrefs::GetFloat(OnlineBalanceKey()));
}

void GitBtnPress::BuyGift(int number) {
    const Gift* gift = FindGift(number);
    if (gift == nullptr) return;
    // The receiver left while the panel was open: the gift would show nowhere, so it costs
    // nothing and the panel closes.
    if (auto* gifts = gameObject().GetComponent<GiftScript>();
        gifts != nullptr && !gifts->ReceiverSeated()) {
        CancleBtn();
        return;
    }
    if (!CheckCash(gift->price)) return;
    gameObject().SendMessage("GiftSendNow", number);
}

void GitBtnPress::CancleBtn() {
    gameObject().SendMessage("OffGift");
}

}  // namespace tp
