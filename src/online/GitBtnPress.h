// The gift panel's buttons and the payment: each catalogue button pays its gift's price from
// the balance in use through the user's seat, then asks the panel object to send the gift
// ("GiftSendNow" with its number, run by the gift panel's own component on the same object).
// Short of the price nothing is paid or sent and the table shows its chips message; with no
// seat of his own (standing, watching) the user buys nothing, nor for a receiver who is no
// longer at the table.
// Thread rule: main thread of the table's engine.
#pragma once

#include <utility>

#include "online/GiftCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Text.h"

namespace tp {

class Player;

class GitBtnPress : public engine::Component {
    TP_OPERATIONS(GitBtnPress)
public:
    engine::Text* chipsText = nullptr;           // the amount display on the panel's chip label
    engine::GameObject* chipsMessage = nullptr;  // runs "sitErr": the table's chips message
    Player* seat = nullptr;                      // the user's own seat; found on the table if unset

    // Pays a price from the balance in use; false, paying nothing, when it is more than the
    // balance or there is no seat of the user's.
    bool CheckCash(float Gprice);
    // A catalogue button: pays, then asks for the gift to be sent.
    void BuyGift(int number);
    void CancleBtn();
    // The balance in use on the panel's chip label, as the panel opens.
    void ShowBalance();

private:
    template <int N>
    void Buy() {
        BuyGift(N);
    }
    template <size_t... I>
    static void BindButtons(engine::OpTable<GitBtnPress>& ops, std::index_sequence<I...>);
    Player* Seat() const;
};

}  // namespace tp
