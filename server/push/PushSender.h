// What another part of the server process (the game web host) sends through the push
// service. Thread rule: any thread.
#pragma once

#include <string>

namespace tp::push {

struct Notification {
    std::string message;  // shown by the device
    std::string key;      // additional data "key"
    std::string value;    // additional data "value"
};

class PushSender {
public:
    virtual ~PushSender() = default;
    // Queues the notification for every device of the app whose tag `tagName` equals
    // `tagValue` (on every node when nodes share a directory); answers how many devices of
    // this node it was queued for.
    virtual int SendToTag(const std::string& tagName, const std::string& tagValue,
                          const Notification& notification) = 0;
};

}  // namespace tp::push
