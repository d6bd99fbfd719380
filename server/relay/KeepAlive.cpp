#include "server/relay/KeepAlive.h"

#include <algorithm>

namespace tp::server {

KeepAlive::Decision KeepAlive::Decide(double now, double lastHeard, double lastPing,
                                      bool keepsItself) const {
    Decision d;
    if (now - lastHeard > timeout) {
        d.step = Step::Drop;
        d.next = now;
        return d;
    }
    const double since = std::max(lastHeard, lastPing);
    if (!keepsItself && now - since >= quiet) {
        d.step = Step::Ping;
        lastPing = now;
    }
    // The next ping while it stays quiet, or just past the timeout, whichever is first.
    const double drop = lastHeard + timeout;
    d.next = keepsItself ? drop : std::min(std::max(lastHeard, lastPing) + quiet, drop);
    // Past the timeout, strictly: the drop is for more than `timeout` seconds of silence.
    if (d.next == drop) d.next = drop + 1e-6;
    d.next = std::max(d.next, now);
    return d;
}

}  // namespace tp::server
