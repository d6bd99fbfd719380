/*
 * Checks on the strings of a sign-in request and on links, each a function of its arguments alone.
 * All but ParseScopes answer yes or no; that one also rewrites the scopes into a single form,
 * separated by spaces, which HasScope can read.
 */
#include "server/social/OAuthRules.h"

#include <set>
#include <sstream>

namespace tp::social {
namespace {

bool Digits(const std::string& s) {
    // At most five digits, so stoi cannot overflow; 0 and 65536 fail the range below.
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const int port = std::stoi(s);
    return port >= 1 && port <= 65535;
}

bool NoSpaceOrControl(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

bool LoopbackRedirect(const std::string& uri) {
    if (!NoSpaceOrControl(uri) || uri.find('#') != std::string::npos) return false;
    for (const char* host : {"http://127.0.0.1:", "http://localhost:"}) {
        const std::string prefix = host;
        if (uri.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t end = uri.find_first_of("/?", prefix.size());
        const std::string port = uri.substr(prefix.size(), end - prefix.size());
        // The port must be digits up to the slash, so "localhost:80@host/" fails, as does a query
        // straight after the port.
        return Digits(port) && (end == std::string::npos || uri[end] == '/');
    }
    return false;
}

std::optional<std::string> ParseScopes(const std::string& text) {
    std::set<std::string> asked;
    std::string word;
    std::istringstream in(text);
    while (std::getline(in, word, ',')) {
        std::istringstream words(word);
        std::string w;
        while (words >> w) asked.insert(w);
    }
    if (asked.empty()) asked.insert("public_profile");
    std::string out;
    // Walking kScopes fixes the order of the result, and the set has already dropped duplicates.
    // Each known scope is erased as it is written, so what remains is unknown and refuses the
    // whole request.
    for (const char* s : kScopes) {
        if (!asked.erase(s)) continue;
        if (!out.empty()) out += ' ';
        out += s;
    }
    if (!asked.empty()) return std::nullopt;
    return out;
}

bool HasScope(const std::string& scopes, const std::string& scope) {
    std::istringstream in(scopes);
    std::string w;
    // Whole words are compared, so a scope that merely begins with the name does not count.
    while (in >> w)
        if (w == scope) return true;
    return false;
}

bool ChallengeWellFormed(const std::string& c) {
    // 32 bytes in unpadded base64url take 43 characters: 256 bits at six each, rounded up.
    if (c.size() != 43) return false;
    for (unsigned char ch : c) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!ok) return false;
    }
    return true;
}

bool LocalPath(const std::string& next) {
    // Browsers take a path starting with two slashes, or a slash and a backslash, as the address
    // of another host.
    return next.size() >= 1 && next[0] == '/' &&
           (next.size() == 1 || (next[1] != '/' && next[1] != '\\')) && NoSpaceOrControl(next);
}

bool ShareableLink(const std::string& link) {
    if (link.size() > 2048 || !NoSpaceOrControl(link)) return false;
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s = scheme;
        if (link.compare(0, s.size(), s) == 0 && link.size() > s.size() && link[s.size()] != '/')
            return true;
    }
    return false;
}

}  // namespace tp::social
