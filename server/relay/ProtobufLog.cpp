/*
 * Installs a process-wide protobuf log handler that counts each non-fatal line and passes it to a
 * throttled log, whose own count tells how many were written.
 */
#include "server/relay/ProtobufLog.h"

#include <google/protobuf/stubs/logging.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "server/guard/ThrottledLog.h"

namespace tp::server {
namespace {

std::atomic<uint64_t> gLines{0};

guard::ThrottledLog& Throttle() {
    static guard::ThrottledLog log("protobuf: ", 5, 0.1);
    return log;
}

void OnProtobufLog(google::protobuf::LogLevel level, const char* file, int line,
                   const std::string& message) {
    // Fatal lines bypass the throttle, so it cannot hold them back, and they are not counted.
    if (level == google::protobuf::LOGLEVEL_FATAL) {
        std::fprintf(stderr, "protobuf fatal: %s:%d: %s\n", file, line, message.c_str());
        return;
    }
    gLines.fetch_add(1, std::memory_order_relaxed);
    Throttle().Line(message);
}

}  // namespace

void RouteProtobufLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Builds the throttle before the handler that uses it is in place.
        Throttle();
        google::protobuf::SetLogHandler(&OnProtobufLog);
    });
}

uint64_t ProtobufLogLines() {
    return gLines.load(std::memory_order_relaxed);
}

}  // namespace tp::server

namespace tp::server {

uint64_t ProtobufLogWritten() {
    return Throttle().written();
}

}  // namespace tp::server
