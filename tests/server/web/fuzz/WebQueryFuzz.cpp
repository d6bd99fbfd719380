// libFuzzer target: a request's query text as the web host decodes it (the HTTP library's
// query decoder), then the invitation check. Every query is either refused with a reason or
// gives an invitation that holds what the invitee's app and a push service rely on; the
// checks below restate those rules independently of the parser.
#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "server/web/Invitation.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// nlohmann's writer refuses text that is not UTF-8: an independent check of the parser's.
bool Utf8(const std::string& s) {
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool Controls(const std::string& s, bool lineBreakAllowed) {
    for (unsigned char c : s) {
        if (c == '\n' && lineBreakAllowed) continue;
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool Digits(const std::string& s, size_t from, size_t maxDigits) {
    if (s.size() <= from || s.size() - from > maxDigits) return false;
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool WholeNumber(const std::string& s) {
    return Digits(s, !s.empty() && s[0] == '-' ? 1 : 0, 18);
}

const std::string& Only(const httplib::Params& params, const char* key) {
    Require(params.count(key) == 1);
    return params.find(key)->second;
}

void CheckInvitation(const tp::web::Invitation& inv, const httplib::Params& params) {
    Require(inv.tag == Only(params, "tago"));
    Require(inv.message == Only(params, "msgo"));
    Require(inv.tagName == Only(params, "wtag"));
    Require(inv.data == Only(params, "mago"));
    const std::string& purpose = Only(params, "maqsad");
    Require(Digits(purpose, 0, 9) && inv.purpose == std::stoi(purpose));

    Require(!inv.tag.empty() && inv.tag.size() <= 128 && Utf8(inv.tag));
    Require(!Controls(inv.tag, false) && inv.tag.find(' ') == std::string::npos);
    Require(!inv.tagName.empty() && inv.tagName.size() <= 32);
    for (char c : inv.tagName)
        Require((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '_');
    Require(inv.message.size() <= 1024 && Utf8(inv.message) && !Controls(inv.message, true));
    Require(!inv.data.empty() && inv.data.size() <= 1024 && Utf8(inv.data) &&
            !Controls(inv.data, false));
    if (inv.purpose != tp::web::kPurposeInvitation) return;
    // Seven fields joined by "_": an id, a name, the room name, then four whole numbers.
    std::string fields[7];
    size_t n = 0;
    for (char c : inv.data) {
        if (c == '_') {
            ++n;
            Require(n < 7);
        } else {
            fields[n] += c;
        }
    }
    Require(n == 6 && !fields[0].empty() && !fields[2].empty());
    for (size_t i = 3; i < 7; ++i) Require(WholeNumber(fields[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string query(reinterpret_cast<const char*>(data), size);
    httplib::Params params;
    httplib::detail::parse_query_text(query, params);
    const tp::web::InvitationParse parsed = tp::web::ParseInvitationQuery(params);
    // Exactly one of an invitation and a reason, and the reason fits in the JSON answer.
    Require(parsed.invitation.has_value() == parsed.error.empty());
    if (!parsed.invitation) {
        Require(Utf8(parsed.error));
        return 0;
    }
    CheckInvitation(*parsed.invitation, params);
    return 0;
}
