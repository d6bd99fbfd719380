// The browser pages: forms refused without their own CSRF token, every name shown escaped and
// kept exactly, failed log-ins limited per account and per address, bodies over the cap
// refused, and the share dialog.
#include <fstream>

#include "SocialFixture.h"
#include "server/social/Png.h"

namespace tp::social::test {
namespace {

using PagesTest = SocialFixture;

TEST_F(PagesTest, AFormWithoutItsOwnTokenIsRefusedAndChangesNothing) {
    SignedUp("Friendly");
    Browser b = SignedUp("Careful");
    auto page = b.Get("/friends");
    const std::string addToken = Browser::FormToken(page->body, "/friends/add");
    const std::string removeToken = Browser::FormToken(page->body, "/friends/remove");
    ASSERT_FALSE(addToken.empty());
    Browser stranger = SignedUp("Stranger");
    const std::string strangerToken =
        Browser::FormToken(stranger.Get("/friends")->body, "/friends/add");
    const struct {
        const char* what;
        std::string token;
    } cases[] = {
        {"no token", ""},
        {"the token of another form", removeToken.empty() ? "x" : removeToken},
        {"the token of another session", strangerToken},
        {"a token one letter off",
         std::string(addToken).replace(0, 1, addToken[0] == 'a' ? "b" : "a")},
    };
    for (const auto& c : cases) {
        httplib::Params f{{"name", "Friendly"}};
        if (!c.token.empty()) f.emplace("csrf", c.token);
        auto r = b.Post("/friends/add", f);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 403) << c.what;
    }
    EXPECT_EQ(b.Get("/friends")->body.find("Friendly"), std::string::npos);
    // The same post with the form's token goes through.
    EXPECT_EQ(b.Post("/friends/add", {{"name", "Friendly"}, {"csrf", addToken}})->status, 303);
    EXPECT_NE(b.Get("/friends")->body.find("Friendly"), std::string::npos);

    // Every other form wants its token too.
    Browser fresh = NewBrowser();
    fresh.Get("/login");  // a session, but no form token sent
    for (const char* action : {"/login", "/signup", "/logout", "/dialog/oauth", "/dialog/share",
                               "/settings/picture", "/settings/picture/clear", "/friends/remove"}) {
        auto r = fresh.Post(action, {{"name", "Careful"}, {"password", kPassword}});
        ASSERT_TRUE(r) << action;
        EXPECT_EQ(r->status, 403) << action;
    }
}

TEST_F(PagesTest, NamesAreKeptExactlyAndShownEscaped) {
    const std::string names[] = {
        "under_score_name",
        "O'Brien \"the\" player",
        "<script>alert('x')</script>",
        "a&amp;b",
        std::string(199, 'n') + "\xE2\x82\xB9",  // 200 characters, the last a rupee sign
    };
    Browser viewer = SignedUp("Viewer");
    for (const auto& name : names) {
        Browser b = SignedUp(name);
        const std::string token = TokenFor(b);
        EXPECT_EQ(json::parse(Graph("/me?fields=name", token)->body).at("name"), name);
        ASSERT_EQ(viewer.Submit("/friends", "/friends/add", {{"name", name}})->status, 303) << name;
        auto consent = b.Get(AuthRequest{}.Path());
        EXPECT_NE(consent->body.find(Escape(name)), std::string::npos);
    }
    const std::string page = viewer.Get("/friends")->body;
    for (const auto& name : names) EXPECT_NE(page.find(Escape(name)), std::string::npos) << name;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("O'Brien"), std::string::npos);
    // A name the friend form cannot find is shown back escaped too.
    auto missing = viewer.Submit("/friends", "/friends/add", {{"name", "<b>nobody</b>"}});
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("&lt;b&gt;nobody&lt;/b&gt;"), std::string::npos);

    const struct {
        const char* what;
        std::string name;
    } refused[] = {
        {"201 characters", std::string(201, 'n')},
        {"empty", ""},
        {"a control character", "tab\there"},
        {"broken UTF-8", "bad\xC3"},
    };
    for (const auto& r : refused) EXPECT_EQ(NewBrowser().SignUp(r.name)->status, 400) << r.what;
    EXPECT_EQ(NewBrowser().SignUp(names[0])->status, 409);  // taken
    EXPECT_EQ(NewBrowser().SignUp("short-pass", "1234567")->status, 400);
}

TEST_F(PagesTest, FailedLogInsAreLimitedPerAccountAndPerAddress) {
    SocialConfig c = TestConfig();
    c.maxFailedPerAccount = 3;
    c.maxFailedPerAddress = 5;
    c.loginWindowSeconds = 600;
    Start(c);
    SignedUp("Target");
    SignedUp("Second");
    Browser b = NewBrowser();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.LogIn("Target", "wrong guess")->status, 401);
    // The right password is refused too while the account is held.
    EXPECT_EQ(b.LogIn("Target")->status, 429);
    // Other accounts from this address still log in, until the address's cap.
    EXPECT_EQ(b.LogIn("Second")->status, 303);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(b.LogIn("Second", "wrong guess")->status, 401);
    EXPECT_EQ(b.LogIn("Second")->status, 429);
    EXPECT_EQ(b.LogIn("nobody at all", "wrong")->status, 429);

    Advance(599);
    EXPECT_EQ(b.LogIn("Target")->status, 429);
    Advance(2);
    EXPECT_EQ(b.LogIn("Target")->status, 303);
    const auto figures = service->Figures();
    EXPECT_EQ(figures.at("loginsFailed"), 5);
    EXPECT_EQ(figures.at("loginsLimited"), 4);
}

TEST_F(PagesTest, LogInGoesOnlyToPathsOnThisHostAndRenewsTheSession) {
    SignedUp("Roamer");
    Browser b = NewBrowser();
    auto page = b.Get("/login");
    const std::string before = b.cookie();
    auto r = b.Post("/login", {{"name", "Roamer"},
                               {"password", kPassword},
                               {"next", "//evil.example/"},
                               {"csrf", Browser::FormToken(page->body, "/login")}});
    ASSERT_EQ(r->status, 303);
    EXPECT_EQ(r->get_header_value("Location"), "/friends");
    EXPECT_NE(b.cookie(), before);
    // The session id from before the log-in is signed in to nothing.
    Browser planted = NewBrowser();
    planted.SetCookie(before);
    EXPECT_EQ(planted.Get("/friends")->status, 303);
    EXPECT_EQ(b.Get("/friends")->status, 200);
}

TEST_F(PagesTest, BodiesOverTheCapAreRefused) {
    Browser b = NewBrowser();
    auto page = b.Get("/login");
    auto r = b.Post("/login", {{"name", std::string(config.maxBodyBytes, 'x')},
                               {"csrf", Browser::FormToken(page->body, "/login")}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(GraphErrorCode(r), 100);
    // (Past an upload's size the gate itself refuses: the web host's limits tests show it.)
}

TEST_F(PagesTest, TheShareDialogPostsWhatTheGameShares) {
    Browser b = SignedUp("Sharer");
    const std::string token = TokenFor(b);
    const std::string dialog =
        "/dialog/share?href=" + UrlEncode("https://store.example/teenpatti?id=1") +
        "&title=" + UrlEncode("Teen Patti") +
        "&description=" + UrlEncode("Look I'm sharing a link") +
        "&picture=" + UrlEncode("http://127.0.0.1/share.png");
    auto page = b.Get(dialog);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Look I&#39;m sharing a link"), std::string::npos);
    auto r = b.Post("/dialog/share", {{"href", "https://store.example/teenpatti?id=1"},
                                      {"title", "Teen Patti"},
                                      {"description", "Look I'm sharing a link"},
                                      {"picture", "http://127.0.0.1/share.png"},
                                      {"csrf", Browser::FormToken(page->body, "/dialog/share")}});
    ASSERT_EQ(r->status, 200);
    const json feed = json::parse(Graph("/me/feed", token)->body);
    ASSERT_EQ(feed.at("data").size(), 1u);
    EXPECT_EQ(feed["data"][0].at("name"), "Teen Patti");
    EXPECT_EQ(feed["data"][0].at("description"), "Look I'm sharing a link");
    EXPECT_EQ(feed["data"][0].at("link"), "https://store.example/teenpatti?id=1");

    EXPECT_EQ(b.Get("/dialog/share?href=" + UrlEncode("javascript:alert(1)"))->status, 400);
    EXPECT_EQ(NewBrowser().Get(dialog)->status, 303);  // to the log-in page first
}

// What the game opens by default for "Rate", "More Games" and a share's link and picture:
// pages of this service, open to anyone, linking to each other; the picture a PNG.
TEST_F(PagesTest, TheAppsPagesAndItsSharePictureAreServedToAnyone) {
    Browser b = NewBrowser();
    auto app = b.Get("/apps/teenpatti");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->status, 200);
    EXPECT_NE(app->body.find("<h1>Teen Patti</h1>"), std::string::npos);
    EXPECT_NE(app->body.find("id=\"rate\""), std::string::npos);
    EXPECT_NE(app->body.find("src=\"/apps/teenpatti/picture\""), std::string::npos);
    EXPECT_NE(app->body.find("href=\"/apps\""), std::string::npos);
    auto apps = b.Get("/apps");
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->status, 200);
    EXPECT_NE(apps->body.find("href=\"/apps/teenpatti\""), std::string::npos);
    auto picture = b.Get("/apps/teenpatti/picture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    const auto png = DecodePng(picture->body, 2048);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 600);
    EXPECT_EQ(png->height, 315);
    EXPECT_EQ(b.Get("/apps/other")->status, 404);
}

TEST_F(PagesTest, FirstAccountsComeFromTheOperatorsFile) {
    const auto file = dir / "accounts.json";
    {
        std::ofstream out(file);
        out << R"({"accounts":[{"name":"Op One","password":"op-one-pass"},)"
               R"({"name":"Op Two","password":"op-two-pass"}],"friends":[["Op One","Op Two"]]})";
    }
    SocialConfig c = TestConfig();
    c.accountsFile = file.string();
    Start(c, OpenSqliteStore((dir / "fresh.db").string()));
    Browser b = NewBrowser();
    ASSERT_EQ(b.LogIn("Op One", "op-one-pass")->status, 303);
    EXPECT_NE(b.Get("/friends")->body.find("Op Two"), std::string::npos);
    EXPECT_EQ(NewBrowser().LogIn("Asha", "asha-plays-local")->status, 401);

    // The built-in set, in a store of its own.
    Start(TestConfig(), OpenSqliteStore((dir / "builtin.db").string()));
    Browser asha = NewBrowser();
    ASSERT_EQ(asha.LogIn("Asha", "asha-plays-local")->status, 303);
    EXPECT_NE(asha.Get("/friends")->body.find("Ravi"), std::string::npos);

    // A file that is not what it should be stops the start with a reason.
    std::ofstream(dir / "bad.json") << R"({"accounts":[{"name":"x"}]})";
    c.accountsFile = (dir / "bad.json").string();
    EXPECT_THROW(Start(c, OpenSqliteStore((dir / "bad.db").string())), std::runtime_error);
}

}  // namespace
}  // namespace tp::social::test
