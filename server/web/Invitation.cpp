/*
 * Turns the decoded query of a request into an Invitation, or into the text that says why it was
 * refused. The five keys are collected first, each required exactly once, then the values are
 * checked one after another, and the first failure ends the parse. Lengths are tested before
 * contents, and digits before any conversion to a number. The helpers look at plain strings and
 * keep no state, so parsing may run on several threads at once.
 */
#include "server/web/Invitation.h"

#include <array>
#include <vector>

namespace tp::web {
namespace {

constexpr size_t kMaxIdBytes = 128;
constexpr size_t kMaxTagNameBytes = 32;
constexpr size_t kMaxTextBytes = 1024;
constexpr size_t kInvitationFields = 7;

// Decodes each character to its code point, so that more than the bit patterns is checked. C3 A9
// gives (3 << 6) | 0x29 = 0xE9, which is at least the 0x80 that two bytes are for, and passes.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last byte of the character, so text cut off in the middle
        // of one is refused before the loop reads past the end.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses characters written longer than needed (C0 80 decodes to 0, below 0x80), values
        // past the Unicode range and surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Control characters would end up in a notification or a log line; a line break is the
// one the message is meant to carry.
bool HasControl(const std::string& s, bool allowLineBreak) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n' && allowLineBreak) continue;
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// One leading minus is allowed and not counted in maxDigits. Empty text and a lone minus are
// refused.
bool WholeNumber(const std::string& s, size_t maxDigits) {
    const size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (s.size() == start || s.size() - start > maxDigits) return false;
    for (size_t i = start; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Empty fields are kept, so positions stay fixed: "a__b" gives "a", "" and "b", and empty text
// gives one empty field.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

InvitationParse ParseInvitationQuery(const std::multimap<std::string, std::string>& params) {
    InvitationParse r;
    const std::array<const char*, 5> keys = {"tago", "msgo", "wtag", "maqsad", "mago"};
    std::array<std::string, 5> values;
    for (size_t k = 0; k < keys.size(); ++k) {
        const size_t n = params.count(keys[k]);
        if (n == 0) {
            r.error = std::string("missing ") + keys[k];
            return r;
        }
        // A repeated key is refused, as there would be no telling which of its values is meant.
        if (n > 1) {
            r.error = std::string(keys[k]) + " given more than once";
            return r;
        }
        values[k] = params.find(keys[k])->second;
    }
    // The purpose stays 0 until its text has passed the check for digits.
    Invitation inv{values[0], values[1], values[2], 0, values[4]};

    if (inv.tag.empty() || inv.tag.size() > kMaxIdBytes) {
        r.error = "tago must be 1 to 128 bytes";
        return r;
    }
    if (!ValidUtf8(inv.tag) || HasControl(inv.tag, false) ||
        inv.tag.find(' ') != std::string::npos) {
        r.error = "tago must be printable text without blanks";
        return r;
    }
    if (inv.tagName.empty() || inv.tagName.size() > kMaxTagNameBytes) {
        r.error = "wtag must be 1 to 32 characters";
        return r;
    }
    for (char c : inv.tagName) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            r.error = "wtag must be letters, digits or _";
            return r;
        }
    }
    // WholeNumber has refused empty text before the first character is looked at for a minus. Nine
    // digits reach 999999999, which fits an int, so stoi below cannot throw.
    if (!WholeNumber(values[3], 9) || values[3][0] == '-') {
        r.error = "maqsad must be a whole number";
        return r;
    }
    inv.purpose = std::stoi(values[3]);
    if (inv.message.size() > kMaxTextBytes || !ValidUtf8(inv.message) ||
        HasControl(inv.message, true)) {
        r.error = "msgo must be UTF-8 text of at most 1024 bytes";
        return r;
    }
    if (inv.data.empty() || inv.data.size() > kMaxTextBytes || !ValidUtf8(inv.data) ||
        HasControl(inv.data, false)) {
        r.error = "mago must be UTF-8 text of 1 to 1024 bytes";
        return r;
    }
    // For other purposes the data has no fixed form and just the text checks above apply.
    if (inv.purpose == kPurposeInvitation) {
        const std::vector<std::string> f = Split(inv.data, '_');
        // A "_" inside the room name would make an eighth field, so such an invitation is refused
        // too.
        if (f.size() != kInvitationFields) {
            r.error = "mago of an invitation must have 7 fields joined by _";
            return r;
        }
        if (f[0].empty() || f[2].empty()) {
            r.error = "mago of an invitation needs the invitee's id and the room name";
            return r;
        }
        // Fields 3 to 6 may be negative; 18 digits fit a signed 64-bit number.
        for (size_t i = 3; i < kInvitationFields; ++i) {
            if (!WholeNumber(f[i], 18)) {
                r.error = "mago field " + std::to_string(i) + " must be a whole number";
                return r;
            }
        }
    }
    // Set on this path alone, so a caller finds either an invitation or an error.
    r.invitation = std::move(inv);
    return r;
}

}  // namespace tp::web
