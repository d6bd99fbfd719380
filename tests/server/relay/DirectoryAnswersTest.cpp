// The relay logic with a directory whose answers come when the test says: a request that
// waits for the directory holds the client's later requests, in order, and nobody else's;
// a client gone before the answer leaves no room behind; a directory that fails or throws is
// an internal error told to the client, and the logic goes on.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

#include "RelayFixture.h"
#include "server/relay/RelayCore.h"

namespace tp::test {
namespace {

// Calls RelayCore directly, with no socket or server around it, and checks what it sends back
// right after each call. FramePeer turns the frames written to a client back into messages, while
// HeldDirectory keeps each answer as a closure until ReleaseAll runs it. That gap lets a test send
// more requests, detach a client or choose a failure while the core is still waiting. Each client
// goes through Welcome first, so its hello is done before the part under test.
class FramePeer final : public server::Peer {
public:
    void SendFrame(std::string_view frame) override {
        // One call may complete several frames or none, so the loop drains whatever is ready. A
        // body is only a view, so it is parsed into a Msg of its own before Compact is called.
        reader_.Feed(frame.data(), frame.size());
        std::string_view body;
        while (reader_.Next(body) == proto::FrameReader::Status::Frame) {
            Msg m;
            m.ParseFromArray(body.data(), static_cast<int>(body.size()));
            got.push_back(m);
        }
        reader_.Compact();
    }
    void Close(proto::DisconnectCause, const std::string&) override { closed = true; }
    const std::string& Describe() const override { return name_; }

    // The kinds received so far, dropping room lists; clears them.
    std::vector<Msg::BodyCase> Take() {
        std::vector<Msg::BodyCase> kinds;
        // Leaving room lists out lets a test compare an exact sequence of answers, whether or not
        // a list came in between.
        for (auto& m : got)
            if (!m.has_room_list()) kinds.push_back(m.body_case());
        got.clear();
        return kinds;
    }
    std::deque<Msg> got;
    bool closed = false;

private:
    proto::FrameReader reader_;
    std::string name_ = "test peer";
};

// Answers claims and lookups only when the test releases them; can be told to throw.
class HeldDirectory final : public server::Directory {
public:
    // Answers not yet given, oldest first.
    std::deque<std::function<void()>> due;
    std::vector<std::string> removed;
    bool throwOnClaim = false;
    std::string failWith;  // non-empty: answers carry this error

    void Claim(const server::DirectoryRoom& room,
               std::function<void(server::DirectoryAnswer<bool>)> done) override {
        if (throwOnClaim) throw std::runtime_error("directory fault");
        // failWith is read when the answer is released, not when the claim is made, so a test can
        // still decide the outcome in between. Empty gives value true and no error; any text gives
        // value false with that text as the error.
        due.push_back([this, done, name = room.name] {
            server::DirectoryAnswer<bool> a;
            a.value = failWith.empty();
            a.error = failWith;
            done(a);
        });
    }
    void Update(const server::DirectoryRoom&) override {}
    // Recorded at once rather than held, so a test can read removed without another release.
    void Remove(const std::string&, const std::string& name) override { removed.push_back(name); }
    void Find(const std::string&, const std::string&,
              std::function<void(server::DirectoryAnswer<std::optional<server::DirectoryRoom>>)>
                  done) override {
        // Only the error is filled in: no room is ever put into the answer, so a lookup here does
        // not lead to another node.
        due.push_back([this, done] {
            server::DirectoryAnswer<std::optional<server::DirectoryRoom>> a;
            a.error = failWith;
            done(a);
        });
    }
    void FetchOthers(
        const std::string&,
        std::function<void(server::DirectoryAnswer<std::vector<server::DirectoryRoom>>)> done)
        override {
        due.push_back([this, done] {
            server::DirectoryAnswer<std::vector<server::DirectoryRoom>> a;
            a.error = failWith;
            done(a);
        });
    }
    const std::vector<server::DirectoryRoom>& OtherRooms(const std::string&) override {
        return none_;
    }
    uint64_t Version(const std::string&) override { return 0; }

    // Each closure is taken off the queue before it runs, because an answer can make the core
    // serve held requests that ask the directory again. Those new entries are run by the same
    // loop, which ends only when nothing is due.
    void ReleaseAll() {
        while (!due.empty()) {
            auto next = std::move(due.front());
            due.pop_front();
            next();
        }
    }

private:
    std::vector<server::DirectoryRoom> none_;
};

class DirectoryAnswers : public ::testing::Test {
protected:
    DirectoryAnswers() {
        auto d = std::make_unique<HeldDirectory>();
        // The raw pointer is taken before the move, since the core owns the directory from then
        // on. dir_ is valid only as long as core_ lives.
        dir_ = d.get();
        core_ = std::make_unique<server::RelayCore>(TestRelayConfig(), std::move(d));
    }
    server::RelayCore::Client* Welcome(FramePeer& peer) {
        auto* c = core_->Attach(peer);
        proto::ClientMessage hello;
        hello.mutable_hello()->set_game_version("0.1");
        core_->OnMessage(c, hello);
        // Drops the answer to the hello, so later checks see only what the test itself caused.
        peer.Take();
        return c;
    }

    HeldDirectory* dir_;
    std::unique_ptr<server::RelayCore> core_;
};

TEST_F(DirectoryAnswers, RequestsAfterOneThatWaitsAreServedInOrderOnceItIsAnswered) {
    FramePeer host, other;
    auto* h = Welcome(host);
    auto* o = Welcome(other);
    core_->OnMessage(h, CreateRoomMsg(RoomSetup{"held"}));
    // Making an object and leaving both need a room, and the claim for it is still held. Served
    // too early, they would be refused and the error would show up in the empty check below.
    core_->OnMessage(h, InstantiateMsg("Player", 1001));
    core_->OnMessage(h, LeaveRoomMsg());
    // Nothing for the waiting client yet; another client is served meanwhile.
    EXPECT_TRUE(host.Take().empty());
    proto::ClientMessage ping;
    ping.mutable_ping()->set_stamp(9);
    core_->OnMessage(o, ping);
    EXPECT_EQ(other.Take(), std::vector<Msg::BodyCase>{Msg::kPong});

    dir_->ReleaseAll();
    // Joined, then the object made inside the room (no error), then left: in that order.
    EXPECT_EQ(host.Take(), (std::vector<Msg::BodyCase>{Msg::kJoinedRoom, Msg::kLeftRoom}));
    // The host was alone in the room, so its leaving ends the room too.
    EXPECT_EQ(core_->roomCount(), 0u);
}

TEST_F(DirectoryAnswers, AClientGoneBeforeItsClaimIsAnsweredLeavesNoRoom) {
    FramePeer host;
    auto* h = Welcome(host);
    core_->OnMessage(h, CreateRoomMsg(RoomSetup{"orphan"}));
    // The claim is still queued when its client goes, and h must not be used after this. The
    // release then grants a name nobody wants, and the core has to hand it back through Remove,
    // which is why "orphan" is expected in removed.
    core_->Detach(h);
    dir_->ReleaseAll();
    EXPECT_EQ(core_->roomCount(), 0u);
    EXPECT_EQ(dir_->removed, std::vector<std::string>{"orphan"});
}

TEST_F(DirectoryAnswers, DirectoryFailuresAreInternalErrorsAndTheClientGoesOn) {
    struct Case {
        const char* what;
        proto::ClientMessage request;
        proto::Op op;
    };
    const std::vector<Case> cases = {
        {"create", CreateRoomMsg(RoomSetup{"x"}), proto::OP_CREATE_ROOM},
        {"join by name", JoinRoomMsg("elsewhere"), proto::OP_JOIN_ROOM},
    };
    dir_->failWith = "room directory unavailable: test";
    for (const auto& c : cases) {
        FramePeer peer;
        auto* client = Welcome(peer);
        core_->OnMessage(client, c.request);
        dir_->ReleaseAll();
        ASSERT_FALSE(peer.got.empty()) << c.what;
        // The error has to be the first message, not just one among several, and it carries the
        // directory's own text.
        const Msg& m = peer.got.front();
        ASSERT_TRUE(m.has_error()) << c.what;
        EXPECT_EQ(m.error().code(), proto::INTERNAL) << c.what;
        EXPECT_EQ(m.error().op(), c.op) << c.what;
        EXPECT_EQ(m.error().message(), dir_->failWith) << c.what;
        peer.Take();
        proto::ClientMessage ping;
        ping.mutable_ping()->set_stamp(1);
        core_->OnMessage(client, ping);
        EXPECT_EQ(peer.Take(), std::vector<Msg::BodyCase>{Msg::kPong}) << c.what;
    }
    // A random join with the directory away still finds this node's own rooms.
    dir_->failWith.clear();
    FramePeer host, guest;
    auto* h = Welcome(host);
    core_->OnMessage(h, CreateRoomMsg(RoomSetup{"here"}));
    dir_->ReleaseAll();
    // The claim for "here" was granted while failWith was empty, so the room exists. Only what the
    // guest's random join asks of the directory meets the failure.
    dir_->failWith = "room directory unavailable: test";
    auto* g = Welcome(guest);
    core_->OnMessage(g, JoinRandomMsg({}, 5));
    dir_->ReleaseAll();
    EXPECT_EQ(guest.Take(), std::vector<Msg::BodyCase>{Msg::kJoinedRoom});
}

TEST_F(DirectoryAnswers, AHandlerThatThrowsAnswersAnInternalErrorAndServingGoesOn) {
    FramePeer a, b;
    auto* ca = Welcome(a);
    auto* cb = Welcome(b);
    // The throw comes out of Claim inside OnMessage itself. If the core let it through, it would
    // end this test instead of becoming one error message.
    dir_->throwOnClaim = true;
    core_->OnMessage(ca, CreateRoomMsg(RoomSetup{"boom"}));
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got.front().error().code(), proto::INTERNAL);
    a.Take();
    dir_->throwOnClaim = false;
    core_->OnMessage(cb, CreateRoomMsg(RoomSetup{"fine"}));
    dir_->ReleaseAll();
    EXPECT_EQ(b.Take(), std::vector<Msg::BodyCase>{Msg::kJoinedRoom});
    // The client whose request threw must still be usable. No release follows, so a join to a room
    // on this node is answered without waiting for the directory.
    core_->OnMessage(ca, JoinRoomMsg("fine"));
    EXPECT_EQ(a.Take(), std::vector<Msg::BodyCase>{Msg::kJoinedRoom});
}

}  // namespace
}  // namespace tp::test
