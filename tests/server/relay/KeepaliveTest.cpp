// The relay's keepalive against real sockets: a client that keeps itself alive with keepalives
// stays however long it is otherwise quiet, is never pinged and gets no answer; one that stops
// is dropped once silent for the timeout, counted from its last keepalive even when that one
// was never read; a peer that sends no keepalives but answers pings (an older build) is kept by
// the server's ping; a silent one is dropped. The keepalives come further apart than half the
// timeout, so the server reads only every third one when it comes, and must count the others
// by the kernel's time of arrival.
#include <chrono>
#include <memory>

#include "RelayFixture.h"
#include "proto/FrameCodec.h"

namespace tp::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeout = 2.4;
constexpr double kPingAfter = 1.8;  // longer than a keeper is ever quiet
constexpr double kKeepEvery = 1.3;  // two of them span more than the timeout

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

class Keepalives : public RelayTest {
protected:
    void Configure(server::RelayConfig& c) override {
        c.idleTimeout = kTimeout;
        c.pingInterval = kPingAfter;
    }
    // A client whose hello says it sends keepalives; it never answers a ping.
    std::unique_ptr<RawClient> Keeper() {
        auto c = std::make_unique<RawClient>(server_->port(), /*answerPings=*/false);
        Out hello;
        hello.mutable_hello()->set_game_version("0.1");
        hello.mutable_hello()->set_protocol(proto::kKeepaliveProtocol);
        c->Send(hello);
        EXPECT_TRUE(c->WaitFor(Msg::kWelcome));
        return c;
    }
    // Keeps `keeper` alive (and `old` answering its pings) until done() holds; false when the
    // keeper is dropped meanwhile or done() does not hold within the deadline.
    template <class Done>
    static bool KeepUntil(RawClient& keeper, RawClient* old, Clock::time_point& lastKeep,
                          Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            if (Since(lastKeep) >= kKeepEvery) {
                keeper.SendBytes(std::string(proto::kKeepaliveFrame));
                lastKeep = Clock::now();
            }
            if (old) old->Next(0.02);
            // Reads what comes (a ping would be counted).
            if (auto m = keeper.Next(0.02); m && m->has_disconnect()) {
                ADD_FAILURE() << "the keeper was dropped: " << m->disconnect().reason();
                return false;
            }
        }
        return true;
    }
};

TEST_F(Keepalives, QuietPeersStayByTheirKeepalivesOrByAnsweringPingsAndSilentOnesGo) {
    auto keeper = Keeper();
    auto old = Connect();  // answers pings, sends nothing of its own
    Create(*keeper, RoomSetup{"k"});
    Join(*old, "k");
    RawClient mute(server_->port(), /*answerPings=*/false);
    mute.Hello();
    mute.Send(JoinRoomMsg("k"));
    ASSERT_TRUE(mute.WaitFor(Msg::kJoinedRoom));
    const auto muteSpoke = Clock::now();
    auto lastKeep = Clock::now();

    // Until the mute one is dropped (the keeper and the old one have then been quiet for
    // longer than the timeout) and the old one has been pinged twice.
    std::optional<Msg> bye;
    double muteSilence = 0;
    ASSERT_TRUE(KeepUntil(*keeper, old.get(), lastKeep, [&] {
        if (!bye) {
            bye = mute.Next(0.02);
            if (bye && !bye->has_disconnect()) bye.reset();
            if (bye) muteSilence = Since(muteSpoke);
        }
        return bye && old->pingsSeen() >= 2;
    }));
    EXPECT_EQ(bye->disconnect().cause(), proto::TIMEOUT);
    // Counted from its join's answer, a little after its last byte.
    EXPECT_GE(muteSilence, kTimeout - 0.05);

    // Both quiet ones still served: a call each way.
    keeper->Send(RpcMsg(4, "from_keeper", proto::OTHERS));
    auto got = old->WaitFor(Msg::kRemoteCall, 3.0);
    ASSERT_TRUE(got) << "the peer that answers pings was dropped";
    EXPECT_EQ(got->remote_call().operation(), "from_keeper");
    old->Send(RpcMsg(4, "from_old", proto::OTHERS));
    // Everything the keeper was sent arrives before this call: no ping, no answer to its
    // keepalives (the mute one's leaving is all).
    for (;;) {
        auto m = keeper->Next(3.0);
        ASSERT_TRUE(m) << "the keeper was dropped";
        if (m->has_remote_call()) {
            EXPECT_EQ(m->remote_call().operation(), "from_old");
            break;
        }
        EXPECT_TRUE(m->has_player_left() || m->has_player_entered()) << m->DebugString();
    }
    EXPECT_EQ(keeper->pingsSeen(), 0);

    // Its shortest message (6 bytes, under the wake-up mark) goes with a keepalive behind it and
    // is served at once, not left for the next bytes.
    std::string leave;
    proto::AppendWakingFrame(LeaveRoomMsg(), leave);
    keeper->SendBytes(leave);
    EXPECT_TRUE(keeper->WaitFor(Msg::kLeftRoom, 2.0)) << "a short frame did not wake the server";
}

TEST_F(Keepalives, AKeeperThatStopsIsDroppedOnceSilentForTheTimeoutFromItsLastKeepalive) {
    auto keeper = Keeper();
    auto lastKeep = Clock::now();
    int sent = 0;
    // Four: the third wakes the server, the fourth comes alone, below the wake-up mark, and is
    // never read.
    ASSERT_TRUE(KeepUntil(*keeper, nullptr, lastKeep, [&, last = lastKeep]() mutable {
        if (lastKeep != last) {
            last = lastKeep;
            ++sent;
        }
        return sent == 4;
    }));
    const auto stopped = lastKeep;
    auto bye = keeper->WaitFor(Msg::kDisconnect, kTimeout + 5.0);
    ASSERT_TRUE(bye) << "a keeper that stopped was never dropped";
    EXPECT_EQ(bye->disconnect().cause(), proto::TIMEOUT);
    // The server's clock and this one differ by the kernel's millisecond ticks at most.
    EXPECT_GE(Since(stopped), kTimeout - 0.05);
    EXPECT_EQ(keeper->pingsSeen(), 0);
}

}  // namespace
}  // namespace tp::test
