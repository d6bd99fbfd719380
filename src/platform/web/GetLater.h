// A web GET that never blocks a frame (engine::RunOffFrame): the request runs on a worker
// thread, and its reply reaches the callback in the network phase of a later frame. A client
// that answers at once (a test fake) is asked on the calling thread. Dropping the handle
// drops the reply.
// Thread rule: main thread (an engine must be current); the callback runs there too.
#pragma once

#include <functional>

#include "platform/engine/OffFrame.h"
#include "platform/web/WebClient.h"

namespace tp::web {

using PendingGet = engine::OffFrameTask;

// Asks the thread's WebClient. Without a current engine the reply never arrives.
PendingGet GetLater(const WebRequest& request, std::function<void(const WebReply&)> done);

}  // namespace tp::web
