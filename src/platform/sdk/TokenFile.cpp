/*
 * Keeps a login as two text lines, the token and then its expiry as a decimal number, and refuses
 * a file whose first two lines do not fit that form.
 */
#include "platform/sdk/TokenFile.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/sdk/PrivateFile.h"

namespace tp::sdk {

std::optional<StoredToken> ReadToken(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    StoredToken t;
    std::string expires;
    if (!std::getline(in, t.token) || !std::getline(in, expires) || t.token.empty() ||
        t.token.size() > 512)
        return std::nullopt;
    // Only printable ASCII without spaces passes, so a carriage return after the token makes the
    // file invalid.
    for (char ch : t.token)
        if (ch <= ' ' || ch > '~') return std::nullopt;
    try {
        size_t used = 0;
        t.expiresAt = std::stoll(expires, &used);
        // stoll stops at the first character it cannot use: "12x" gives used 2 against a size of 3
        // and is refused.
        if (used != expires.size()) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    return t;
}

bool WriteToken(const std::string& path, const StoredToken& token) {
    return WritePrivateFile(path, token.token + "\n" + std::to_string(token.expiresAt) + "\n");
}

void DeleteToken(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace tp::sdk
