/*
 * Turns an invitation into one text and back, and builds the request path that can carry such a
 * text. Writer and parser share the separator and the field order, so a change to one has to be
 * made in the other. Parsing splits first, checks the field count and the room next, and converts
 * the numbers last, giving nullopt at the first stage that fails.
 */
#include "services/InvitationText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace tp {

namespace {

constexpr char kSeparator = '_';
constexpr size_t kFields = 7;

// The range is checked in 64 bits before narrowing: 3000000000 is a good balance but gives nullopt
// here.
std::optional<int> ParseInt(const std::string& text) {
    const auto n = ParseWholeNumber(text);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace

std::string MakeInvitationText(const Invitation& i) {
    std::string name = i.inviterName;
    std::replace(name.begin(), name.end(), kSeparator, ' ');
    const std::string sep(1, kSeparator);
    return i.inviteeId + sep + name + sep + i.roomName + sep + std::to_string(i.balance) + sep +
           std::to_string(i.mode) + sep + std::to_string(i.roomType) + sep +
           std::to_string(i.privatePosition);
}

// from_chars skips no blanks and reports a number beyond 64 bits as an error; the stop check turns
// away leftovers, so "5.0" fails at the point.
std::optional<int64_t> ParseWholeNumber(const std::string& text) {
    int64_t n = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() == '+') return std::nullopt;
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || stop != end) return std::nullopt;
    return n;
}

std::optional<Invitation> ParseInvitationText(const std::string& text) {
    std::vector<std::string> f;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(kSeparator, from);
        // The last piece is stored before the loop ends, so a trailing separator yields an empty
        // last field, and "a__b" yields three fields.
        f.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    // Without a room there is nothing to join: accepting would only take the user off his table.
    if (f.size() != kFields || f[2].empty()) return std::nullopt;
    const auto balance = ParseWholeNumber(f[3]);
    const auto mode = ParseInt(f[4]);
    const auto roomType = ParseInt(f[5]);
    const auto position = ParseInt(f[6]);
    if (!balance || !mode || !roomType || !position) return std::nullopt;
    return Invitation{f[0], f[1], f[2], *balance, *mode, *roomType, *position};
}

std::string EscapeQueryValue(const std::string& value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken unsigned, since a negative char would index outside kHex: byte 0xE9 gives 14
    // and 9, so "%E9".
    for (unsigned char c : value) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string InvitationQuery(const std::string& tago, const std::string& msgo, int maqsad,
                            const std::string& mago) {
    return "/teenpatti.php?tago=" + EscapeQueryValue(tago) + "&msgo=" + EscapeQueryValue(msgo) +
           "&wtag=fbid&maqsad=" + std::to_string(maqsad) + "&mago=" + EscapeQueryValue(mago);
}

}  // namespace tp
