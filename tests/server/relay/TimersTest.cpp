// The relay's timers on a stepped clock: the wheel fires each deadline once, within a granule,
// whatever was scheduled, moved or cancelled; and the keepalive rule driven by the wheel pings
// only quiet peers and drops a silent one just past the idle timeout, never one that answers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "server/relay/KeepAlive.h"
#include "server/relay/TimerWheel.h"

namespace tp::test {
namespace {

using server::KeepAlive;
using server::TimerWheel;

constexpr int64_t kGranule = 10;
constexpr size_t kSlots = 16;  // a span of 160

struct Timed : TimerWheel::Node {
    int64_t firedAt = -1;
    int fires = 0;
};

TEST(TimerWheel, EachDeadlineFiresOnceWithinAGranuleOfItsTime) {
    struct Case {
        const char* what;
        int64_t due;
    };
    const Case cases[] = {
        {"already past", -50},           {"now", 0},
        {"inside the first granule", 3}, {"on a granule's edge", 40},
        {"just past an edge", 41},       {"at the span's end", 160},
        {"past the span", 1000},         {"several spans away", 5003},
    };
    const int64_t start = 1000;  // not zero: slots are by absolute time
    TimerWheel wheel(kGranule, kSlots, start);
    std::vector<Timed> nodes(std::size(cases));
    for (size_t i = 0; i < nodes.size(); ++i) wheel.Schedule(nodes[i], start + cases[i].due);
    for (int64_t now = start; now <= start + 6000; now += kGranule)
        wheel.Advance(now, [&](TimerWheel::Node& n) {
            auto& t = static_cast<Timed&>(n);
            t.firedAt = now;
            ++t.fires;
        });
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const int64_t due = std::max(start + cases[i].due, start + kGranule);
        EXPECT_EQ(nodes[i].fires, 1);
        EXPECT_GE(nodes[i].firedAt, due);
        EXPECT_LT(nodes[i].firedAt, due + kGranule);
    }
    EXPECT_EQ(wheel.size(), 0u);
}

TEST(TimerWheel, AMovedDeadlineFiresAtItsNewTimeAndACancelledOneNever) {
    TimerWheel wheel(kGranule, kSlots, 0);
    Timed earlier, later, cancelled, refired;
    wheel.Schedule(earlier, 500);
    wheel.Schedule(earlier, 30);  // moved earlier
    wheel.Schedule(later, 30);
    wheel.Schedule(later, 120);  // moved later
    wheel.Schedule(cancelled, 50);
    wheel.Cancel(cancelled);
    wheel.Cancel(cancelled);  // twice is harmless
    wheel.Schedule(refired, 20);
    EXPECT_EQ(wheel.size(), 3u);
    for (int64_t now = 0; now <= 600; now += kGranule)
        wheel.Advance(now, [&](TimerWheel::Node& n) {
            auto& t = static_cast<Timed&>(n);
            t.firedAt = now;
            // Rescheduled from inside its own firing, into the slot being turned.
            if (++t.fires == 1 && &t == &refired) wheel.Schedule(t, now);
        });
    EXPECT_EQ(earlier.fires, 1);
    EXPECT_EQ(earlier.firedAt, 30);
    EXPECT_EQ(later.fires, 1);
    EXPECT_EQ(later.firedAt, 120);
    EXPECT_EQ(cancelled.fires, 0);
    EXPECT_EQ(refired.fires, 2);
    EXPECT_EQ(refired.firedAt, 30);  // the next turn, not the same one again
}

TEST(TimerWheel, AClockThatJumpsFiresEverythingDueOnce) {
    TimerWheel wheel(kGranule, kSlots, 0);
    std::vector<Timed> nodes(50);
    for (size_t i = 0; i < nodes.size(); ++i)
        wheel.Schedule(nodes[i], static_cast<int64_t>(i) * 37);
    size_t fired =
        wheel.Advance(10'000, [](TimerWheel::Node& n) { ++static_cast<Timed&>(n).fires; });
    EXPECT_EQ(fired, nodes.size());
    for (auto& n : nodes) EXPECT_EQ(n.fires, 1);
}

// Peers on a stepped clock, each checked when the wheel says it is due, as the relay does.
struct SimPeer : TimerWheel::Node {
    std::string what;
    double talkEvery = 0;     // seconds between its own messages; 0: never talks
    double answerAfter = -1;  // seconds until it answers a ping; < 0: never
    double lastHeard = 0, lastPing = 0;
    std::vector<int> answers;  // the steps its answers arrive at
    int pings = 0;
    double droppedAt = -1;
};

TEST(KeepAliveOnTheWheel, QuietPeersArePingedAndOnlySilentOnesDroppedJustPastTheTimeout) {
    const KeepAlive rule{4.0, 10.0};
    const double granule = 0.025, end = 60.0;
    std::vector<SimPeer> peers(6);
    peers[0].what = "talks every second";
    peers[0].talkEvery = 1.0;
    peers[1].what = "quiet, answers pings at once";
    peers[1].answerAfter = 0.05;
    peers[2].what = "silent";
    peers[3].what = "talks every 5 s, slower than the quiet time";
    peers[3].talkEvery = 5.0;
    peers[4].what = "answers pings too late";
    peers[4].answerAfter = 7.0;
    peers[5].what = "answers pings just in time";
    peers[5].answerAfter = 5.9;

    auto ticks = [&](double s) { return static_cast<int64_t>(std::llround(s / granule * 1000)); };
    TimerWheel wheel(ticks(granule), 512, 0);
    for (auto& p : peers) wheel.Schedule(p, ticks(rule.quiet));
    for (int step = 1; step * granule <= end; ++step) {
        const double now = step * granule;
        for (auto& p : peers) {
            if (p.droppedAt >= 0) continue;
            if (p.talkEvery > 0 && std::fmod(now + 1e-9, p.talkEvery) < granule * 0.5)
                p.lastHeard = now;
            for (int a : p.answers)
                if (a == step) p.lastHeard = now;
        }
        wheel.Advance(ticks(now), [&](TimerWheel::Node& n) {
            auto& p = static_cast<SimPeer&>(n);
            const auto d = rule.Decide(now, p.lastHeard, p.lastPing);
            if (d.step == KeepAlive::Step::Drop) {
                p.droppedAt = now;
                return;
            }
            if (d.step == KeepAlive::Step::Ping) {
                ++p.pings;
                p.lastPing = now;
                if (p.answerAfter >= 0)
                    p.answers.push_back(step +
                                        static_cast<int>(std::lround(p.answerAfter / granule)));
            }
            EXPECT_GT(d.next, now - 1e-9);
            wheel.Schedule(p, ticks(d.next));
        });
    }
    auto silentFor = [&](const SimPeer& p) { return p.droppedAt - p.lastHeard; };
    const std::map<std::string, std::pair<bool, int>> expected = {
        // dropped?, pings (-1: some, not counted)
        {"talks every second", {false, 0}},
        {"quiet, answers pings at once", {false, -1}},
        {"silent", {true, 2}},
        {"talks every 5 s, slower than the quiet time", {false, -1}},
        {"answers pings too late", {true, 2}},
        {"answers pings just in time", {false, -1}},
    };
    for (auto& p : peers) {
        SCOPED_TRACE(p.what);
        const auto [dropped, pings] = expected.at(p.what);
        EXPECT_EQ(p.droppedAt >= 0, dropped);
        if (dropped) {
            EXPECT_GT(silentFor(p), rule.timeout);
            EXPECT_LE(silentFor(p), rule.timeout + 2 * granule);
        }
        if (pings >= 0)
            EXPECT_EQ(p.pings, pings);
        else
            EXPECT_GT(p.pings, 0);
    }
    // One ping per quiet spell at most: the answering peer is pinged about every 4 s.
    EXPECT_LE(peers[1].pings, static_cast<int>(end / rule.quiet) + 1);
}

// Peers that send keepalives of their own: never pinged however long they are otherwise quiet,
// kept while their keepalives come within the timeout, and dropped just past the timeout after
// the last one.
TEST(KeepAliveOnTheWheel, PeersThatKeepThemselvesAliveAreNeverPingedAndDroppedOnceTheyStop) {
    const KeepAlive rule{7.0, 10.0};
    const double granule = 0.025, end = 60.0;
    struct Case {
        const char* what;
        double every;   // seconds between its keepalives
        double stopAt;  // none after this
        bool dropped;
    };
    const Case cases[] = {
        {"every 4 s", 4.0, end, false},
        {"every 9.5 s, longer than the ping time", 9.5, end, false},
        {"every 4 s until 20 s", 4.0, 20.0, true},
        {"every 10.5 s, longer than the timeout", 10.5, end, true},
    };
    struct Peer : TimerWheel::Node {
        double lastHeard = 0, lastPing = 0, droppedAt = -1;
        bool keepsItself = false;
        int pings = 0;
    };
    auto ticks = [&](double s) { return static_cast<int64_t>(std::llround(s / granule * 1000)); };
    std::vector<Peer> peers(std::size(cases));
    TimerWheel wheel(ticks(granule), 512, 0);
    for (auto& p : peers) wheel.Schedule(p, ticks(rule.quiet));
    for (int step = 1; step * granule <= end; ++step) {
        const double now = step * granule;
        for (size_t i = 0; i < peers.size(); ++i) {
            const double every = cases[i].every;
            if (peers[i].droppedAt < 0 && now <= cases[i].stopAt + 1e-9 &&
                std::fmod(now + 1e-9, every) < granule * 0.5) {
                peers[i].lastHeard = now;
                peers[i].keepsItself = true;
            }
        }
        wheel.Advance(ticks(now), [&](TimerWheel::Node& n) {
            auto& p = static_cast<Peer&>(n);
            const auto d = rule.Decide(now, p.lastHeard, p.lastPing, p.keepsItself);
            switch (d.step) {
                case KeepAlive::Step::Drop:
                    p.droppedAt = now;
                    return;
                case KeepAlive::Step::Ping:
                    ++p.pings;
                    p.lastPing = now;
                    break;
                case KeepAlive::Step::Wait:
                    break;
            }
            wheel.Schedule(p, ticks(d.next));
        });
    }
    for (size_t i = 0; i < peers.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto& p = peers[i];
        EXPECT_EQ(p.droppedAt >= 0, cases[i].dropped);
        if (p.droppedAt >= 0) {
            EXPECT_GT(p.droppedAt - p.lastHeard, rule.timeout);
            EXPECT_LE(p.droppedAt - p.lastHeard, rule.timeout + 2 * granule);
        }
        // The one that starts with a gap longer than the ping time is pinged before its first
        // keepalive shows it keeps itself; none is pinged after.
        EXPECT_EQ(p.pings, cases[i].every > rule.quiet ? 1 : 0);
    }
}

}  // namespace
}  // namespace tp::test
