// The proof that a rewarded view was watched to the end: what was watched, by which device,
// for how many chips and when, signed with HMAC-SHA256 under the service's reward key. Only
// the service holds the key; a game redeems a receipt by asking the service to check it.
// Thread rule: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tp::ads {

struct Receipt {
    std::string view;  // the served ad's id, unique per view
    std::string unit;
    std::string device;
    int amount = 0;
    int64_t issued = 0;     // seconds since 1970
    std::string signature;  // 64 hex digits
};

// The signed text: every field in a fixed order under a version tag.
std::string ReceiptMessage(const Receipt& receipt);

class RewardKey {
public:
    // Throws std::invalid_argument unless hex is 64 hex digits.
    static RewardKey FromHex(const std::string& hex);
    // The key kept in `path` (mode 0600), made from random bytes when the file is missing.
    // Throws std::runtime_error when it can be neither read nor written.
    static RewardKey LoadOrCreate(const std::string& path);

    std::string Sign(const Receipt& receipt) const;
    // Constant-time check of the receipt's signature.
    bool Verifies(const Receipt& receipt) const;

private:
    unsigned char key_[32] = {};
};

// An id, unit or device as the service accepts it: 1 to 64 of [A-Za-z0-9._/-].
bool PlainId(const std::string& s);

}  // namespace tp::ads
