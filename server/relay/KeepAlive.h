// When a connection is pinged, dropped for silence, or looked at next. Current clients keep
// their connections alive themselves: one that has sent nothing for a few seconds sends a
// keepalive (an empty frame), which is read and answered not. A peer that has never sent one
// (an older build, a test client) is pinged once it has been quiet for `quiet` seconds, again
// every `quiet` seconds while it stays quiet, longer than a current client ever is; any peer is
// dropped once it has been silent for longer than `timeout`. Times are seconds on any one
// monotonic scale.
#pragma once

namespace tp::server {

struct KeepAlive {
    double quiet = 7.0;     // seconds of silence before a ping, for peers that send no keepalives
    double timeout = 10.0;  // seconds of silence before the peer is dropped

    enum class Step { Wait, Ping, Drop };
    struct Decision {
        Step step = Step::Wait;
        double next = 0;  // when to look again (after a ping is sent, when there is one)
    };
    // lastHeard: the peer's last byte; lastPing: the last ping sent to it; keepsItself: the peer
    // has sent a keepalive of its own, so it is never pinged.
    Decision Decide(double now, double lastHeard, double lastPing, bool keepsItself = false) const;
};

}  // namespace tp::server
