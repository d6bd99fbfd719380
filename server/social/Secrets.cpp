/*
 * Wraps libsodium for the service's secrets: random tokens, digests for lookup, PKCE checks, keyed
 * hashes and passwords. Functions that use the library call Ready first, so callers need no
 * start-up step. Binary results leave as base64url or hex text, fit for URLs and text columns.
 */
#include "server/social/Secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace tp::social {
namespace {

void Ready() {
    // A static local is initialised once even when threads arrive together. sodium_init answers 1
    // when the library is already running, hence >= 0.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not start");
}

}  // namespace

std::string Base64Url(const std::string& bytes) {
    Ready();
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    // The encoded length counts a closing zero byte, which is cut off here: 32 bytes need 44
    // places and leave 43 characters.
    out.resize(out.find('\0') == std::string::npos ? out.size() : out.find('\0'));
    return out;
}

std::string RandomToken(size_t bytes) {
    Ready();
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return Base64Url(raw);
}

// Gives 64 hex characters. There is no salt, so the same secret always gives the same text and can
// be found by its hash.
std::string HashSecret(const std::string& secret) {
    Ready();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool PkceVerifierWellFormed(const std::string& v) {
    if (v.size() < 43 || v.size() > 128) return false;
    for (unsigned char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (!ok) return false;
    }
    return true;
}

// Hashes the verifier with SHA-256 and compares it in the challenge's own form, 43 base64url
// characters without padding.
bool PkceMatches(const std::string& verifier, const std::string& challenge) {
    if (!PkceVerifierWellFormed(verifier)) return false;
    Ready();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()),
                       verifier.size());
    return SameSecret(Base64Url(std::string(reinterpret_cast<char*>(digest), sizeof digest)),
                      challenge);
}

// sodium_memcmp takes the same time wherever the first difference lies; only a difference in
// length returns early.
bool SameSecret(const std::string& a, const std::string& b) {
    Ready();
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Only the first 64 bytes of the key, libsodium's maximum, take part. The 32-byte result becomes
// 43 characters.
std::string KeyedHash(const std::string& key, const std::string& message) {
    Ready();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), reinterpret_cast<const unsigned char*>(key.data()),
                       std::min(key.size(), static_cast<size_t>(crypto_generichash_KEYBYTES_MAX)));
    return Base64Url(std::string(reinterpret_cast<char*>(out), sizeof out));
}

// The returned text holds the salt and both cost settings, so PasswordMatches needs nothing else,
// and changing the costs leaves older hashes usable.
std::string HashPassword(const std::string& password, uint64_t ops, size_t memory) {
    Ready();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, memory) != 0)
        throw std::runtime_error("password hash: out of memory");
    return out;
}

bool PasswordMatches(const std::string& hash, const std::string& password) {
    Ready();
    // An empty or overlong text can't be a hash from HashPassword, so it matches no password.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace tp::social
