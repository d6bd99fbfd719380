/*
 * Holds the ad networks, the reward check and the ad screen installed for the current thread, and
 * turns reward receipts into one line of text and back. The Use functions fill one thread_local
 * record that the getters read, so what one thread installs is not seen by another.
 */
#include "platform/sdk/AdSdk.h"

#include <sstream>

namespace tp::sdk {
namespace {

struct Installed {
    std::shared_ptr<IAdNetworkA> a;
    std::shared_ptr<IAdNetworkB> b;
    std::shared_ptr<IRewardCheck> rewards;
    // Not owned, unlike the networks: whoever installs a screen must replace it here before
    // destroying it.
    IAdScreen* screen = nullptr;
};

Installed& Current() {
    thread_local Installed installed;
    return installed;
}

// Holds a text field to 1 to 64 characters from a set without '|', which would shift the fields
// after it.
bool Plain(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '/' ||
              c == '-'))
            return false;
    return true;
}

}  // namespace

std::string RewardReceipt::Encode() const {
    std::ostringstream out;
    out << "r1|" << view << '|' << unit << '|' << device << '|' << amount << '|' << issued << '|'
        << signature;
    return out.str();
}

std::optional<RewardReceipt> RewardReceipt::Decode(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, '|')) parts.push_back(part);
    if (parts.size() != 7 || parts[0] != "r1") return std::nullopt;
    RewardReceipt r;
    r.view = parts[1];
    r.unit = parts[2];
    r.device = parts[3];
    r.signature = parts[6];
    if (!Plain(r.view) || !Plain(r.unit) || !Plain(r.device) || !Plain(r.signature))
        return std::nullopt;
    try {
        size_t used = 0;
        r.amount = std::stoi(parts[4], &used);
        // stoi stops at the first character it cannot use: "12x" gives 12 with used at 2 of 3, and
        // is refused.
        if (used != parts[4].size()) return std::nullopt;
        r.issued = std::stoll(parts[5], &used);
        if (used != parts[5].size()) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return r;
}

IAdScreen* AdScreen::Current() {
    // Qualified, because a bare Current() here would call this method again.
    return sdk::Current().screen;
}

void AdScreen::Use(IAdScreen* screen) {
    sdk::Current().screen = screen;
}

IAdNetworkA* AdNetworks::A() {
    // The raw pointer does not keep the network alive once a later Use replaces it.
    return Current().a.get();
}

IAdNetworkB* AdNetworks::B() {
    return Current().b.get();
}

IRewardCheck* AdNetworks::Rewards() {
    return Current().rewards.get();
}

void AdNetworks::Use(std::shared_ptr<IAdNetworkA> a, std::shared_ptr<IAdNetworkB> b,
                     std::shared_ptr<IRewardCheck> rewards) {
    auto& c = Current();
    c.a = std::move(a);
    c.b = std::move(b);
    c.rewards = std::move(rewards);
}

}  // namespace tp::sdk
