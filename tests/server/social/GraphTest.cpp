// The graph endpoints behind the token: the fields the game reads, the friend list in the
// shape it reads, pictures of the asked size, and errors in the graph's shape.
#include "SocialFixture.h"
#include "server/social/Png.h"

namespace tp::social::test {
namespace {

// Gives every test one account, Zoya, with its signed-in browser, a token and its id. The steps in
// SetUp depend on each other: the token is obtained through the browser, and the id is looked up
// with the token.
class GraphTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        me = std::make_unique<Browser>(SignedUp("Zoya"));
        token = TokenFor(*me);
        myId = IdOf(token);
    }
    // Held by pointer because the browser comes from SignedUp, which can run only once the base
    // SetUp is done; it is null until then.
    std::unique_ptr<Browser> me;
    std::string token, myId;
};

TEST_F(GraphTest, NameAndIdAreTheAccounts) {
    auto r = Graph("/me?fields=name,id", token);
    ASSERT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    const json j = json::parse(r->body);
    EXPECT_EQ(j.at("name"), "Zoya");
    EXPECT_TRUE(j.at("id").is_string());
    EXPECT_EQ(j.at("id"), myId);
    // Exactly the two asked fields come back, so a reply that adds anything else fails here.
    EXPECT_EQ(j.size(), 2u);
    // The account by id reads the same with any token.
    Browser other = SignedUp("Other");
    // The path names Zoya's id while the token belongs to the other account, so the name must come
    // from the path and not from the token's owner.
    auto byId = Graph("/" + myId + "?fields=name", TokenFor(other));
    ASSERT_EQ(byId->status, 200);
    EXPECT_EQ(json::parse(byId->body).at("name"), "Zoya");
}

TEST_F(GraphTest, FriendsComeInTheShapeTheGameReadsAndFollowThePage) {
    // Added in reverse alphabetical order, so the check for Arun first below fails if the list
    // comes in the order of adding.
    for (const char* name : {"Bela", "Arun"}) {
        // The returned browser is dropped; the account stays in the service, and the friend is
        // then added by name from Zoya's page.
        SignedUp(name);
        ASSERT_EQ(me->Submit("/friends", "/friends/add", {{"name", name}})->status, 303);
    }
    auto r = Graph("/me?fields=friends.fields(name,id,picture)", token);
    ASSERT_EQ(r->status, 200) << r->body;
    const json j = json::parse(r->body);
    const json& data = j.at("friends").at("data");
    // Stops the test before data[0] and data[1] are read from a list that is too short.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].at("name"), "Arun");  // by name
    EXPECT_EQ(data[1].at("name"), "Bela");
    EXPECT_EQ(j.at("friends").at("summary").at("total_count"), 2);
    for (const auto& f : data) {
        const json& pic = f.at("picture").at("data");
        const std::string url = pic.at("url");
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        // The url must be absolute and start with this server's address. The assertion also makes
        // the substr below valid, which cuts the address off and leaves the path that the client
        // asks for.
        ASSERT_EQ(url.rfind(base, 0), 0u) << url;
        // The url is a picture of the size the reply says.
        httplib::Client c("127.0.0.1", port);
        // The request carries no token header, so the url from the reply must be enough by itself
        // to fetch the picture.
        auto png = c.Get(url.substr(base.size()).c_str());
        ASSERT_EQ(png->status, 200);
        auto image = DecodePng(png->body, 4096);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, pic.at("width").get<int>());
        EXPECT_EQ(image->height, pic.at("height").get<int>());
    }
    // The friendship is mutual, and removal takes it from both sides.
    Browser arun = NewBrowser();
    // The browser from Arun's sign-up was dropped above, so he logs in from a new one. His token
    // is taken before the removal and used again after it, to see the change from his side.
    ASSERT_EQ(arun.LogIn("Arun")->status, 303);
    const std::string arunToken = TokenFor(arun);
    auto theirs = json::parse(Graph("/me?fields=friends{name}", arunToken)->body);
    ASSERT_EQ(theirs.at("friends").at("data").size(), 1u);
    EXPECT_EQ(theirs["friends"]["data"][0].at("name"), "Zoya");

    ASSERT_EQ(me->Submit("/friends", "/friends/remove", {{"name", "Arun"}})->status, 303);
    // Zoya had two friends and keeps Bela, so one is left; Arun had only Zoya and ends with none.
    EXPECT_EQ(json::parse(Graph("/me?fields=friends", token)->body)["friends"]["data"].size(), 1u);
    EXPECT_EQ(json::parse(Graph("/me?fields=friends", arunToken)->body)["friends"]["data"].size(),
              0u);
}

TEST_F(GraphTest, WithoutUserFriendsTheReplyHasNoFriends) {
    SignedUp("Hidden");
    // A friend is really there, so a missing "friends" key below comes from the token's narrower
    // scope and not from an empty list.
    ASSERT_EQ(me->Submit("/friends", "/friends/add", {{"name", "Hidden"}})->status, 303);
    AuthRequest profileOnly;
    profileOnly.scope = "public_profile";
    const std::string narrow = TokenFor(*me, profileOnly);
    auto r = Graph("/me?fields=friends.fields(name,id,picture)", narrow);
    ASSERT_EQ(r->status, 200);
    const json j = json::parse(r->body);
    // The whole key is absent and the request still succeeds: a scope that was not granted gives
    // neither an error nor an empty list.
    EXPECT_FALSE(j.contains("friends"));
    // The id is in the reply although only friends was asked for.
    EXPECT_EQ(j.at("id"), myId);
}

TEST_F(GraphTest, PicturesArePngsOfTheAskedSize) {
    // The rows fix the size rules: 50 by default, 100 for normal, 200 for large, and a width alone
    // gives a square, so width=64 is 64 by 64. The 175 by 185 row would show swapped sides.
    // Pictures by id are also asked for without a token, while "me" needs one to say whose picture
    // is meant.
    const struct {
        std::string path;
        bool withToken;
        int w, h;
    } cases[] = {
        {"/me/picture", true, 50, 50},
        {"/me/picture?type=large", true, 200, 200},
        {"/" + myId + "/picture?type=large", false, 200, 200},
        {"/" + myId + "/picture?type=normal", false, 100, 100},
        {"/" + myId + "/picture?width=128&height=128", true, 128, 128},
        {"/" + myId + "/picture?width=175&height=185", true, 175, 185},
        {"/" + myId + "/picture?width=64", false, 64, 64},
    };
    for (const auto& c : cases) {
        auto r = Graph(c.path, c.withToken ? token : "");
        // A request that got no response gives an empty result, which must not be dereferenced
        // below.
        ASSERT_TRUE(r) << c.path;
        ASSERT_EQ(r->status, 200) << c.path << ": " << r->body;
        EXPECT_EQ(r->get_header_value("Content-Type"), "image/png") << c.path;
        auto image = DecodePng(r->body, 4096);
        ASSERT_TRUE(image) << c.path;
        EXPECT_EQ(image->width, c.w) << c.path;
        EXPECT_EQ(image->height, c.h) << c.path;
    }
    // With redirect=false the reply is JSON describing the picture, with its width under "data",
    // instead of the PNG itself.
    auto j = Graph("/me/picture?type=large&redirect=false", token);
    ASSERT_EQ(j->status, 200);
    EXPECT_EQ(json::parse(j->body).at("data").at("width"), 200);
}

TEST_F(GraphTest, APortraitIsStablePerIdAndDiffersBetweenIds) {
    const std::string path = "/" + myId + "/picture?width=96&height=96";
    const std::string first = Graph(path, "")->body;
    // Compares whole PNG files, so both the drawing and its encoding must come out the same each
    // time.
    EXPECT_EQ(Graph(path, "")->body, first);
    Browser other = SignedUp("Another");
    const std::string otherId = IdOf(TokenFor(other));
    EXPECT_NE(Graph("/" + otherId + "/picture?width=96&height=96", "")->body, first);
}

TEST_F(GraphTest, AnUploadedPictureIsServedAndANonPictureKeepsIt) {
    Rgba red{64, 48, std::vector<uint8_t>(64 * 48 * 4)};
    // Pixels are four bytes each and start at zero; setting bytes 0 and 3 makes every pixel opaque
    // red. The buffer is 64 * 48 * 4 = 12288 bytes, so the loop runs 3072 times.
    for (size_t i = 0; i < red.pixels.size(); i += 4) {
        red.pixels[i] = 255;
        red.pixels[i + 3] = 255;
    }
    // Each upload first loads the settings page and takes the form's token from it, since the post
    // has to carry a csrf value. The part is always declared as image/png, whatever its bytes are,
    // so a refusal must come from the content or its size.
    auto upload = [&](const std::string& bytes) {
        auto page = me->Get("/settings/picture");
        const std::string csrf = Browser::FormToken(page->body, "/settings/picture");
        return me->PostMultipart("/settings/picture", {{"csrf", csrf, "", ""},
                                                       {"picture", bytes, "me.png", "image/png"}});
    };
    ASSERT_EQ(upload(EncodePng(red))->status, 303);
    // 20 by 30 has another shape than the 64 by 48 source, so the served picture must be fitted to
    // exactly the asked sides.
    auto served = DecodePng(Graph("/me/picture?width=20&height=30", token)->body, 4096);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->width, 20);
    EXPECT_EQ(served->height, 30);
    // Full red and no green in the first pixel show that the upload is what is served.
    EXPECT_EQ(served->pixels[0], 255);
    EXPECT_EQ(served->pixels[1], 0);

    // Taken after the good upload, so every refused one below can be checked to leave the stored
    // picture unchanged.
    const std::string before = Graph("/me/picture", token)->body;
    const std::string png = EncodePng(red);
    const struct {
        const char* what;
        std::string bytes;
        int status;
    } bad[] = {
        {"text", "<svg onload=alert(1)>", 400},
        {"cut short", png.substr(0, png.size() / 2), 400},
        {"over the size cap", std::string(config.maxPictureBytes + 1, 'x'), 413},
    };
    for (const auto& b : bad) {
        auto r = upload(b.bytes);
        ASSERT_TRUE(r) << b.what;
        EXPECT_EQ(r->status, b.status) << b.what;
        EXPECT_EQ(Graph("/me/picture", token)->body, before) << b.what;
    }
    // A well-formed PNG one pixel wider than allowed and a single row high. It answers 400 and not
    // the 413 of the byte cap, so the limit on the sides is what refuses it.
    Rgba huge{config.maxPictureSide + 1, 1,
              std::vector<uint8_t>(static_cast<size_t>(config.maxPictureSide + 1) * 4, 255)};
    EXPECT_EQ(upload(EncodePng(huge))->status, 400);
}

TEST_F(GraphTest, ErrorsComeInTheGraphShapeWithTheirStatus) {
    Browser late = SignedUp("Late");
    const std::string expiring = TokenFor(late);
    // Status and code are checked separately because they do not map one to one: 401 comes with
    // 2500 when no token is sent and with 190 when the token is not accepted, and 2500 also goes
    // with the 404 of an unknown path. Code 100 marks a bad parameter and 803 an id that names no
    // account. The width "1e3" must be refused, not read as 1 or as 1000.
    const struct {
        std::string what, path, token;
        int status, code;
    } cases[] = {
        {"no token", "/me?fields=name,id", "", 401, 2500},
        {"unknown token", "/me?fields=name,id", "not-a-token", 401, 190},
        {"token of another shape", "/me", token + "x", 401, 190},
        {"no token for my picture", "/me/picture", "", 401, 2500},
        {"unknown field", "/me?fields=name,email", token, 400, 100},
        {"malformed fields", "/me?fields=friends.fields(name", token, 400, 100},
        {"unknown modifier", "/me?fields=friends.limit(3)", token, 400, 100},
        {"unknown id", "/999/picture?type=large", "", 404, 803},
        {"id not a number", "/abc/picture", "", 404, 803},
        {"unknown picture type", "/me/picture?type=huge", token, 400, 100},
        {"zero width", "/me/picture?width=0", token, 400, 100},
        {"too wide", "/me/picture?width=5000&height=10", token, 400, 100},
        {"width not a number", "/me/picture?width=1e3", token, 400, 100},
        {"unknown path", "/me/photos/x", token, 404, 2500},
    };
    for (const auto& c : cases) {
        auto r = Graph(c.path, c.token);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        EXPECT_EQ(GraphErrorCode(r), c.code) << c.what << ": " << r->body;
    }
    // A 401 for a missing token also has to carry the challenge header that HTTP asks for with
    // that status.
    EXPECT_TRUE(Graph("/me", "")->has_header("WWW-Authenticate"));
}

}  // namespace
}  // namespace tp::social::test
