// The relay's limits against peers that do not play along: the master alone sets the room's
// options, a client that does not read is dropped (not its room) and its queue freed, the send
// budget holds for all clients together, and peer-driven log lines are counted, not written.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "RelayFixture.h"
#include "server/guard/ThrottledLog.h"
#include "server/relay/ProtobufLog.h"

namespace tp::test {
namespace {

// Polls cond until it holds or the deadline passes.
bool Eventually(const std::function<bool()>& cond, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

// A client that joins a room and then never reads: a tiny receive buffer, so the server's
// queue for it fills.
class NonReader {
public:
    NonReader(int port, const std::string& room) { fd_ = JoinWithoutReading(port, room); }
    ~NonReader() { ::close(fd_); }

private:
    int fd_;
};

Out BigCall(size_t bytes) {
    Out big = RpcMsg(4, "ReceivedMsg", proto::OTHERS);
    big.mutable_remote_call()->add_args()->set_s(std::string(bytes, 'z'));
    return big;
}

// Sends `calls` big remote calls from sender while an honest member of the room reads on a
// thread of its own, as a game client would; the sender keeps at most a few calls ahead of
// the reader (a busy test machine must not make the honest reader a slow one). Answers how
// many reached the reader.
int SendWhileReading(RawClient& sender, RawClient& reader, int calls, double seconds = 20.0) {
    constexpr int kAhead = 3;  // 90 KB: within the smallest queue
    std::atomic<int> got{0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::thread reading([&] {
        while (got < calls && std::chrono::steady_clock::now() < end)
            if (reader.WaitFor(Msg::kRemoteCall, 1.0)) ++got;
    });
    for (int i = 0; i < calls; ++i) {
        while (i - got.load() > kAhead && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        sender.Send(BigCall(30000));
    }
    reading.join();
    return got;
}

using MasterOnly = RelayTest;

TEST_F(MasterOnly, OnlyTheMasterChangesTheRoomsOptions) {
    struct Case {
        const char* what;
        std::function<void(proto::SetRoomProperties&)> change;
    };
    const Case cases[] = {
        {"close the room", [](auto& s) { s.set_is_open(false); }},
        {"hide the room", [](auto& s) { s.set_is_visible(false); }},
        {"rewrite a matched property", [](auto& s) { *s.add_props() = IntProp("level", 9); }},
    };
    int n = 0;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        const std::string room = "m" + std::to_string(n++);
        auto master = Connect();
        auto member = Connect();
        RoomSetup setup{room};
        setup.props = {IntProp("level", 3)};
        setup.lobbyProps = {"level"};
        Create(*master, setup);
        Join(*member, room);
        Out m;
        tc.change(*m.mutable_set_room_properties());
        member->Send(m);
        EXPECT_EQ(ErrorOf(*member), proto::NOT_MASTER);
        // The room is as it was: quick play still finds it by its level.
        auto newcomer = Connect();
        newcomer->Send(JoinRandomMsg({IntProp("level", 3)}, 5));
        auto joined = newcomer->WaitFor(Msg::kJoinedRoom);
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->joined_room().name(), room);
        // The master's own change goes through to everyone.
        master->Send(m);
        EXPECT_TRUE(member->WaitFor(Msg::kRoomChanged));
    }
}

class SlowReaders : public RelayTest {
    void Configure(server::RelayConfig& c) override {
        c.minSendQueue = 128 * 1024;
        c.maxSendQueue = 256 * 1024;
    }
};

TEST_F(SlowReaders, ANonReaderIsDroppedItsRoomGoesOnAndItsQueueIsFreed) {
    auto sender = Connect();
    auto reader = Connect();
    Create(*sender, RoomSetup{"slow"});
    Join(*reader, "slow");
    NonReader stuck(server_->port(), "slow");
    ASSERT_TRUE(sender->WaitFor(Msg::kPlayerEntered));
    const int calls = 300;  // 9 MB: past the kernel's buffers and the queue's cap
    // The room goes on: the reading member gets every call.
    EXPECT_EQ(SendWhileReading(*sender, *reader, calls), calls);
    auto left = sender->WaitFor(Msg::kPlayerLeft, 5.0);
    ASSERT_TRUE(left) << "the stuck reader was never dropped";
    EXPECT_EQ(left->player_left().actor_id(), 3);
    EXPECT_TRUE(Eventually([&] { return server_->stats().slowReadersDropped == 1; }));
    // What was queued for it is given back, not kept until the socket goes.
    EXPECT_TRUE(Eventually([&] { return server_->stats().sendQueuedBytes == 0; }))
        << server_->stats().sendQueuedBytes << " bytes still queued";
    EXPECT_LE(server_->stats().sendQueuedPeak, 2u * (256 * 1024 + 31000));
    ExpectOthersServed();
}

class SendBudget : public RelayTest {
    void Configure(server::RelayConfig& c) override {
        // Each queue alone could hold far more than the budget.
        c.minSendQueue = c.maxSendQueue = 8u << 20;
        c.sendBudget = 512 * 1024;
        c.sendStallTimeout = 60;
    }
};

TEST_F(SendBudget, PastTheBudgetTheLongestQueuesAreDroppedAndTheReadersServed) {
    auto sender = Connect();
    auto reader = Connect();
    Create(*sender, RoomSetup{"budget", "FriendsLobby", 6});
    Join(*reader, "budget");
    NonReader a(server_->port(), "budget");
    ASSERT_TRUE(sender->WaitFor(Msg::kPlayerEntered));
    NonReader b(server_->port(), "budget");
    ASSERT_TRUE(sender->WaitFor(Msg::kPlayerEntered));
    const int calls = 350;  // within the rate limit's burst
    EXPECT_EQ(SendWhileReading(*sender, *reader, calls), calls);
    EXPECT_TRUE(Eventually([&] { return server_->stats().slowReadersDropped == 2; }))
        << server_->stats().slowReadersDropped;
    const auto s = server_->stats();
    EXPECT_LE(s.sendQueuedPeak, 512u * 1024);
    EXPECT_TRUE(Eventually([&] { return server_->stats().sendQueuedBytes == 0; }));
    ExpectOthersServed();
}

class Stalled : public RelayTest {
    void Configure(server::RelayConfig& c) override {
        c.minSendQueue = c.maxSendQueue = 64u << 20;
        c.sendStallTimeout = 0.5;
        c.idleTimeout = 60;  // the non-reader says nothing either: only the stall may drop it
    }
};

TEST_F(Stalled, AQueueLeftUnreadIsDroppedWithinItsCap) {
    auto sender = Connect();
    Create(*sender, RoomSetup{"stall"});
    NonReader stuck(server_->port(), "stall");
    ASSERT_TRUE(sender->WaitFor(Msg::kPlayerEntered));
    for (int i = 0; i < 300; ++i) sender->Send(BigCall(30000));
    auto left = sender->WaitFor(Msg::kPlayerLeft, 10.0);
    ASSERT_TRUE(left) << "a reader that stopped was never dropped";
    EXPECT_EQ(server_->stats().slowReadersDropped, 1u);
    ExpectOthersServed();
}

class SlowButReading : public RelayTest {
    void Configure(server::RelayConfig& c) override {
        c.minSendQueue = c.maxSendQueue = 64u << 20;
        c.sendStallTimeout = 0.5;
        c.idleTimeout = 60;  // the reader says nothing: only the stall rule may drop it
    }
};

TEST_F(SlowButReading, AClientThatReadsSlowlyIsNotTakenForOneThatStopped) {
    auto sender = Connect();
    Create(*sender, RoomSetup{"slowly"});
    // A small receive buffer read a little at a time: 1.2 MB take seconds to drain, far longer
    // than the stall timeout, but bytes move all the time.
    const int fd = JoinWithoutReading(server_->port(), "slowly");
    ASSERT_TRUE(sender->WaitFor(Msg::kPlayerEntered));
    const int calls = 40;
    for (int i = 0; i < calls; ++i) sender->Send(BigCall(30000));
    proto::FrameReader frames(1 << 20);
    int got = 0;
    bool closed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got < calls && !closed && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        char buf[32 * 1024];
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) closed = true;
        if (n <= 0) continue;
        frames.Feed(buf, static_cast<size_t>(n));
        std::string_view body;
        while (frames.Next(body) == proto::FrameReader::Status::Frame) {
            Msg m;
            ASSERT_TRUE(m.ParseFromArray(body.data(), static_cast<int>(body.size())));
            ASSERT_FALSE(m.has_disconnect()) << m.disconnect().reason();
            if (m.has_remote_call()) ++got;
        }
    }
    ::close(fd);
    EXPECT_EQ(got, calls);
    EXPECT_EQ(server_->stats().slowReadersDropped, 0u);
}

using LogFlood = RelayTest;

TEST_F(LogFlood, StringsWithBadUtf8AreRefusedAndTheirLogLinesThrottled) {
    auto c = Connect();
    Out bad;
    bad.mutable_set_nick_name()->set_nick_name("\xff\xfe bad");
    std::string burst;
    const uint64_t before = server::ProtobufLogLines();
    const int n = 200;
    for (int i = 0; i < n; ++i) proto::AppendFrame(bad, burst);
    c->SendBytes(burst);
    for (int i = 0; i < n; ++i) ASSERT_EQ(ErrorOf(*c), proto::BAD_REQUEST) << i;
    EXPECT_GE(server::ProtobufLogLines() - before, static_cast<uint64_t>(n));
    EXPECT_LE(server::ProtobufLogWritten(), 10u);
    ExpectOthersServed();
}

TEST(ThrottledLog, ABurstIsWrittenTheRestCountedAndNamedInTheNextLine) {
    std::vector<std::string> lines;
    guard::ThrottledLog log("t: ", 3, 1000.0 / 3600,
                            [&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < 50; ++i) log.Line("refused " + std::to_string(i));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "t: refused 0");
    EXPECT_EQ(log.leftOut(), 47u);
    EXPECT_EQ(log.written(), 3u);
}

}  // namespace
}  // namespace tp::test
