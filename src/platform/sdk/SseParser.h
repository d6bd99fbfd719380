// Reads a Server-Sent Events stream as it arrives, in pieces of any size: fields "id",
// "event", "data" (lines joined by "\n") and "retry", comments (lines starting with ':')
// skipped, LF, CRLF or CR line ends. An event larger than the cap is dropped whole, up to
// the blank line that ends it, and so is a line longer than the cap; neither ends the
// stream. An event with no data is not dispatched, as the standard says.
// Thread rule: none (one parser per stream).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tp::sdk {

struct SseEvent {
    std::string id;  // the last event id, carried forward as the standard says
    std::string type = "message";
    std::string data;
};

class SseParser {
public:
    explicit SseParser(size_t maxEventBytes) : max_(maxEventBytes) {}

    // Feeds the next piece of the stream; dispatch runs for each whole event in it.
    void Feed(std::string_view bytes, const std::function<void(const SseEvent&)>& dispatch);

    // The last "retry:" in milliseconds, if any came.
    std::optional<long> retryMillis() const { return retry_; }
    const std::string& lastEventId() const { return lastId_; }
    // Events dropped for their size.
    long dropped() const { return dropped_; }

private:
    void Line(std::string_view line, const std::function<void(const SseEvent&)>& dispatch);
    void Reset();

    const size_t max_;
    std::string line_;
    bool lineTooLong_ = false;
    bool afterCr_ = false;
    // The event being read.
    std::string data_, type_;
    bool hasData_ = false;
    bool tooLarge_ = false;
    size_t size_ = 0;
    std::string lastId_;
    std::optional<long> retry_;
    long dropped_ = 0;
};

}  // namespace tp::sdk
