// The push service's own protocol over HTTP: registration and tags, a stream resumed after
// a drop loses nothing, a restart keeps devices, tags and what is pending, a hold ends,
// streams per address are capped, and hostile requests get clear errors.
#include <fstream>

#include "PushFixture.h"

namespace tp::push::test {
namespace {

// Every test starts from its own Node, whose constructor empties the data directory and picks free
// ports. Changes to node.o must come before Start, because that is where the server is built from
// the options.
class PushServiceTest : public ::testing::Test {
protected:
    // The accounts go straight into the social store's file, so this has to run before a test
    // calls Start.
    void SetUp() override { node.Accounts({"asha", "bina"}, {{"asha", "bina"}}); }
    Node node{"service"};
};

// Returns the string InviteQuery composed: invitee id, sender, room and table figures joined by
// underscores. Room r2 gives an ending of "_asha_r2_12000000_2_4_0", so the tests look for "_r2_"
// with both underscores to match the whole room field.
std::string Value(const Event& e) {
    return e.data.at("additionalData").at("value");
}

TEST_F(PushServiceTest, AResumedStreamGetsWhatTheDroppedOneWroteButTheDeviceNeverRead) {
    node.Start();
    const Device d = node.DeviceOf("bina");
    auto first = node.Stream(d);
    ASSERT_TRUE(first->WaitOpen());
    ASSERT_EQ(node.Invite("asha", "bina", "r1").first, 200);
    // Event 1 must be parsed before the hold, since its id is the one the second stream resumes
    // from.
    ASSERT_TRUE(first->WaitEvent(1));
    // The device stops reading; two more are written to its socket, then the link drops.
    first->HoldReads();
    ASSERT_EQ(node.Invite("asha", "bina", "r2").first, 200);
    ASSERT_EQ(node.Invite("asha", "bina", "r3").first, 200);
    // This figure reaches 3 though the reader has parsed one event, so it counts what was written
    // to the stream, not what the device read. Without the wait, r2 and r3 might still be unsent
    // at the drop and the resume would prove less.
    ASSERT_TRUE(Eventually([&] { return node.PushFigure("delivered") == 3; }));
    first->Close();
    // Closing releases the held reader but never hands it the held bytes, so r2 and r3 stay
    // unread.
    ASSERT_EQ(first->Events().size(), 1u);
    // One more while the device is away.
    ASSERT_TRUE(Eventually([&] { return node.PushFigure("streamsOpen") == 0; }));
    ASSERT_EQ(node.Invite("asha", "bina", "r4").first, 200);

    // Sends Last-Event-ID 1, so the replay has to begin at id 2.
    auto again = node.Stream(d, first->Events().back().id);
    std::vector<std::string> rooms;
    for (size_t i = 1; i <= 3; ++i) {
        const auto e = again->WaitEvent(i);
        ASSERT_TRUE(e) << i;
        // Positions count from 1 on this reader while ids run on per device: position 1 is id 2
        // (r2), position 3 is id 4 (r4).
        EXPECT_EQ(e->id, static_cast<int64_t>(i + 1));
        rooms.push_back(Value(*e));
    }
    EXPECT_NE(rooms[0].find("_r2_"), std::string::npos);
    EXPECT_NE(rooms[1].find("_r3_"), std::string::npos);
    EXPECT_NE(rooms[2].find("_r4_"), std::string::npos);
    // Live ones follow on the resumed stream.
    ASSERT_EQ(node.Invite("asha", "bina", "r5").first, 200);
    const auto live = again->WaitEvent(4);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->id, 5);
}

TEST_F(PushServiceTest, AFreshStreamGetsOnlyWhatWasNotDeliveredYet) {
    node.Start();
    const Device d = node.DeviceOf("bina");
    {
        // The inner scope matters: the reader's destructor drops the connection and joins its
        // thread.
        auto s = node.Stream(d);
        ASSERT_TRUE(s->WaitOpen());
        ASSERT_EQ(node.Invite("asha", "bina", "seen").first, 200);
        ASSERT_TRUE(s->WaitEvent(1));
    }
    // The server notices a closed connection some time later. An invitation sent before that could
    // be written to the dying stream and count as delivered.
    ASSERT_TRUE(Eventually([&] { return node.PushFigure("streamsOpen") == 0; }));
    ASSERT_EQ(node.Invite("asha", "bina", "waiting").first, 200);
    auto s = node.Stream(d);
    const auto e = s->WaitEvent(1);
    ASSERT_TRUE(e);
    // Without a Last-Event-ID the first event is already number 2: "seen" is not repeated, and
    // numbering continues across streams.
    EXPECT_EQ(e->id, 2);
    EXPECT_NE(Value(*e).find("_waiting_"), std::string::npos);
}

TEST_F(PushServiceTest, ARestartKeepsDevicesTagsAndPendingNotifications) {
    node.Start();
    const Device d = node.DeviceOf("bina");
    // No stream is open, so this notification is still pending when the server stops.
    ASSERT_EQ(node.Invite("asha", "bina", "before").first, 200);
    node.Stop();
    // The new server process is built from the same options, so the ports, the data directory and
    // the id and secret in d all still apply.
    node.Start();
    EXPECT_EQ(node.PushFigure("devices"), 1);
    // The tag still routes and the secret still opens the stream.
    ASSERT_EQ(node.Invite("asha", "bina", "after").first, 200);
    auto s = node.Stream(d);
    const auto a = s->WaitEvent(1), b = s->WaitEvent(2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->id, 1);
    EXPECT_NE(Value(*a).find("_before_"), std::string::npos);
    // Id 2 shows that the numbering survives the restart as well; a counter begun afresh would
    // give 1 again.
    EXPECT_EQ(b->id, 2);
    EXPECT_NE(Value(*b).find("_after_"), std::string::npos);
}

TEST_F(PushServiceTest, ANotificationForADeviceAwayIsDroppedWhenItsHoldEnds) {
    node.o.push.holdSeconds = 0.3;
    node.Start();
    const Device d = node.DeviceOf("bina");
    ASSERT_EQ(node.Invite("asha", "bina", "stale").first, 200);
    // The stream may open only after the drop is counted, or "stale" could still arrive as the
    // first event.
    ASSERT_TRUE(Eventually([&] { return node.PushFigure("dropped") == 1; }));
    auto s = node.Stream(d);
    ASSERT_TRUE(s->WaitOpen());
    ASSERT_EQ(node.Invite("asha", "bina", "fresh").first, 200);
    const auto e = s->WaitEvent(1);
    ASSERT_TRUE(e);
    // The dropped notification used up id 1, so a device can see gaps in its ids.
    EXPECT_EQ(e->id, 2);
    EXPECT_NE(Value(*e).find("_fresh_"), std::string::npos);
}

TEST_F(PushServiceTest, TagsAreSetAndRemovedPerKey) {
    node.Start();
    const Device d = node.Register();
    const Device other = node.Register();
    EXPECT_EQ(node.Tag(d, {{"fbid", node.Id("bina")}, {"level", "4"}}, node.Token("bina")), 204);
    // A null value removes the key. No social token is sent here, and the invitation "one" below
    // arrives only if fbid was left alone.
    EXPECT_EQ(node.Tag(d, {{"level", nullptr}}), 204);  // fbid stays
    auto s = node.Stream(d);
    ASSERT_EQ(node.Invite("asha", "bina", "one").first, 200);
    ASSERT_TRUE(s->WaitEvent(1));
    // An empty value removes a tag too, and clearing fbid needs no social token.
    EXPECT_EQ(node.Tag(d, {{"fbid", ""}}), 204);
    // An invitation that matches no device is still answered with a count, here zero, rather than
    // an error.
    EXPECT_EQ(node.Invite("asha", "bina").second, "{\"sent\":0}");
    // Another device's secret does not change this device's tags.
    auto r = node.Push().Put(("/push/v1/devices/" + d.id + "/tags").c_str(),
                             {{"Authorization", "Bearer " + other.secret}},
                             R"({"tags":{"fbid":"1"}})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
}

TEST_F(PushServiceTest, StreamsFromOneAddressAreCappedAndANewStreamReplacesTheOld) {
    node.o.push.streamsPerAddress = 2;
    node.Start();
    // Only a is tagged, as it alone has to receive an invitation; b and c just take up places. All
    // three connect from the loopback address and so share one cap.
    const Device a = node.DeviceOf("bina"), b = node.Register(), c = node.Register();
    auto sa = node.Stream(a), sb = node.Stream(b);
    ASSERT_TRUE(sa->WaitOpen() && sb->WaitOpen());
    auto sc = node.Stream(c);
    std::string body;
    EXPECT_EQ(sc->WaitEnd(&body), 429);
    EXPECT_EQ(json::parse(body).at("error").at("code"), 429);
    // A second stream of a device closes its first, so a reconnect never meets the cap.
    auto again = node.Stream(a);
    ASSERT_TRUE(again->WaitOpen());
    // WaitEnd gives 0 only if the stream is still open at the deadline, so any other value means
    // the server ended the old one.
    EXPECT_NE(sa->WaitEnd(), 0);
    EXPECT_EQ(node.PushFigure("streamsOpen"), 2);
    ASSERT_EQ(node.Invite("asha", "bina").first, 200);
    EXPECT_TRUE(again->WaitEvent(1));
    // A closed stream frees its place.
    sb->Close();
    // The place is free only once the server has noticed the close; connecting c sooner could meet
    // the cap of 2 again.
    ASSERT_TRUE(Eventually([&] { return node.PushFigure("streamsOpen") == 1; }));
    auto sc2 = node.Stream(c);
    EXPECT_TRUE(sc2->WaitOpen());
    EXPECT_TRUE(sc2->WaitKeepAlive());
}

TEST_F(PushServiceTest, HostileRequestsGetClearErrorsAndTheServiceGoesOn) {
    node.Start();
    const Device d = node.Register();
    const std::string tags = "/push/v1/devices/" + d.id + "/tags";
    // These headers carry d's own secret, so in the "unknown device" case a valid secret is
    // refused because it is used under another id.
    const httplib::Headers auth{{"Authorization", "Bearer " + d.secret}};
    const struct {
        const char* what;
        const char* method;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int status;
    } cases[] = {
        {"bad JSON", "POST", "/push/v1/devices", {}, "{\"app_id\":", 400},
        {"not an object", "POST", "/push/v1/devices", {}, "[1,2]", 400},
        {"app id a number", "POST", "/push/v1/devices", {}, R"({"app_id":7})", 400},
        {"wrong app id", "POST", "/push/v1/devices", {}, R"({"app_id":"nope"})", 403},
        {"body over the cap", "POST", "/push/v1/devices", {}, std::string(8000, ' '), 413},
        {"no secret", "PUT", tags, {}, R"({"tags":{"a":"1"}})", 401},
        {"unknown device", "PUT", "/push/v1/devices/00/tags", auth, R"({"tags":{}})", 401},
        {"tags not an object", "PUT", tags, auth, R"({"tags":["a"]})", 400},
        {"bad tag name", "PUT", tags, auth, R"({"tags":{"a-b":"1"}})", 400},
        {"value a number", "PUT", tags, auth, R"({"tags":{"a":1}})", 400},
        {"value too long", "PUT", tags, auth, json{{"tags", {{"a", std::string(257, 'x')}}}}.dump(),
         400},
        {"control character", "PUT", tags, auth, R"({"tags":{"a":"x\u0001"}})", 400},
        {"no such route", "GET", "/push/v1/nothing", {}, "", 404},
    };
    auto http = node.Push();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Result r = std::string(c.method) == "POST"
                                ? http.Post(c.path.c_str(), c.headers, c.body, "application/json")
                            : std::string(c.method) == "PUT"
                                ? http.Put(c.path.c_str(), c.headers, c.body, "application/json")
                                : http.Get(c.path.c_str(), c.headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        // Parsing without exceptions turns a body that is not JSON into a failed assertion for
        // that case, with the body printed.
        const json j = json::parse(r->body, nullptr, false);
        ASSERT_TRUE(j.is_object()) << r->body;
        EXPECT_EQ(j["error"]["code"], c.status);
        EXPECT_FALSE(j["error"]["message"].get<std::string>().empty());
    }
    // Thirty-three tags are more than a device holds; the ones it had stay.
    json many = json::object();
    // Keys t0 to t32 make 33 tags, each acceptable by itself, so only their number can cause the
    // 400.
    for (int i = 0; i < 33; ++i) many["t" + std::to_string(i)] = "v";
    EXPECT_EQ(node.Tag(d, many), 400);

    // Stream requests with a bad secret or a Last-Event-ID that is no id.
    const struct {
        const char* what;
        std::string secret, lastEventId;
        int status;
    } streams[] = {
        {"wrong secret", "0000", "", 401},
        {"too many digits", d.secret, "99999999999999999999", 400},
        {"over 64 bits", d.secret, "9999999999999999999", 400},
        {"negative", d.secret, "-1", 400},
        {"not a number", d.secret, "abc", 400},
    };
    // The 19-digit id is above the signed 64-bit maximum, 9223372036854775807, so checking the
    // length alone would not catch it; the 20-digit one is too long already.
    for (const auto& c : streams) {
        SCOPED_TRACE(c.what);
        StreamReader s(node.o.pushPort, d.id, c.secret, std::nullopt, c.lastEventId);
        std::string body;
        EXPECT_EQ(s.WaitEnd(&body), c.status) << body;
        EXPECT_EQ(json::parse(body).at("error").at("code"), c.status);
    }
    // A request far over every cap is refused whole, and the service still answers.
    auto huge = http.Post("/push/v1/devices", std::string(1 << 20, 'x'), "application/json");
    // The server may close the connection while the 1,048,576 bytes are still being sent, which
    // leaves the client without an answer. The status is therefore checked only when there is one.
    if (huge) {
        EXPECT_GE(huge->status, 400);
    }
    EXPECT_GT(node.PushFigure("refused"), 0);
    // Register returns an empty Device on failure, so a non-empty id means the service still
    // answers 201.
    EXPECT_FALSE(node.Register().id.empty());
    auto s = node.Stream(d);
    EXPECT_TRUE(s->WaitOpen());
}

TEST_F(PushServiceTest, TheSecretIsLongRandomAndStoredOnlyAsAHash) {
    node.Start();
    const Device a = node.Register(), b = node.Register();
    // Each hex digit holds 4 bits, so 64 digits make 256 bits, and the 32 of the id make 128.
    EXPECT_EQ(a.secret.size(), 64u);  // 256 bits in hex
    EXPECT_EQ(a.id.size(), 32u);
    EXPECT_NE(a.secret, b.secret);
    EXPECT_NE(a.id, b.id);
    // The store holds a hash, not the secret.
    node.Stop();
    std::ifstream db(node.o.dataDir + "/push.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(db)), {});
    // SQLite's write-ahead log can hold rows not yet copied into the main file, so both are
    // searched. If there is no log, nothing is appended.
    std::ifstream wal(node.o.dataDir + "/push.db-wal", std::ios::binary);
    bytes.append((std::istreambuf_iterator<char>(wal)), {});
    // Finding the id proves that the bytes read include the device's record; without this, the
    // next check would also pass on an empty read.
    EXPECT_NE(bytes.find(a.id), std::string::npos);
    EXPECT_EQ(bytes.find(a.secret), std::string::npos);
}

}  // namespace
}  // namespace tp::push::test
