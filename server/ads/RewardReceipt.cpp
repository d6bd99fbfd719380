/*
 * Signs reward receipts and checks them with HMAC-SHA256 from libsodium. Signing and checking
 * build their text through the same function, so a change to a signed field makes the check fail.
 * The key is read from hex or from a file, which is made from random bytes on first use; keys and
 * signatures are both stored as hex.
 */
#include "server/ads/RewardReceipt.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tp::ads {
namespace {

void NeedSodium() {
    // A local static runs its initialiser once even when several threads arrive together.
    // sodium_init answers 1 when it has already run, so only a negative result is a failure.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium cannot start");
}

std::string Hex(const unsigned char* bytes, size_t n) {
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back then
    // leaves 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

bool FromHexInto(const std::string& hex, unsigned char* out, size_t n) {
    if (hex.size() != n * 2) return false;
    size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at the first character that is not hex without
    // failing, so the checks of len and end are what reject such text.
    return sodium_hex2bin(out, n, hex.data(), hex.size(), nullptr, &len, &end) == 0 && len == n &&
           end == hex.data() + hex.size();
}

}  // namespace

std::string ReceiptMessage(const Receipt& r) {
    std::ostringstream m;
    // The signature itself stays out. Changing the tag, the order or the separators voids every
    // receipt already signed.
    m << "tp-reward-v1\n"
      << r.view << '\n'
      << r.unit << '\n'
      << r.device << '\n'
      << r.amount << '\n'
      << r.issued;
    return m.str();
}

RewardKey RewardKey::FromHex(const std::string& hex) {
    RewardKey k;
    if (!FromHexInto(hex, k.key_, sizeof k.key_))
        throw std::invalid_argument("the reward key is 64 hex digits");
    return k;
}

RewardKey RewardKey::LoadOrCreate(const std::string& path) {
    NeedSodium();
    std::ifstream in(path);
    if (in) {
        std::string hex;
        in >> hex;
        try {
            return FromHex(hex);
        } catch (const std::invalid_argument&) {
            // An unreadable key stops the start instead of being replaced, since a new key would
            // fail all earlier receipts.
            throw std::runtime_error("ads: " + path + " does not hold a reward key");
        }
    }
    RewardKey k;
    crypto_auth_hmacsha256_keygen(k.key_);
    const std::string hex = Hex(k.key_, sizeof k.key_) + "\n";
    // O_EXCL makes the open fail if the file has appeared since the read above, so an existing key
    // is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) throw std::runtime_error("ads: cannot write " + path);
    const bool whole = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A half-written file is removed, or the next start would find it and refuse it as a key.
    if (!whole || !synced) {
        std::remove(path.c_str());
        throw std::runtime_error("ads: cannot write " + path);
    }
    return k;
}

std::string RewardKey::Sign(const Receipt& r) const {
    NeedSodium();
    const std::string m = ReceiptMessage(r);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(m.data()), m.size(), key_);
    return Hex(mac, sizeof mac);
}

bool RewardKey::Verifies(const Receipt& r) const {
    NeedSodium();
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    if (!FromHexInto(r.signature, mac, sizeof mac)) return false;
    const std::string m = ReceiptMessage(r);
    return crypto_auth_hmacsha256_verify(mac, reinterpret_cast<const unsigned char*>(m.data()),
                                         m.size(), key_) == 0;
}

bool PlainId(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '/' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace tp::ads
