#include "server/social/LoginLimit.h"

namespace tp::social {

// A key is forgotten once its failures leave the window, so the map holds only the keys that
// failed lately, at most cap entries each and kMaxKeys keys in all.
constexpr size_t kMaxKeys = 100000;

void LoginLimit::Forget(std::deque<double>& times, double now) const {
    while (!times.empty() && times.front() <= now - window_) times.pop_front();
}

bool LoginLimit::Allowed(const std::string& key, double now) {
    if (cap_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = failures_.find(key);
    if (it == failures_.end()) return true;
    Forget(it->second, now);
    if (it->second.empty()) {
        failures_.erase(it);
        return true;
    }
    return static_cast<int>(it->second.size()) < cap_;
}

void LoginLimit::Failed(const std::string& key, double now) {
    if (cap_ <= 0) return;
    std::lock_guard lock(mutex_);
    if (failures_.size() >= kMaxKeys) {
        for (auto it = failures_.begin(); it != failures_.end();) {
            Forget(it->second, now);
            it = it->second.empty() ? failures_.erase(it) : std::next(it);
        }
        // Still full of keys that failed lately: one gives way, so memory stays bounded.
        if (failures_.size() >= kMaxKeys) failures_.erase(failures_.begin());
    }
    auto& times = failures_[key];
    Forget(times, now);
    times.push_back(now);
    while (static_cast<int>(times.size()) > cap_) times.pop_front();
}

void LoginLimit::Clear(const std::string& key) {
    std::lock_guard lock(mutex_);
    failures_.erase(key);
}

}  // namespace tp::social
