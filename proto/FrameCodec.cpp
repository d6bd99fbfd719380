/*
 * Writes protobuf messages into a string as length-prefixed frames and cuts such frames back out
 * of a byte stream. The writers append behind what the string already holds, so several frames can
 * share one buffer. The reader collects fed bytes and moves an offset past each frame it hands
 * out, so taking a frame copies nothing.
 */
#include "proto/FrameCodec.h"

#include <google/protobuf/message_lite.h>

namespace tp::proto {

bool AppendFrame(const google::protobuf::MessageLite& msg, std::string& out) {
    // ByteSizeLong also caches the sizes that SerializeWithCachedSizesToArray relies on below, so
    // it must run first.
    size_t size = msg.ByteSizeLong();
    if (size > kMaxFrameBody) return false;
    size_t at = out.size();
    out.resize(at + kFrameHeader + size);
    auto* p = reinterpret_cast<unsigned char*>(out.data() + at);
    p[0] = static_cast<unsigned char>(size >> 24);
    p[1] = static_cast<unsigned char>(size >> 16);
    p[2] = static_cast<unsigned char>(size >> 8);
    p[3] = static_cast<unsigned char>(size);
    return msg.SerializeWithCachedSizesToArray(p + kFrameHeader) != nullptr || size == 0;
}

bool AppendWakingFrame(const google::protobuf::MessageLite& msg, std::string& out) {
    const size_t at = out.size();
    if (!AppendFrame(msg, out)) return false;
    // The mark is 2 * 4 + 1 = 9 bytes: a frame with a 3-byte body has 7 and grows to 11, one with
    // a 5-byte body has 9 and goes alone.
    if (out.size() - at < kKeepaliveWakeMark) out.append(kKeepaliveFrame);
    return true;
}

FrameReader::Status FrameReader::Next(std::string_view& body) {
    if (broken_) return Status::TooLarge;
    // Compact once the consumed prefix dominates, so the buffer does not grow without bound.
    if (offset_ > 0 && offset_ * 2 >= buffer_.size()) {
        buffer_.erase(0, offset_);
        offset_ = 0;
    }
    size_t avail = buffer_.size() - offset_;
    if (avail < kFrameHeader) return Status::NeedMore;
    auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + offset_);
    uint32_t size =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    if (size > maxBody_) {
        broken_ = true;
        return Status::TooLarge;
    }
    if (avail < kFrameHeader + size) return Status::NeedMore;
    body = std::string_view(buffer_.data() + offset_ + kFrameHeader, size);
    offset_ += kFrameHeader + size;
    return Status::Frame;
}

void FrameReader::Compact() {
    constexpr size_t kKeep = 256;
    if (offset_ > 0) {
        buffer_.erase(0, offset_);
        offset_ = 0;
    }
    // erase keeps the capacity, so the spare room has to be given back separately.
    if (buffer_.capacity() > kKeep && buffer_.size() <= kKeep) buffer_.shrink_to_fit();
}

}  // namespace tp::proto
