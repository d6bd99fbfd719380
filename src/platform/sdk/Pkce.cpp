/*
 * Makes the values one login needs: MakePkce draws a random verifier, derives its challenge
 * through S256Challenge, and draws a separate state. Both entry points start libsodium before
 * using it.
 */
#include "platform/sdk/Pkce.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace tp::sdk {

namespace {

void EnsureSodium() {
    // sodium_init answers 1 when the library is already started, so only a negative value is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string UrlSafe(const unsigned char* bytes, size_t length) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length counts the closing NUL, which is where the string built below ends.
    std::vector<char> out(sodium_base64_ENCODED_LEN(length, variant));
    sodium_bin2base64(out.data(), out.size(), bytes, length, variant);
    return std::string(out.data());
}

std::string RandomUrlSafe(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return UrlSafe(raw.data(), raw.size());
}

}  // namespace

std::string S256Challenge(const std::string& verifier) {
    EnsureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    // Hashes the verifier's text as sent, not the random bytes behind it.
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()),
                       verifier.size());
    return UrlSafe(digest, sizeof digest);
}

Pkce MakePkce() {
    EnsureSodium();
    Pkce p;
    p.verifier = RandomUrlSafe(32);
    p.challenge = S256Challenge(p.verifier);
    p.state = RandomUrlSafe(16);
    return p;
}

}  // namespace tp::sdk
