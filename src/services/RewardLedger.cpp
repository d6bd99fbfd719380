/*
 * Keeps the owed receipts as encoded lines under one preference key, and a paid mark of 1 under a
 * separate key for each view. Owe adds a line, Pay and Drop take it out, and Owed decodes what is
 * there. The calls read the store afresh, so there is no copy in memory to go stale.
 */
#include "services/RewardLedger.h"

#include <sstream>

#include "platform/engine/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

namespace tp {

using engine::PlayerPrefs;

namespace {

std::vector<std::string> OwedLines() {
    std::vector<std::string> out;
    std::istringstream in(PlayerPrefs::GetString(keys::kAdRewardsOwed));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

void StoreLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    if (all.empty())
        PlayerPrefs::DeleteKey(keys::kAdRewardsOwed);
    else
        PlayerPrefs::SetString(keys::kAdRewardsOwed, all);
}

// Takes the view's line out of the owed list; false when it was not there.
bool Unowe(const std::string& view) {
    std::vector<std::string> lines = OwedLines();
    const size_t before = lines.size();
    // A line that does not decode matches no view, so it stays in the store.
    std::erase_if(lines, [&](const std::string& l) {
        auto r = sdk::RewardReceipt::Decode(l);
        return r && r->view == view;
    });
    if (lines.size() == before) return false;
    StoreLines(lines);
    return true;
}

}  // namespace

bool RewardLedger::Paid(const std::string& view) {
    return PlayerPrefs::GetInt(keys::kAdRewardPaidPrefix + view) == 1;
}

bool RewardLedger::Owe(const sdk::RewardReceipt& receipt) {
    // Both checks are needed: Pay removes the line, so after payment only the mark tells that the
    // view is known.
    if (Paid(receipt.view)) return false;
    for (const auto& r : Owed())
        if (r.view == receipt.view) return false;
    std::vector<std::string> lines = OwedLines();
    lines.push_back(receipt.Encode());
    StoreLines(lines);
    return true;
}

std::vector<sdk::RewardReceipt> RewardLedger::Owed() {
    std::vector<sdk::RewardReceipt> out;
    for (const auto& l : OwedLines())
        if (auto r = sdk::RewardReceipt::Decode(l)) out.push_back(*r);
    return out;
}

void RewardLedger::Drop(const std::string& view) {
    Unowe(view);
}

bool RewardLedger::Pay(const std::string& view, const std::function<void()>& grant) {
    if (Paid(view)) return false;
    // The transaction has to open before Unowe writes: opened later, a crash could erase the debt
    // with nothing granted.
    PlayerPrefs::Transaction paid;
    if (!Unowe(view)) return false;
    PlayerPrefs::SetInt(keys::kAdRewardPaidPrefix + view, 1);
    grant();
    return true;
}

}  // namespace tp
