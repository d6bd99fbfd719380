// When a connection is pinged, dropped for silence, or looked at next. A peer that talks (game
// clients ping on their own every few seconds) is never pinged; one quiet for `quiet` seconds
// is pinged, again every `quiet` seconds while it stays quiet, and dropped once it has been
// silent for longer than `timeout`. Times are seconds on any one monotonic scale.
// With a `grid`, pings fall due only on its multiples (at most `grid` late): the peers that fell
// quiet at about the same time are pinged in one batch, and their answers come back together,
// which costs far less than the same pings one at a time. The grid must stay well below
// `timeout - quiet`, the time a pinged peer has to answer.
#pragma once

namespace tp::server {

struct KeepAlive {
    double quiet = 5.0;     // seconds of silence before a ping
    double timeout = 10.0;  // seconds of silence before the peer is dropped
    double grid = 0;        // seconds; 0: a ping falls due exactly `quiet` after the last word

    enum class Step { Wait, Ping, Drop };
    struct Decision {
        Step step = Step::Wait;
        double next = 0;  // when to look again (after a ping is sent, when there is one)
    };
    // lastHeard: the peer's last byte; lastPing: the last ping sent to it.
    Decision Decide(double now, double lastHeard, double lastPing) const;
};

}  // namespace tp::server
