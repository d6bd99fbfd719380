// The one time bound every SDK request holds: connect, read and write each within it, so
// work off the frame always ends.
#pragma once

#include <httplib.h>

#include <ctime>

namespace tp::sdk {

inline void Timeouts(httplib::Client& client, double seconds) {
    const auto micros = static_cast<long long>(seconds * 1e6);
    const time_t s = static_cast<time_t>(micros / 1000000);
    const time_t us = static_cast<time_t>(micros % 1000000);
    client.set_connection_timeout(s, us);
    client.set_read_timeout(s, us);
    client.set_write_timeout(s, us);
}

}  // namespace tp::sdk
