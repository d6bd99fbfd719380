/*
 * Sessions live in one map under a mutex, keyed by the hash of their id, so Create, Find and Drop
 * must all hash the id the same way. Form tokens are not stored: they are computed from the
 * session's secret when a form is made and again when it comes back.
 */
#include "server/social/BrowserSessions.h"

#include "server/social/Secrets.h"

namespace tp::social {

BrowserSession BrowserSessions::Create(int64_t account, double now) {
    BrowserSession s{RandomToken(), account, RandomToken(), now + lifetime_};
    std::lock_guard lock(mutex_);
    // Room is made only when the map is full; until then an expired session stays until Find meets
    // it.
    if (sessions_.size() >= max_) {
        for (auto it = sessions_.begin(); it != sessions_.end();)
            it = it->second.expires <= now ? sessions_.erase(it) : std::next(it);
        // Still full: anonymous sessions (a form shown, nothing signed in) go first.
        for (auto it = sessions_.begin(); it != sessions_.end() && sessions_.size() >= max_;)
            it = it->second.account == 0 ? sessions_.erase(it) : std::next(it);
        // Those left are all signed in and unexpired; the one with the lowest hash goes, whatever
        // its age.
        if (sessions_.size() >= max_) sessions_.erase(sessions_.begin());
    }
    sessions_[HashSecret(s.id)] = s;
    return s;
}

std::optional<BrowserSession> BrowserSessions::Find(const std::string& id, double now) {
    if (id.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(HashSecret(id));
    if (it == sessions_.end()) return std::nullopt;
    // A session is over at the very moment of expires, and a lookup does not extend it.
    if (it->second.expires <= now) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return it->second;
}

void BrowserSessions::Drop(const std::string& id) {
    std::lock_guard lock(mutex_);
    sessions_.erase(HashSecret(id));
}

std::string BrowserSessions::FormToken(const BrowserSession& s, const std::string& form) {
    return KeyedHash(s.secret, "form:" + form);
}

bool BrowserSessions::FormTokenMatches(const BrowserSession& s, const std::string& form,
                                       const std::string& token) {
    return SameSecret(FormToken(s, form), token);
}

}  // namespace tp::social
