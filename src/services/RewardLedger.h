// What the game owes for rewarded views, kept in the preference store: a receipt is owed from
// the moment its view ends until it is paid or found forged, and a paid view is remembered by
// its id. The payment (the grant, the end of the debt and the paid mark) is one transaction,
// so a crash pays a view wholly or not at all, and a replayed receipt finds it paid.
// Thread rule: main thread (the thread's preference store).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/AdSdk.h"

namespace tp {

class RewardLedger {
public:
    static bool Paid(const std::string& view);
    // Records the receipt as owed; false when its view is paid or owed already.
    static bool Owe(const sdk::RewardReceipt& receipt);
    // Receipts owed, oldest first (a line that does not read back is left out).
    static std::vector<sdk::RewardReceipt> Owed();
    // A receipt never to be paid (forged): no longer owed.
    static void Drop(const std::string& view);
    // In one transaction: grant() (which writes the balance), the view marked paid, the
    // receipt no longer owed. Does nothing when the view is paid already or not owed.
    static bool Pay(const std::string& view, const std::function<void()>& grant);
};

}  // namespace tp
