// The HTTP library as a router behind an HttpGate: it parses and routes, the gate owns the
// sockets and hands it whole requests. Shared by every HTTP service of the server process.
// Thread rule: Answer runs on the gate's worker threads; routes are set before the gate starts.
#pragma once

#include <httplib.h>

#include "server/web/GateStream.h"
#include "server/web/HttpGate.h"

namespace tp::web {

class GateRouter final : public httplib::Server {
public:
    // Answers the request at the front of the connection; true when it may stay open.
    bool Answer(GateConnection& c, int maxRequests) {
        GateStream stream(c);
        const bool last = c.served + 1 >= maxRequests;
        bool closed = false;
        const bool ok = process_request(stream, last, closed, nullptr);
        return ok && !closed && !last;
    }
};

}  // namespace tp::web
