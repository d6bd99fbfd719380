/*
 * Builds the sink that decides whether an invitation is sent. A request passes the tag name, the
 * bearer token, the friendship and the sender's limit in that order, and the first check that
 * fails gives the answer, so deliver runs for a request that passed them all. The account lookups
 * and the delivery are functions from the caller; the state kept here is the per-sender list of
 * recent times, under its own mutex.
 */
#include "server/web/InvitationChecks.h"

#include <strings.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace tp::web {
namespace {

constexpr auto kWindow = std::chrono::minutes(1);
constexpr size_t kMaxTokenBytes = 512;

// The invitations of each sender in the last minute.
class SenderLimit {
public:
    using Time = std::chrono::steady_clock::time_point;
    explicit SenderLimit(int perMinute) : perMinute_(perMinute) {}

    // Counts one more for the sender when under the limit.
    bool TryTake(const std::string& sender, Time now) {
        if (perMinute_ <= 0) return true;
        std::lock_guard lock(mutex_);
        // Senders quiet for a minute are forgotten, so the map holds only recent ones.
        if (++calls_ % 256 == 0) {
            for (auto it = sent_.begin(); it != sent_.end();)
                it = (it->second.empty() || now - it->second.back() >= kWindow) ? sent_.erase(it)
                                                                                : std::next(it);
        }
        auto& times = sent_[sender];
        while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
        // The window slides: with a limit of 10 and ten sent at second 0, an eleventh is refused
        // at second 59 and taken at second 60. Refused tries are not recorded and do not lengthen
        // the wait.
        if (times.size() >= static_cast<size_t>(perMinute_)) return false;
        times.push_back(now);
        return true;
    }

private:
    int perMinute_;
    std::mutex mutex_;
    uint64_t calls_ = 0;
    std::map<std::string, std::deque<Time>> sent_;
};

// The scheme is matched in any letter case; an empty token or one over 512 bytes counts as none.
std::optional<std::string> BearerToken(const std::string& header) {
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.size() > prefix.size() + kMaxTokenBytes ||
        strncasecmp(header.c_str(), prefix.c_str(), prefix.size()) != 0)
        return std::nullopt;
    return header.substr(prefix.size());
}

}  // namespace

InvitationSink MakeCheckedInvitationSink(InvitationChecks checks) {
    if (!checks.clock) checks.clock = [] { return std::chrono::steady_clock::now(); };
    // Shared, because a std::function must be copyable and a mutex is not; copies of the sink
    // count against the same limit.
    auto limit = std::make_shared<SenderLimit>(checks.perMinute);
    return [checks = std::move(checks), limit](const InvitationRequest& r) -> InvitationAnswer {
        const Invitation& inv = r.invitation;
        if (inv.tagName != "fbid")
            return {400, "wtag must be fbid: invitations go to a friend's social id", 0};
        const auto token = BearerToken(r.authorization);
        if (!token)
            return {401, "log in first: send your social access token as Authorization: Bearer", 0};
        const auto sender = checks.sender(*token);
        if (!sender) return {401, "the social access token is unknown or has expired", 0};
        if (!checks.friends(*sender, inv.tag))
            return {403, "tago is not one of your friends; nothing was sent", 0};
        // Asked last, so that requests refused above use up none of the sender's share.
        if (!limit->TryTake(*sender, checks.clock()))
            return {429, "too many invitations in the last minute; try again later", 0};
        return {200, "", checks.deliver(inv)};
    };
}

}  // namespace tp::web
