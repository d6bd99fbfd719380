// Helpers for requests to the game web host in tests.
#pragma once

#include <cstdio>
#include <string>

#include "support/TestPorts.h"

namespace tp::web::test {

using tp::test::FreePort;

// Percent-encodes every byte outside the unreserved set, as a careful client would.
inline std::string Escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace tp::web::test
