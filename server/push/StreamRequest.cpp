/*
 * Picks a stream request out of a raw head by the shape of its request line, then reads two
 * headers from the lines below it. A request line of another shape gives no result, while a bad
 * event id still gives one, with lastEventIdOk false, so the caller can tell the two cases apart.
 * The parsing works on views into the head, and what is kept is copied into the result.
 */
#include "server/push/StreamRequest.h"

#include <cctype>
#include <limits>
#include <string_view>

namespace tp::push {
namespace {

constexpr std::string_view kPrefix = "/push/v1/devices/";
constexpr std::string_view kSuffix = "/stream";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// `lower` must already be in lower case, since only `name` is folded.
bool NameIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != lower[i]) return false;
    return true;
}

// A whole number of at most 19 digits that fits in 64 bits.
bool ParseId(std::string_view v, int64_t& out) {
    // Nineteen digits make at most 9999999999999999999, which still fits in uint64_t, so the sum
    // below cannot wrap before it is compared with the int64_t limit.
    if (v.empty() || v.size() > 19) return false;
    uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(n);
    return true;
}

}  // namespace

std::optional<StreamRequest> ParseStreamRequest(const std::string& head) {
    const std::string_view text(head);
    size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    const std::string_view line = Trim(text.substr(0, lineEnd));
    if (line.substr(0, 4) != "GET ") return std::nullopt;
    const size_t targetEnd = line.find(' ', 4);
    if (targetEnd == std::string_view::npos) return std::nullopt;
    std::string_view path = line.substr(4, targetEnd - 4);
    path = path.substr(0, path.find('?'));
    // The length test keeps prefix and suffix from overlapping: "/push/v1/devices/stream" has 23
    // characters, one short of the 24 the two need. At exactly 24 the device would be empty, so
    // that is refused too.
    if (path.size() <= kPrefix.size() + kSuffix.size() ||
        path.substr(0, kPrefix.size()) != kPrefix ||
        path.substr(path.size() - kSuffix.size()) != kSuffix)
        return std::nullopt;
    const std::string_view device =
        path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    if (device.find('/') != std::string_view::npos) return std::nullopt;

    StreamRequest r;
    r.device = std::string(device);
    bool seenId = false;
    while (lineEnd != std::string_view::npos && lineEnd + 1 < text.size()) {
        const size_t next = text.find('\n', lineEnd + 1);
        const std::string_view h =
            text.substr(lineEnd + 1, next == std::string_view::npos ? std::string_view::npos
                                                                    : next - lineEnd - 1);
        lineEnd = next;
        const size_t colon = h.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = h.substr(0, colon);
        const std::string_view value = Trim(h.substr(colon + 1));
        // The first header with a value wins; later ones are ignored.
        if (NameIs(name, "authorization") && r.authorization.empty()) {
            r.authorization = std::string(value);
        } else if (NameIs(name, "last-event-id")) {
            if (seenId) {
                r.lastEventIdOk = false;  // two ids: which one the client means is unknown
                continue;
            }
            // Set before the empty test, so an empty id followed by another one counts as two.
            seenId = true;
            if (value.empty()) continue;
            int64_t id = 0;
            if (ParseId(value, id))
                r.lastEventId = id;
            else
                r.lastEventIdOk = false;
        }
    }
    return r;
}

}  // namespace tp::push
