// One connected client as the relay logic sees it: a sink for frames and a way to close it.
// The Asio session implements it; so does the fuzz harness.
#pragma once

#include <string>
#include <string_view>

#include "relay.pb.h"

namespace tp::server {

class Peer {
public:
    virtual ~Peer() = default;
    // A whole frame (header included), queued for sending.
    virtual void SendFrame(std::string_view frame) = 0;
    // Sends a Disconnect with the cause and reason, flushes and closes.
    virtual void Close(proto::DisconnectCause cause, const std::string& reason) = 0;
    // "ip:port #id" for log lines.
    virtual const std::string& Describe() const = 0;
};

}  // namespace tp::server
