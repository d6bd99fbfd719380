#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "proto/HostPort.h"

namespace tp::proto {
namespace {

struct Case {
    const char* text;
    int defaultPort;
    std::optional<HostPort> want;
};

TEST(HostPort, OneFormForEveryAddress) {
    const Case cases[] = {
        {"127.0.0.1:5055", 0, HostPort{"127.0.0.1", 5055}},
        {"relay.example:1", 0, HostPort{"relay.example", 1}},
        {"h:65535", 0, HostPort{"h", 65535}},
        // The last colon splits, so a bracketed IPv6 host keeps its own colons.
        {"[::1]:8080", 0, HostPort{"[::1]", 8080}},
        // A host alone takes the default where there is one.
        {"redis-host", 6379, HostPort{"redis-host", 6379}},
        {"redis-host:7000", 6379, HostPort{"redis-host", 7000}},
        {"redis-host", 0, std::nullopt},
        // Refused: no host, no port, a port out of range or not a whole number.
        {":5055", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"", 80, std::nullopt},
        {"host:", 0, std::nullopt},
        {"host:", 80, std::nullopt},
        {"host:0", 0, std::nullopt},
        {"host:65536", 0, std::nullopt},
        {"host:-1", 0, std::nullopt},
        {"host:+5055", 0, std::nullopt},
        {"host:5055x", 0, std::nullopt},
        {"host:50 55", 0, std::nullopt},
        {"host:99999999999", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " default " + std::to_string(c.defaultPort));
        const auto got = ParseHostPort(c.text, c.defaultPort);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->host, c.want->host);
        EXPECT_EQ(got->port, c.want->port);
    }
}

}  // namespace
}  // namespace tp::proto
