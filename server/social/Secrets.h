// The service's secrets: random tokens, their hashes, PKCE checks and password hashes, all
// through libsodium. Thread rule: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tp::social {

// base64url without padding of `bytes` random bytes (32 bytes: 256 bits).
std::string RandomToken(size_t bytes = 32);
// Hex SHA-256 of the text: what the store keeps in place of a code or a token.
std::string HashSecret(const std::string& secret);
std::string Base64Url(const std::string& bytes);
// True when base64url(SHA-256(verifier)) is the challenge (PKCE S256). A verifier must be
// 43 to 128 characters of [A-Za-z0-9-._~].
bool PkceVerifierWellFormed(const std::string& verifier);
bool PkceMatches(const std::string& verifier, const std::string& challenge);
// Equal in time that does not depend on where the two differ.
bool SameSecret(const std::string& a, const std::string& b);
// A keyed hash (BLAKE2b) of the message under the key, base64url: per-form CSRF tokens.
std::string KeyedHash(const std::string& key, const std::string& message);

// A crypto_pwhash (Argon2id) string of the password, salted; throws std::runtime_error when
// out of memory.
std::string HashPassword(const std::string& password, uint64_t ops, size_t memory);
bool PasswordMatches(const std::string& hash, const std::string& password);

}  // namespace tp::social
