// Two server nodes sharing a Redis directory: an invitation sent through one node's web host
// reaches the invitee's devices whichever node holds their streams.
#include "PushFixture.h"

namespace tp::push::test {
namespace {

// Nodes share one social store in a deployment (PostgreSQL); here each has its own file
// holding the same accounts, ids and tokens, so either node checks a device's social id.
void SameAccounts(Node& a, Node& b) {
    for (Node* n : {&a, &b}) n->Accounts({"asha", "bina"}, {{"asha", "bina"}});
    for (const char* name : {"asha", "bina"}) {
        ASSERT_EQ(a.Id(name), b.Id(name));
        ASSERT_EQ(a.Token(name), b.Token(name));
    }
}

TEST(PushMultiNode, AnInvitationReachesDevicesOnEitherNode) {
    tp::test::RedisProcess redis;
    if (!redis.ok()) GTEST_SKIP() << "redis-server not available";
    Node a("node-a", redis.url()), b("node-b", redis.url());
    ASSERT_NO_FATAL_FAILURE(SameAccounts(a, b));
    a.Start();
    b.Start();
    ASSERT_TRUE(Eventually(
        [&] { return a.PushFigure("busConnected") == 1 && b.PushFigure("busConnected") == 1; }));
    const Device onA = a.DeviceOf("bina");
    const Device onB = b.Register();
    ASSERT_EQ(b.Tag(onB, {{"fbid", a.Id("bina")}}, b.Token("bina")), 204);
    const Device stranger = b.Register();
    ASSERT_EQ(b.Tag(stranger, {{"fbid", a.Id("asha")}}, b.Token("asha")), 204);
    auto sa = a.Stream(onA), sb = b.Stream(onB), ss = b.Stream(stranger);
    ASSERT_TRUE(sa->WaitOpen() && sb->WaitOpen() && ss->WaitOpen());

    auto [status, body] = a.Invite("asha", "bina", "far-room");
    ASSERT_EQ(status, 200) << body;
    for (auto* s : {sa.get(), sb.get()}) {
        const auto e = s->WaitEvent(1);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->data.at("additionalData").at("value"),
                  a.Id("bina") + "_asha_far-room_12000000_2_4_0");
        EXPECT_EQ(e->data.at("message"), "asha Invite you.\nTab to Join ");
    }
    EXPECT_EQ(a.PushFigure("sent"), 1);
    EXPECT_EQ(b.PushFigure("sent"), 1);
    EXPECT_TRUE(ss->Events().empty());
}

TEST(PushMultiNode, WithRedisAwayEachNodeStillServesItsOwnDevicesAndTheBusComesBack) {
    tp::test::RedisProcess redis;
    if (!redis.ok()) GTEST_SKIP() << "redis-server not available";
    Node a("node-a", redis.url()), b("node-b", redis.url());
    ASSERT_NO_FATAL_FAILURE(SameAccounts(a, b));
    a.Start();
    b.Start();
    auto bothConnected = [&] {
        return a.PushFigure("busConnected") == 1 && b.PushFigure("busConnected") == 1;
    };
    ASSERT_TRUE(Eventually(bothConnected));
    const Device onA = a.DeviceOf("bina");
    const Device onB = b.Register();
    ASSERT_EQ(b.Tag(onB, {{"fbid", a.Id("bina")}}, b.Token("bina")), 204);
    auto sa = a.Stream(onA), sb = b.Stream(onB);
    ASSERT_TRUE(sa->WaitOpen() && sb->WaitOpen());

    redis.Kill();
    ASSERT_TRUE(Eventually([&] { return a.PushFigure("busConnected") == 0; }));
    ASSERT_EQ(a.Invite("asha", "bina", "while-away").first, 200);
    const auto local = sa->WaitEvent(1);
    ASSERT_TRUE(local);
    EXPECT_NE(local->data.at("additionalData").at("value").get<std::string>().find("while-away"),
              std::string::npos);

    ASSERT_TRUE(redis.Start());
    ASSERT_TRUE(Eventually(bothConnected));
    ASSERT_EQ(a.Invite("asha", "bina", "back").first, 200);
    // What was sent while Redis was away goes out once the publisher is back, which may be
    // before the other node has subscribed again; the one sent after both are back arrives.
    auto value = [](const Event& e) {
        return e.data.at("additionalData").at("value").get<std::string>();
    };
    auto far = sb->WaitEvent(1);
    ASSERT_TRUE(far);
    if (value(*far).find("_while-away_") != std::string::npos) far = sb->WaitEvent(2);
    ASSERT_TRUE(far);
    EXPECT_NE(value(*far).find("_back_"), std::string::npos) << value(*far);
    EXPECT_TRUE(sa->WaitEvent(2));
}

}  // namespace
}  // namespace tp::push::test
