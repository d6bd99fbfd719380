// The social id tag over HTTP: invitations are routed by it, so a device sets it only with
// the access token of the account that id is. A device that names another account is
// refused, keeps the tags it had and gets none of that account's invitations; removing the
// tag needs only the device's secret; a server without its social network refuses the tag.
#include "PushFixture.h"

namespace tp::push::test {
namespace {

class SocialIdTagTest : public ::testing::Test {
protected:
    void SetUp() override {
        node.Accounts({"asha", "bina", "chetan"}, {{"asha", "bina"}, {"asha", "chetan"}});
    }
    std::string Value(const Event& e) {
        return e.data.at("additionalData").at("value").get<std::string>();
    }
    Node node{"socialtag"};
};

TEST_F(SocialIdTagTest, ADeviceCannotTakeAnotherAccountsIdNorItsInvitations) {
    node.Start();
    const Device bina = node.DeviceOf("bina");
    const Device chetan = node.DeviceOf("chetan");
    const std::string expired = node.ExpiredToken("bina");
    const struct {
        const char* what;
        std::string value, token, says;
    } cases[] = {
        {"another account's id with one's own token", node.Id("bina"), node.Token("chetan"),
         "not the token's account"},
        {"no token", node.Id("bina"), "", "X-Social-Token"},
        {"an unknown token", node.Id("bina"), "forged", "unknown or expired"},
        {"the account's own token, expired", node.Id("bina"), expired, "unknown or expired"},
        {"not an id at all", "bina", node.Token("bina"), "not the token's account"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(node.Tag(chetan, {{"fbid", c.value}, {"level", "4"}}, c.token, &error), 403);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    auto sb = node.Stream(bina), sc = node.Stream(chetan);
    ASSERT_TRUE(sb->WaitOpen() && sc->WaitOpen());
    auto [status, body] = node.Invite("asha", "bina", "binas-room");
    ASSERT_EQ(status, 200) << body;
    EXPECT_EQ(json::parse(body).at("sent"), 1);
    const auto b = sb->WaitEvent(1);
    ASSERT_TRUE(b);
    EXPECT_NE(Value(*b).find("_binas-room_"), std::string::npos);
    // Chetan's device still holds his own id: the first thing it sees is his invitation.
    ASSERT_EQ(node.Invite("asha", "chetan", "chetans-room").first, 200);
    const auto c = sc->WaitEvent(1);
    ASSERT_TRUE(c);
    EXPECT_NE(Value(*c).find("_chetans-room_"), std::string::npos) << Value(*c);
}

TEST_F(SocialIdTagTest, OnesOwnTokenSetsTheIdAndRemovingItNeedsOnlyTheSecret) {
    node.Start();
    const Device d = node.Register();
    EXPECT_EQ(node.Tag(d, {{"level", "4"}}), 204);  // other tags need no token
    EXPECT_EQ(node.Tag(d, {{"fbid", node.Id("bina")}}, node.Token("bina")), 204);
    auto s = node.Stream(d);
    ASSERT_TRUE(s->WaitOpen());
    ASSERT_EQ(node.Invite("asha", "bina", "first").second, "{\"sent\":1}");
    ASSERT_TRUE(s->WaitEvent(1));
    // A logout: no token, and the invitations stop.
    EXPECT_EQ(node.Tag(d, {{"fbid", nullptr}}), 204);
    EXPECT_EQ(node.Invite("asha", "bina").second, "{\"sent\":0}");
    // Another account logs in on the same device.
    EXPECT_EQ(node.Tag(d, {{"fbid", node.Id("chetan")}}, node.Token("chetan")), 204);
    EXPECT_EQ(node.Invite("asha", "chetan").second, "{\"sent\":1}");
}

TEST_F(SocialIdTagTest, WithoutTheSocialNetworkInTheProcessTheIdIsRefused) {
    node.o.socialPort = -1;
    node.Start();
    const Device d = node.Register();
    std::string error;
    EXPECT_EQ(node.Tag(d, {{"fbid", node.Id("bina")}}, node.Token("bina"), &error), 403);
    EXPECT_NE(error.find("no social network"), std::string::npos) << error;
    EXPECT_EQ(node.Tag(d, {{"level", "4"}}), 204);
    EXPECT_EQ(node.Tag(d, {{"fbid", ""}}), 204);
}

}  // namespace
}  // namespace tp::push::test
