// A request for a device's event stream, read from the raw request head: the stream is
// answered outside the HTTP library, which would hold a worker for the stream's life.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tp::push {

struct StreamRequest {
    std::string device;
    std::string authorization;           // the header as sent
    std::optional<int64_t> lastEventId;  // none when absent or empty
    bool lastEventIdOk = true;           // false: present but not a whole number that fits
};

// The stream request in `head` (a request line and headers), or nothing when `head` is any
// other request (left to the router).
std::optional<StreamRequest> ParseStreamRequest(const std::string& head);

}  // namespace tp::push
