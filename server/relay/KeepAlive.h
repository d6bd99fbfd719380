// When a connection is pinged, dropped for silence, or looked at next. A peer that talks (game
// clients ping on their own every few seconds) is never pinged; one quiet for `quiet` seconds
// is pinged, again every `quiet` seconds while it stays quiet, and dropped once it has been
// silent for longer than `timeout`. Times are seconds on any one monotonic scale.
#pragma once

namespace tp::server {

struct KeepAlive {
    double quiet = 5.0;     // seconds of silence before a ping
    double timeout = 10.0;  // seconds of silence before the peer is dropped

    enum class Step { Wait, Ping, Drop };
    struct Decision {
        Step step = Step::Wait;
        double next = 0;  // when to look again (after a ping is sent, when there is one)
    };
    // lastHeard: the peer's last byte; lastPing: the last ping sent to it.
    Decision Decide(double now, double lastHeard, double lastPing) const;
};

}  // namespace tp::server
