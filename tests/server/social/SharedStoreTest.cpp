// Two service nodes on one PostgreSQL store: what one node signs up and issues, the other
// reads and honours, as a player whose browser reaches one node and whose game reaches another.
#include "SocialFixture.h"
#include "support/PostgresProcess.h"

namespace tp::social::test {
namespace {

TEST(SharedStoreTest, ACodeFromOneNodeBuysATokenOnTheOtherThatBothHonour) {
    tp::test::PostgresProcess pg;
    // Skipped rather than failed where no server could be started, with the reason in the test
    // output.
    if (!pg.ok()) GTEST_SKIP() << "no PostgreSQL server for the test: " << pg.why();
    SocialConfig c;
    c.http.host = "127.0.0.1";
    // Port 0 lets the system pick a free port for each node, so two nodes can share this config.
    // The real numbers come from port() after Start.
    c.http.port = 0;
    c.http.logConnections = false;
    c.pwhashOps = 1;
    c.pwhashMemory = 8192;
    c.store = pg.url();
    // Neither node is given a store object or a clock, so the URL in c.store is what ties them
    // together.
    SocialService a(c), b(c);
    a.Start();
    b.Start();  // the first accounts are made once, whichever node starts first

    Browser browser(a.port());
    ASSERT_EQ(browser.SignUp("Shared")->status, 303);
    AuthRequest req;
    auto page = browser.Get(req.Path());
    ASSERT_EQ(page->status, 200);
    // The consent form is posted by hand because this is a plain TEST without SocialFixture. The
    // fields repeat those of the request, and the token comes from the page just fetched with the
    // same session cookie.
    auto back =
        browser.Post("/dialog/oauth", {{"client_id", req.clientId},
                                       {"redirect_uri", req.redirectUri},
                                       {"scope", req.scope},
                                       {"state", req.state},
                                       {"code_challenge", req.challenge},
                                       {"code_challenge_method", "S256"},
                                       {"decision", "allow"},
                                       {"csrf", Browser::FormToken(page->body, "/dialog/oauth")}});
    ASSERT_EQ(back->status, 303);
    const std::string location = back->get_header_value("Location");
    const std::string code = location.substr(location.find("code=") + 5,
                                             location.find('&') - location.find("code=") - 5);

    // A bare client without cookies, standing for the game: the exchange on node b rests on the
    // code and its verifier, not on the browser's session.
    httplib::Client nodeB("127.0.0.1", b.port());
    auto token =
        nodeB.Post("/oauth/access_token", httplib::Params{{"client_id", req.clientId},
                                                          {"redirect_uri", req.redirectUri},
                                                          {"code", code},
                                                          {"code_verifier", kVerifier}});
    ASSERT_EQ(token->status, 200) << token->body;
    const std::string t = json::parse(token->body).at("access_token");
    // The code is gone on both.
    httplib::Client nodeA("127.0.0.1", a.port());
    // Replayed on the node that issued the code, although the other one redeemed it. The 400 shows
    // that the spending is seen across nodes.
    EXPECT_EQ(nodeA
                  .Post("/oauth/access_token", httplib::Params{{"client_id", req.clientId},
                                                               {"redirect_uri", req.redirectUri},
                                                               {"code", code},
                                                               {"code_verifier", kVerifier}})
                  ->status,
              400);
    // Node b issued this token, so the pass through nodeA is the one that shows it being honoured
    // away from its issuer.
    for (auto* node : {&nodeA, &nodeB}) {
        auto me = node->Get("/me?fields=name,friends",
                            httplib::Headers{{"Authorization", "Bearer " + t}});
        ASSERT_EQ(me->status, 200);
        EXPECT_EQ(json::parse(me->body).at("name"), "Shared");
    }
    // The built-in accounts are there once.
    Browser asha(b.port());
    EXPECT_EQ(asha.LogIn("Asha", "asha-plays-local")->status, 303);
}

}  // namespace
}  // namespace tp::social::test
