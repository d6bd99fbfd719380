// The browser's side of the pages: a session per cookie (random id, kept in memory), signed in
// to an account or not yet, and its secret that makes the per-form CSRF tokens. A sign-in
// gives a new session id, so an id planted before it is worth nothing after.
// Thread rule: any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tp::social {

struct BrowserSession {
    std::string id;
    int64_t account = 0;  // 0: not signed in
    std::string secret;
    double expires = 0;
};

class BrowserSessions {
public:
    BrowserSessions(double lifetimeSeconds, size_t maxSessions)
        : lifetime_(lifetimeSeconds), max_(maxSessions) {}

    BrowserSession Create(int64_t account, double now);
    std::optional<BrowserSession> Find(const std::string& id, double now);
    void Drop(const std::string& id);

    // The token a form named `form` carries in this session; a different one for each form.
    static std::string FormToken(const BrowserSession& s, const std::string& form);
    static bool FormTokenMatches(const BrowserSession& s, const std::string& form,
                                 const std::string& token);

private:
    std::mutex mutex_;
    double lifetime_;
    size_t max_;
    std::map<std::string, BrowserSession> sessions_;
};

}  // namespace tp::social
