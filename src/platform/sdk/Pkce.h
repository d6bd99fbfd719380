// The secrets of one login: a PKCE verifier and its S256 challenge, and the state that ties
// the browser's answer to this login. Random from libsodium (the system's CSPRNG).
#pragma once

#include <string>

namespace tp::sdk {

struct Pkce {
    std::string verifier;   // 43 URL-safe characters (32 random bytes)
    std::string challenge;  // BASE64URL(SHA-256(verifier)), no padding
    std::string state;      // 22 URL-safe characters (16 random bytes)
};

Pkce MakePkce();
std::string S256Challenge(const std::string& verifier);

}  // namespace tp::sdk
