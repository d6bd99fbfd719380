/*
 * Builds the HTML and address text of the pages and checks text that people enter. Page and Hidden
 * pass their values through Escape, except the body of a page, which goes in as it stands. The
 * functions share no state.
 */
#include "server/social/Html.h"

#include <cstdio>

namespace tp::social {

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the source, so the ampersand of an entity just written is not escaped again:
    // "a<b" gives "a&lt;b".
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    // Unsigned matters: a byte such as 0xC3 held in a signed char would be widened to a negative
    // int and print as more than two digits.
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The style sheet is inline, so a page needs no second request for it; bodies can use its classes
// "error" and, on buttons, "plain".
std::string Page(const std::string& title, const std::string& body) {
    return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           Escape(title) +
           "</title><style>"
           "body{font-family:sans-serif;background:#10331f;color:#f4efe1;margin:0}"
           "main{max-width:26rem;margin:3rem auto;background:#1d4d31;padding:1.5rem 2rem;"
           "border-radius:12px;box-shadow:0 4px 18px #0008}"
           "h1{color:#f2c14e;font-size:1.5rem;margin-top:0}"
           "label{display:block;margin:.8rem 0 .2rem}"
           "input[type=text],input[type=password]{width:100%;box-sizing:border-box;padding:.5rem;"
           "border-radius:6px;border:1px solid #8a7;font-size:1rem}"
           "button{margin-top:1rem;padding:.5rem 1.2rem;border:0;border-radius:6px;"
           "background:#f2c14e;color:#10331f;font-weight:bold;font-size:1rem;cursor:pointer}"
           "button.plain{background:#6b8a75;color:#fff}"
           "a{color:#f2c14e}.error{background:#7a1f1f;padding:.5rem;border-radius:6px}"
           "li{margin:.4rem 0;overflow-wrap:anywhere}li form{display:inline}"
           "</style></head><body><main>\n" +
           body + "\n</main></body></html>\n";
}

std::string Hidden(const std::string& name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + Escape(name) + "\" value=\"" + Escape(value) + "\">";
}

// Decodes the UTF-8 by hand, one character a turn, and stops at the first fault. The limit counts
// code points, not bytes, so a letter followed by a combining accent counts as two.
bool PlainText(const std::string& s, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte, or 0xF8 and above, cannot begin a character.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xC0 | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by len. A longer form than
        // needed is refused: C0 AF decodes to 0x2F, which is below 0x80. Surrogates and values
        // past the Unicode range go the same way.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Both control ranges and DEL are out, so tabs and line breaks are refused too.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
        i += len;
        ++chars;
    }
    return chars >= 1 && chars <= maxChars;
}

}  // namespace tp::social
