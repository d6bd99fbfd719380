/*
 * Turns stream bytes into events: Feed gathers characters into lines, and Line folds each one into
 * the pending event until a blank line dispatches or drops it. All state lives in the parser, so a
 * line or event may span several Feed calls.
 */
#include "platform/sdk/SseParser.h"

#include <charconv>

namespace tp::sdk {

void SseParser::Feed(std::string_view bytes, const std::function<void(const SseEvent&)>& dispatch) {
    for (char ch : bytes) {
        // Kept between calls: a CRLF split over two pieces must not read as an extra blank line,
        // which would end the event early.
        if (afterCr_) {
            afterCr_ = false;
            if (ch == '\n') continue;  // the LF of a CRLF
        }
        if (ch == '\r' || ch == '\n') {
            afterCr_ = ch == '\r';
            if (lineTooLong_) {
                // The event it belonged to goes too.
                lineTooLong_ = false;
                tooLarge_ = true;
                size_ = 1;  // not a blank line: the event still needs its end
            } else {
                Line(line_, dispatch);
            }
            line_.clear();
            continue;
        }
        if (lineTooLong_) continue;
        if (line_.size() >= max_) {
            lineTooLong_ = true;
            line_.clear();
            continue;
        }
        line_.push_back(ch);
    }
}

void SseParser::Reset() {
    data_.clear();
    type_.clear();
    hasData_ = false;
    tooLarge_ = false;
    size_ = 0;
}

void SseParser::Line(std::string_view line, const std::function<void(const SseEvent&)>& dispatch) {
    if (line.empty()) {
        if (tooLarge_) {
            ++dropped_;
        } else if (hasData_) {
            SseEvent e;
            e.id = lastId_;
            if (!type_.empty()) e.type = type_;
            e.data = data_;
            dispatch(e);
        }
        // lastId_ and retry_ are left alone, since they belong to the stream and not to one event.
        Reset();
        return;
    }
    if (line.front() == ':') return;  // a comment: the keep-alive
    const size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value =
        colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    // Only one space goes: "data:  x" gives " x".
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // The id counts even for an event dropped for its size, so a resumed stream skips it.
    if (field == "id") {
        if (value.find('\0') == std::string_view::npos) lastId_ = value;
        return;
    }
    // The 1 stands for the line end. With a cap of 16, a data line of 16 characters counts 17 and
    // drops its event.
    size_ += line.size() + 1;
    if (size_ > max_) {
        tooLarge_ = true;
        data_.clear();
    }
    if (tooLarge_) return;
    if (field == "data") {
        if (hasData_) data_.push_back('\n');
        data_.append(value);
        hasData_ = true;
    } else if (field == "event") {
        type_ = value;
    } else if (field == "retry") {
        long ms = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
        // The whole value must be a number: "1500" is taken, while "1500ms" or an empty value
        // leaves the earlier retry.
        if (ec == std::errc() && end == value.data() + value.size() && ms >= 0) retry_ = ms;
    }
}

}  // namespace tp::sdk
