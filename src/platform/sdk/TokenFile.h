// The remembered login: the access token and when it expires, in a file of the data
// directory that only its owner may read (mode 0600), replaced whole on every write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tp::sdk {

struct StoredToken {
    std::string token;
    int64_t expiresAt = 0;  // seconds since the epoch
};

// nullopt when the file is missing or not a token file.
std::optional<StoredToken> ReadToken(const std::string& path);
// Answers whether the file now holds the token.
bool WriteToken(const std::string& path, const StoredToken& token);
void DeleteToken(const std::string& path);

}  // namespace tp::sdk
