#include "platform/sdk/TokenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tp::sdk {

std::optional<StoredToken> ReadToken(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    StoredToken t;
    std::string expires;
    if (!std::getline(in, t.token) || !std::getline(in, expires) || t.token.empty() ||
        t.token.size() > 512)
        return std::nullopt;
    for (char ch : t.token)
        if (ch <= ' ' || ch > '~') return std::nullopt;
    try {
        size_t used = 0;
        t.expiresAt = std::stoll(expires, &used);
        if (used != expires.size()) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    return t;
}

bool WriteToken(const std::string& path, const StoredToken& token) {
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    // Made 0600 from the start: the token is never readable by others, not even briefly.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const std::string text = token.token + "\n" + std::to_string(token.expiresAt) + "\n";
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void DeleteToken(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace tp::sdk
