// The authorization-code flow with PKCE as the game drives it: sign-up and consent in the
// browser, the code to a loopback redirect, the code and verifier for a token.
#include "SocialFixture.h"
#include "server/social/OAuthRules.h"
#include "server/social/Secrets.h"

namespace tp::social::test {
namespace {

using OAuthFlowTest = SocialFixture;

TEST_F(OAuthFlowTest, CodeAndVerifierGiveATokenThatReadsTheAccount) {
    Browser b = SignedUp("Kiran");
    AuthRequest req;
    // (The test's client decodes the Location it reads, so the state holds no "&".)
    req.state = "state with spaces <signs>";
    const std::string back = Consent(b, req);
    // rfind with position 0 tests only the start of the string, so the code must be the first
    // parameter on exactly the redirect address that was asked for.
    ASSERT_EQ(back.rfind(req.redirectUri + "?code=", 0), 0u) << back;
    // The state must come back unchanged, spaces and angle brackets included, since the game
    // compares it with what it sent.
    EXPECT_EQ(QueryValue(back, "state"), req.state);
    const std::string code = QueryValue(back, "code");
    // Base64url carries 6 bits a character, so 256 bits need 43 characters without padding.
    EXPECT_GE(code.size(), 43u);  // 256 random bits

    auto r = Exchange(code);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const json t = json::parse(r->body);
    EXPECT_EQ(t.at("token_type"), "bearer");
    EXPECT_EQ(t.at("expires_in"), static_cast<int64_t>(config.tokenSeconds));
    const std::string token = t.at("access_token");
    // 22 characters of 6 bits hold 132 bits, the first length that covers 128.
    EXPECT_GE(token.size(), 22u);  // at least 128 bits in base64url

    auto me = Graph("/me?fields=name,id", token);
    ASSERT_EQ(me->status, 200) << me->body;
    EXPECT_EQ(json::parse(me->body).at("name"), "Kiran");
}

TEST_F(OAuthFlowTest, ACodeIsRefusedWithAWrongVerifierAndIsGoneAfterwards) {
    Browser b = SignedUp("Nila");
    const std::string code = Code(b);
    // Changing only the first character keeps the verifier's length and alphabet, so the refusal
    // must come from comparing it with the challenge and not from its form. This relies on
    // kVerifier not starting with "e".
    auto wrong = Exchange(code, std::string(kVerifier).replace(0, 1, "e"));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
    EXPECT_EQ(GraphErrorCode(wrong), 100);
    EXPECT_EQ(wrong->body.find("access_token"), std::string::npos);
    // One try per code: the right verifier after a wrong one gets nothing.
    EXPECT_EQ(Exchange(code)->status, 400);
}

TEST_F(OAuthFlowTest, ACodeServesOnce) {
    Browser b = SignedUp("Tara");
    const std::string code = Code(b);
    ASSERT_EQ(Exchange(code)->status, 200);
    auto again = Exchange(code);
    EXPECT_EQ(again->status, 400);
    // The message must say the code was used, which tells this refusal apart from the others that
    // also answer 400.
    EXPECT_NE(again->body.find("used"), std::string::npos) << again->body;
}

TEST_F(OAuthFlowTest, ACodeExpiresAndATokenExpires) {
    Browser b = SignedUp("Dev");
    const std::string late = Code(b);
    // One second past the code's lifetime, so the code is stale although it was never tried.
    Advance(static_cast<int64_t>(config.codeSeconds) + 1);
    EXPECT_EQ(Exchange(late)->status, 400);

    const std::string token = TokenFor(b);
    ASSERT_EQ(Graph("/me", token)->status, 200);
    // Together with the next step this pins the edge: a token still works one second before its
    // lifetime ends and is refused once exactly tokenSeconds have passed.
    Advance(static_cast<int64_t>(config.tokenSeconds) - 1);
    EXPECT_EQ(Graph("/me", token)->status, 200);
    Advance(1);
    auto expired = Graph("/me", token);
    EXPECT_EQ(expired->status, 401);
    EXPECT_EQ(GraphErrorCode(expired), 190);
    // Status 401 and code 190 also stand for an unknown token, so the text has to show that this
    // one expired.
    EXPECT_NE(expired->body.find("expired"), std::string::npos);
}

// Each try changes one value of the exchange and asks for a fresh code, because a failed try
// already spends the code; reusing one would make the second refusal prove nothing.
TEST_F(OAuthFlowTest, TheExchangeMustNameTheSameClientAndRedirect) {
    Browser b = SignedUp("Ira");
    const AuthRequest asked;
    AuthRequest other = asked;
    other.redirectUri = "http://127.0.0.1:47124/fb";
    EXPECT_EQ(Exchange(Code(b, asked), kVerifier, other)->status, 400);
    AuthRequest otherClient = asked;
    otherClient.clientId = "someone-else";
    EXPECT_EQ(Exchange(Code(b, asked), kVerifier, otherClient)->status, 400);
}

TEST_F(OAuthFlowTest, CancelSendsTheGameAnErrorAndNoCode) {
    Browser b = SignedUp("Om");
    // The third argument picks the consent page's "deny" button. The game still gets its redirect,
    // with an error in place of the code.
    const std::string back = Consent(b, AuthRequest{}, "deny");
    EXPECT_EQ(QueryValue(back, "error"), "access_denied");
    EXPECT_EQ(QueryValue(back, "code"), "");
}

TEST_F(OAuthFlowTest, AnUnsignedBrowserIsSentToLogInAndBack) {
    Browser b = NewBrowser();
    const AuthRequest req;
    auto r = b.Get(req.Path());
    ASSERT_EQ(r->status, 303);
    // (The test's client decodes the Location it reads.)
    EXPECT_EQ(r->get_header_value("Location"), "/login?next=" + req.Path());
    // The path has a query of its own, so it must be encoded here; left as it is, its first "&"
    // would end the value of next.
    const std::string login = "/login?next=" + UrlEncode(req.Path());
    // The returned browser is dropped, so b itself stays signed out and has to use the log-in
    // form.
    SignedUp("Lata");  // the account, made in another browser
    auto page = b.Get(login);
    ASSERT_EQ(page->status, 200);
    // The log-in form carries the way back to the consent page.
    EXPECT_NE(page->body.find(Hidden("next", req.Path())), std::string::npos);
    // The form is filled as the page gives it: the way back and the csrf token must go with the
    // name and password.
    httplib::Params f{{"name", "Lata"},
                      {"password", kPassword},
                      {"next", req.Path()},
                      {"csrf", Browser::FormToken(page->body, "/login")}};
    auto in = b.Post("/login", f);
    ASSERT_EQ(in->status, 303);
    // The Location is read decoded, so the expected path is decoded as well; false keeps a "+" as
    // it is instead of turning it into a space.
    EXPECT_EQ(in->get_header_value("Location"), httplib::detail::decode_url(req.Path(), false));
}

TEST_F(OAuthFlowTest, RequestsTheGameCannotMakeAreRefusedWithoutRedirecting) {
    Browser b = SignedUp("Jai");
    struct Case {
        const char* what;
        void (*change)(AuthRequest&);
    } cases[] = {
        {"unknown client", [](AuthRequest& r) { r.clientId = "other"; }},
        {"web redirect", [](AuthRequest& r) { r.redirectUri = "http://evil.example:80/fb"; }},
        {"https loopback", [](AuthRequest& r) { r.redirectUri = "https://127.0.0.1:4000/"; }},
        {"no port", [](AuthRequest& r) { r.redirectUri = "http://127.0.0.1/fb"; }},
        {"user part", [](AuthRequest& r) { r.redirectUri = "http://127.0.0.1:80@evil.example/"; }},
        {"lookalike host",
         [](AuthRequest& r) { r.redirectUri = "http://127.0.0.1.evil.example:80/"; }},
        {"no challenge", [](AuthRequest& r) { r.challenge = ""; }},
        {"short challenge", [](AuthRequest& r) { r.challenge = "abc"; }},
        {"scope not given", [](AuthRequest& r) { r.scope = "public_profile,email"; }},
        {"plain challenge", [](AuthRequest& r) { r.method = "plain"; }},
        {"token response", [](AuthRequest& r) { r.responseType = "token"; }},
    };
    for (const auto& c : cases) {
        AuthRequest req;
        c.change(req);
        // The browser is signed in, so a redirect to the log-in page cannot stand in for the
        // refusal.
        auto r = b.Get(req.Path());
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 400) << c.what;
        // The error stays on the service's own page, even in rows whose redirect is a good
        // loopback address.
        EXPECT_FALSE(r->has_header("Location")) << c.what;
    }
}

TEST(OAuthRules, LoopbackRedirects) {
    const struct {
        const char* uri;
        bool ok;
    } cases[] = {
        {"http://127.0.0.1:5000/fb", true},   {"http://localhost:65535/", true},
        {"http://127.0.0.1:1", true},         {"http://127.0.0.1:8080/?x=1", true},
        {"http://127.0.0.1:8080?x=1", false}, {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:65536/", false},   {"http://127.0.0.1:80x/", false},
        {"http://127.0.0.1:/", false},        {"http://localhost:80/#frag", false},
        {"http://localhost:80/a b", false},   {"http://[::1]:80/", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LoopbackRedirect(c.uri), c.ok) << c.uri;
}

TEST(OAuthRules, PkceIsS256OfTheVerifier) {
    EXPECT_TRUE(PkceMatches(kVerifier, kChallenge));
    // Index 42 is the last of the 43 characters that 32 bytes take in base64url, so a difference
    // at the very end must count too.
    EXPECT_FALSE(PkceMatches(kVerifier, std::string(kChallenge).replace(42, 1, "d")));
    EXPECT_FALSE(PkceMatches("short", kChallenge));
    // A fresh pair made the way a client makes one.
    const std::string v = RandomToken(32);
    unsigned char digest[32];
    // HashSecret gives the digest as hex, while the challenge is base64url of the raw bytes, so
    // the loop turns the text back into bytes first: byte i comes from the two digits at 2 * i, up
    // to digits 62 and 63 for byte 31.
    const std::string hex = HashSecret(v);
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<unsigned char>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
    // The length is given because the digest may contain zero bytes, which would cut the string
    // short.
    EXPECT_TRUE(PkceMatches(v, Base64Url(std::string(reinterpret_cast<char*>(digest), 32))));
}

TEST(OAuthRules, ScopesAndLocalPaths) {
    // Commas and spaces both separate scopes, and the result is joined by spaces in one order
    // whatever the input's was. An empty list means public_profile, and one unknown scope refuses
    // the whole list.
    EXPECT_EQ(ParseScopes("user_friends,public_profile"), "public_profile user_friends");
    EXPECT_EQ(ParseScopes(""), "public_profile");
    EXPECT_EQ(ParseScopes("public_profile user_friends"), "public_profile user_friends");
    EXPECT_FALSE(ParseScopes("public_profile,publish_actions"));
    for (const char* ok : {"/friends", "/dialog/oauth?x=1"}) EXPECT_TRUE(LocalPath(ok)) << ok;
    // A leading slash is not enough: browsers read "//host" and "/\host" as the address of another
    // host, so both are refused along with full urls, the empty string and paths with spaces.
    for (const char* bad :
         {"//evil.example/", "/\\evil.example", "http://evil.example/", "", "/a b"})
        EXPECT_FALSE(LocalPath(bad)) << bad;
}

}  // namespace
}  // namespace tp::social::test
