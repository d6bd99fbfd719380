// "/teenpatti.php" over HTTP into the push service: an invitation reaches every device of the
// invitee's account and nobody else's, intact; a sender who is not logged in, not the
// invitee's friend or over his limit is refused and nothing is sent.
#include "PushFixture.h"

namespace tp::push::test {
namespace {

class InvitationTest : public ::testing::Test {
protected:
    void SetUp() override {
        node.Accounts({"asha", "bina", "chetan", "dev"},
                      {{"asha", "bina"}, {"asha", "chetan"}, {"bina", "chetan"}});
    }
    Node node{"invite"};
};

TEST_F(InvitationTest, ReachesEveryDeviceOfTheInviteeAndNoOneElse) {
    node.Start();
    const Device bina1 = node.DeviceOf("bina"), bina2 = node.DeviceOf("bina");
    const Device chetan = node.DeviceOf("chetan");
    const Device untagged = node.Register();
    auto s1 = node.Stream(bina1), s2 = node.Stream(bina2), sc = node.Stream(chetan),
         su = node.Stream(untagged);
    for (auto* s : {s1.get(), s2.get(), sc.get(), su.get()}) ASSERT_TRUE(s->WaitOpen());

    auto [status, body] = node.Invite("asha", "bina", "room-bina");
    ASSERT_EQ(status, 200) << body;
    EXPECT_EQ(json::parse(body).at("sent"), 2);
    for (auto* s : {s1.get(), s2.get()}) {
        const auto e = s->WaitEvent(1);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, "notification");
        EXPECT_EQ(e->id, 1);
        // The blanks and the line break of the message arrive as the game wrote them.
        EXPECT_EQ(e->data.at("message"), "asha Invite you.\nTab to Join ");
        EXPECT_EQ(e->data.at("additionalData").at("key"), "1");
        EXPECT_EQ(e->data.at("additionalData").at("value"),
                  node.Id("bina") + "_asha_room-bina_12000000_2_4_0");
    }
    // Chetan's device gets only his own invitation: the first event it sees is that one.
    ASSERT_EQ(node.Invite("asha", "chetan", "room-chetan").first, 200);
    const auto c = sc->WaitEvent(1);
    ASSERT_TRUE(c);
    EXPECT_NE(c->data.at("additionalData").at("value").get<std::string>().find("room-chetan"),
              std::string::npos);
    EXPECT_EQ(node.PushFigure("sent"), 3);  // two for bina, one for chetan, none untagged
    EXPECT_TRUE(Eventually([&] { return node.PushFigure("delivered") == 3; }));
    EXPECT_TRUE(su->Events().empty());
    EXPECT_EQ(node.Status().at("invitations").at("sent"), 2);
}

TEST_F(InvitationTest, SendersNotLoggedInOrNotFriendsAreRefusedAndNothingIsSent) {
    node.Start();
    const Device bina = node.DeviceOf("bina"), dev = node.DeviceOf("dev");
    const std::string expired = node.ExpiredToken("asha");
    const struct {
        const char* what;
        std::string authorization, to;
        int status;
        const char* says;
    } cases[] = {
        {"no token", "", node.Id("bina"), 401, "log in"},
        {"not a bearer", "Basic " + node.Token("asha"), node.Id("bina"), 401, "log in"},
        {"unknown token", "Bearer forged", node.Id("bina"), 401, "unknown"},
        {"expired token", "Bearer " + expired, node.Id("bina"), 401, "expired"},
        {"not a friend", "Bearer " + node.Token("asha"), node.Id("dev"), 403, "friends"},
        {"a stranger's id", "Bearer " + node.Token("asha"), "999999", 403, "friends"},
        {"no id at all", "Bearer " + node.Token("asha"), "bina", 403, "friends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [status, body] = node.InviteWith(c.authorization, c.to, "asha");
        EXPECT_EQ(status, c.status) << body;
        EXPECT_NE(json::parse(body).at("error").get<std::string>().find(c.says), std::string::npos)
            << body;
    }
    // A tag other than the social id cannot be checked against the friends.
    auto r = node.Web().Get("/teenpatti.php?tago=" + node.Id("bina") +
                                "&msgo=hi&wtag=room&maqsad=1&mago=" + node.Id("bina") +
                                "_asha_r_1_1_1_0",
                            {{"Authorization", "Bearer " + node.Token("asha")}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << r->body;

    EXPECT_EQ(node.PushFigure("sent"), 0);
    EXPECT_EQ(node.Status().at("invitations").at("refused"), std::size(cases) + 1);
    // The devices were there to be reached: a good invitation is the first thing bina sees.
    auto s = node.Stream(bina);
    ASSERT_EQ(node.Invite("asha", "bina").first, 200);
    const auto e = s->WaitEvent(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, 1);
    (void)dev;
}

TEST_F(InvitationTest, ASenderOverHisLimitIsRefusedAndOthersAreNot) {
    node.o.invitesPerMinute = 3;
    node.Start();
    node.DeviceOf("chetan");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(node.Invite("asha", "chetan").first, 200) << i;
    auto [status, body] = node.Invite("asha", "chetan");
    EXPECT_EQ(status, 429);
    EXPECT_NE(body.find("too many invitations"), std::string::npos) << body;
    // Another sender has a limit of his own.
    EXPECT_EQ(node.Invite("bina", "chetan").first, 200);
    EXPECT_EQ(node.PushFigure("sent"), 4);
}

TEST_F(InvitationTest, WithoutThePushServiceAWellFormedInvitationIs503) {
    node.o.pushPort = -1;
    node.Start();
    auto [status, body] = node.Invite("asha", "bina");
    EXPECT_EQ(status, 503) << body;
}

}  // namespace
}  // namespace tp::push::test
