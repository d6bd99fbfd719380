// Framing of the relay protocol: a 4-byte big-endian body length, then the body (one
// protobuf message). Bodies over kMaxFrameBody are refused from the header alone, before
// any byte of the body is buffered or parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace google::protobuf {
class MessageLite;
}

namespace tp::proto {

inline constexpr size_t kFrameHeader = 4;
inline constexpr size_t kMaxFrameBody = 64 * 1024;
// A client's keepalive: a frame with an empty body, from a client whose hello names protocol
// kKeepaliveProtocol or later (from others an empty frame is an unknown kind of message). Such a
// client sends no other frame shorter than kKeepaliveWakeMark (AppendWakingFrame), so the server
// can leave its socket asleep until more than two keepalives' bytes are there.
inline constexpr std::string_view kKeepaliveFrame{"\0\0\0\0", kFrameHeader};
inline constexpr uint32_t kKeepaliveProtocol = 2;
inline constexpr size_t kKeepaliveWakeMark = 2 * kKeepaliveFrame.size() + 1;

// Appends one frame holding msg to out. Answers false (and appends nothing) when the
// message is larger than the cap.
bool AppendFrame(const google::protobuf::MessageLite& msg, std::string& out);

// AppendFrame for a client that sends keepalives: a frame shorter than kKeepaliveWakeMark goes
// with a keepalive behind it, so that it always wakes the server.
bool AppendWakingFrame(const google::protobuf::MessageLite& msg, std::string& out);

// Incremental reader: feed bytes as they arrive, then take whole frames one at a time.
class FrameReader {
public:
    enum class Status { NeedMore, Frame, TooLarge };

    explicit FrameReader(size_t maxBody = kMaxFrameBody) : maxBody_(maxBody) {}

    void Feed(const char* data, size_t n) { buffer_.append(data, n); }
    // Frame: body points into the reader's buffer and stays valid until the next call.
    // TooLarge is sticky: the stream cannot be resynchronised after a bad header.
    Status Next(std::string_view& body);
    size_t buffered() const { return buffer_.size() - offset_; }
    // Drops the bytes already taken (invalidating bodies handed out) and, when little is left,
    // the spare capacity, so an idle stream holds next to nothing.
    void Compact();

private:
    std::string buffer_;
    size_t offset_ = 0;
    size_t maxBody_;
    bool broken_ = false;
};

}  // namespace tp::proto
