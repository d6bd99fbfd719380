// The headless bot's browser: the service's own log-in and consent forms read and posted over
// HTTP, against the real social service, behind the same GraphSdk flow a window uses; a
// refused password ends the login at once with the page's reason.
#include <chrono>
#include <thread>

#include "platform/engine/TestHost.h"
#include "platform/sdk/FormLogin.h"
#include "platform/sdk/GraphSdk.h"
#include "server/social/SocialFixture.h"

namespace tp::sdk {
namespace {

using social::test::json;

// Two forms on the page have a csrf field, so the action must pick the right one: t0k belongs to
// /dialog/oauth and other to /logout. The text input and the button are left out although they
// have names and values.
TEST(PageForms, TheFormOfAnActionWithItsHiddenFieldsUnescaped) {
    const std::string page =
        "<form method=\"post\" action=\"/logout\"><input type=\"hidden\" name=\"csrf\" "
        "value=\"other\"></form>"
        "<form method=\"post\" action=\"/dialog/oauth\"><input type=\"hidden\" name=\"csrf\" "
        "value=\"t0k\"><input type=\"hidden\" name=\"redirect_uri\" "
        "value=\"http://127.0.0.1:5/cb?a=1&amp;b=&quot;2&quot;\"><input type=\"text\" "
        "name=\"name\" value=\"typed\"><button type=\"submit\" name=\"decision\" "
        "value=\"allow\">Go</button></form>";
    const auto form = FindPostForm(page, "/dialog/oauth");
    ASSERT_TRUE(form);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"csrf", "t0k"}, {"redirect_uri", "http://127.0.0.1:5/cb?a=1&b=\"2\""}};
    EXPECT_EQ(form->fields, want) << "hidden fields only, in order, unescaped";
    EXPECT_EQ(FindPostForm(page, "/logout")->fields.at(0).second, "other");
    EXPECT_FALSE(FindPostForm(page, "/login"));
    // The action matches here, but the method is get, so there is still no form to find.
    EXPECT_FALSE(FindPostForm("<form method=\"get\" action=\"/login\"></form>", "/login"));
    EXPECT_EQ(PageErrorText("<h1>x</h1><p class=\"error\" role=\"alert\">Too &lt;many&gt;</p>"),
              "Too <many>");
    EXPECT_EQ(PageErrorText("<p>fine</p>"), "");
}

class FormLoginFlow : public social::test::SocialFixture {
protected:
    // The SDK goes first because its openBrowser calls into browser_, and both go before the
    // fixture takes down the service they talk to.
    void TearDown() override {
        sdk_.reset();
        browser_.reset();
        social::test::SocialFixture::TearDown();
    }

    // May be called again within a test: it replaces the browser and the SDK, so references from
    // an earlier call are dead afterwards. The token file stays the same one.
    GraphSdk& MakeSdk(const std::string& name, const std::string& password) {
        browser_ = std::make_unique<FormLogin>(name, password, 5);
        GraphSdkConfig c;
        c.port = port;
        c.tokenFile = (dir / "social-token").string();
        // Far longer than the test waits: a refused login must end before it.
        c.loginSeconds = 600;
        // Goes through this, so it reaches whichever browser is current. What Open answers tells
        // the SDK whether the page was taken on.
        c.openBrowser = [this](const std::string& url) { return browser_->Open(url); };
        sdk_ = std::make_unique<GraphSdk>(c);
        return *sdk_;
    }

    // Steps frames until the callback has run or 20 seconds have passed. A login that never ends
    // records a failure and answers a default result, so the caller's checks still run.
    LoginResult LogIn(GraphSdk& sdk) {
        std::optional<LoginResult> got;
        sdk.LogInWithReadPermissions({"public_profile", "user_friends"},
                                     [&](const LoginResult& r) { got = r; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            host_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(got) << "the login never ended";
        return got.value_or(LoginResult{});
    }

    // Gives up after 10000 rounds of at least 2 ms, about 20 seconds. A missing or failed reply,
    // or one without a name, gives an empty string.
    std::string MyName(GraphSdk& sdk) {
        std::optional<GraphResult> got;
        sdk.API("/me?fields=name,id", [&](const GraphResult& r) { got = r; });
        for (int i = 0; i < 10000 && !got; ++i) {
            host_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got && got->ok ? json::parse(got->text).value("name", "") : std::string();
    }

    engine::TestHost host_;
    std::unique_ptr<FormLogin> browser_;
    std::unique_ptr<GraphSdk> sdk_;
};

// The name has markup characters, so it must survive being escaped into a page, read back and
// posted. Asking for the name at the end shows that the stored token really works for a graph
// call.
TEST_F(FormLoginFlow, LogsInThroughTheServicesOwnFormsAndTheSdkGetsItsToken) {
    SignedUp("Zoya <\"_\">");
    GraphSdk& sdk = MakeSdk("Zoya <\"_\">", social::test::kPassword);
    const LoginResult r = LogIn(sdk);
    EXPECT_EQ(r.kind, LoginResult::Kind::Success) << r.error;
    EXPECT_TRUE(sdk.IsLoggedIn());
    EXPECT_EQ(browser_->LastError(), "");
    EXPECT_EQ(MyName(sdk), "Zoya <\"_\">");
}

TEST_F(FormLoginFlow, ARefusedPasswordEndsTheLoginAtOnceWithThePagesReason) {
    SignedUp("Zoya");
    // An empty password takes the same path as a wrong one. Each round has a new browser, so
    // LastError tells of this password only.
    for (const char* password : {"not-the-password", ""}) {
        SCOPED_TRACE(password);
        GraphSdk& sdk = MakeSdk("Zoya", password);
        const LoginResult r = LogIn(sdk);
        // The refusal counts as Cancelled, not Error, and the page's reason is found both in the
        // result and in the browser.
        EXPECT_EQ(r.kind, LoginResult::Kind::Cancelled);
        EXPECT_NE(r.error.find("That name and password do not match."), std::string::npos)
            << r.error;
        EXPECT_EQ(browser_->LastError(), "That name and password do not match.");
        EXPECT_FALSE(sdk.IsLoggedIn());
    }
    // An account that does not exist reads the same, and a share is no log-in to walk.
    GraphSdk& sdk = MakeSdk("Nobody", social::test::kPassword);
    EXPECT_EQ(LogIn(sdk).kind, LoginResult::Kind::Cancelled);
    // Open answers false for a page that is not the log-in dialog, even on the right host and
    // port.
    EXPECT_FALSE(browser_->Open("http://127.0.0.1:" + std::to_string(port) + "/dialog/share?x=1"));
}

}  // namespace
}  // namespace tp::sdk
