// The HTTP library as a router behind an HttpGate: it parses and routes, the gate owns the
// sockets and hands it whole requests. Shared by every HTTP service of the server process.
// Thread rule: Answer runs on the gate's worker threads; routes are set before the gate starts.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <memory>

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

// A gate whose whole requests the router answers; the router must outlive it.
inline std::unique_ptr<HttpGate> GateFor(const WebConfig& config, GateRouter& router) {
    const int maxRequests = std::max(1, config.maxRequestsPerConnection);
    return std::make_unique<HttpGate>(config, [&router, maxRequests](GateConnection& c) {
        return router.Answer(c, maxRequests);
    });
}

}  // namespace tp::web
