// The frame cap at its edge: a body of exactly the cap is legal both ways, one byte more is
// never written and never read.
#include "RelayFixture.h"

namespace tp::test {
namespace {

constexpr size_t kCap = proto::kMaxFrameBody;

// A remote call whose message is exactly size bytes, padded in its one text argument.
Out CallOfSize(size_t size, proto::Target target, const std::string& op = "big_call") {
    Out m = RpcMsg(4, op, target);
    m.mutable_remote_call()->clear_args();
    auto* pad = m.mutable_remote_call()->add_args();
    // The length prefix grows with the text, so step down until the size fits exactly.
    for (size_t n = size; n > 0; --n) {
        pad->set_s(std::string(n, 'x'));
        if (m.ByteSizeLong() == size) return m;
    }
    ADD_FAILURE() << "no call of " << size << " bytes";
    return m;
}

// The event the relay makes of a's call (sender stamped), as it would go out.
size_t EventSize(const Out& call, int sender) {
    Msg e;
    auto* r = e.mutable_remote_call();
    r->set_view_id(call.remote_call().view_id());
    r->set_operation(call.remote_call().operation());
    r->set_sender(sender);
    *r->mutable_args() = call.remote_call().args();
    return e.ByteSizeLong();
}

TEST(FrameCodec, TheCapItselfIsLegalAndOneByteMoreIsNot) {
    struct Case {
        size_t body;
        bool legal;
    };
    for (const Case c : {Case{kCap - 1, true}, Case{kCap, true}, Case{kCap + 1, false}}) {
        SCOPED_TRACE(c.body);
        // Written: a message of the size, framed or refused (and nothing appended).
        Out m = CallOfSize(c.body, proto::OTHERS);
        ASSERT_EQ(m.ByteSizeLong(), c.body);
        std::string out = "kept";
        EXPECT_EQ(proto::AppendFrame(m, out), c.legal);
        EXPECT_EQ(out.size(), c.legal ? 4 + proto::kFrameHeader + c.body : 4);
        // Read: the header of the size, with the body, fed in two parts.
        std::string frame(proto::kFrameHeader, '\0');
        for (size_t i = 0; i < proto::kFrameHeader; ++i)
            frame[i] = static_cast<char>((c.body >> (8 * (proto::kFrameHeader - 1 - i))) & 0xff);
        frame += std::string(c.body, 'y');
        proto::FrameReader reader;
        std::string_view body;
        reader.Feed(frame.data(), 2 + c.body / 2);
        EXPECT_EQ(reader.Next(body), c.legal ? proto::FrameReader::Status::NeedMore
                                             : proto::FrameReader::Status::TooLarge)
            << "an over-cap header is refused before its body";
        reader.Feed(frame.data() + 2 + c.body / 2, frame.size() - 2 - c.body / 2);
        ASSERT_EQ(reader.Next(body), c.legal ? proto::FrameReader::Status::Frame
                                             : proto::FrameReader::Status::TooLarge);
        if (c.legal) {
            EXPECT_EQ(body.size(), c.body);
        }
    }
}

using FrameCap = RelayTest;

TEST_F(FrameCap, AFrameOfExactlyTheCapIsReadAndAnswered) {
    auto c = Connect();
    // Outside a room a remote call is refused by the rules, which means the frame was read.
    c->SendBytes([] {
        std::string f;
        EXPECT_TRUE(proto::AppendFrame(CallOfSize(kCap, proto::OTHERS), f));
        return f;
    }());
    auto m = c->Next(5.0);
    ASSERT_TRUE(m) << "nothing answered a frame of the cap";
    ASSERT_EQ(m->body_case(), Msg::kError)
        << "closed: " << (m->has_disconnect() ? m->disconnect().reason() : "");
    EXPECT_EQ(m->error().code(), proto::WRONG_STATE);
    ExpectOthersServed();
}

// a's calls reach b, who reads no frame over the cap: a call whose event is exactly the cap
// goes through; one whose event would be a byte over is not sent, and a marker after it
// arrives with the connection whole.
TEST_F(FrameCap, TheRelayForwardsAnEventOfTheCapAndSendsNoneOverIt) {
    auto a = Connect();
    auto b = std::make_unique<RawClient>(server_->port(), true, kCap);
    b->Hello();
    auto joined = Create(*a, {});
    Join(*b, joined.joined_room().name());
    const int sender = joined.joined_room().actor_id();

    // ALL leaves the target out of the call, while the event carries the sender: the event
    // is the larger by the sender's field.
    Out fits = CallOfSize(kCap - (EventSize(CallOfSize(kCap, proto::ALL), sender) - kCap),
                          proto::ALL, "fits");
    ASSERT_EQ(EventSize(fits, sender), kCap);
    Out over = CallOfSize(kCap, proto::ALL, "over");
    ASSERT_GT(EventSize(over, sender), kCap);

    a->Send(fits);
    auto got = b->WaitFor(Msg::kRemoteCall, 5.0);
    ASSERT_TRUE(got) << (b->overCap() ? "a frame over the cap" : "nothing");
    EXPECT_EQ(got->remote_call().operation(), "fits");
    EXPECT_EQ(got->ByteSizeLong(), kCap);

    a->Send(over);
    a->Send(RpcMsg(4, "marker", proto::OTHERS, 1));
    got = b->WaitFor(Msg::kRemoteCall, 5.0);
    ASSERT_TRUE(got) << (b->overCap() ? "a frame over the cap" : "no marker");
    EXPECT_EQ(got->remote_call().operation(), "marker") << "the over-cap event was sent";
    EXPECT_FALSE(b->overCap());
    // a was not refused for a legal frame.
    a->Send(RpcMsg(4, "after", proto::OTHERS, 2));
    got = b->WaitFor(Msg::kRemoteCall, 5.0);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->remote_call().operation(), "after");
}

}  // namespace
}  // namespace tp::test
