// The game's social client against the real social service on a loopback port: the
// authorization-code flow with PKCE through a scripted browser, the remembered token, graph
// replies (JSON and pictures), a token the service stops honouring, and the share dialog.
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "platform/engine/TestHost.h"
#include "platform/sdk/GraphSdk.h"
#include "platform/sdk/Pkce.h"
#include "platform/sdk/TokenFile.h"
#include "server/social/SocialFixture.h"

namespace tp::sdk {
namespace {

using social::test::AuthRequest;
using social::test::Browser;
using social::test::json;

TEST(Pkce, ChallengeIsTheUrlSafeSha256OfTheVerifier) {
    // A fixed pair checks the hash itself; the comparison with a.verifier further down only shows
    // that MakePkce uses the same function.
    EXPECT_EQ(S256Challenge(social::test::kVerifier), social::test::kChallenge);
    const Pkce a = MakePkce(), b = MakePkce();
    // PKCE asks for at least 43 characters in a verifier. At 6 bits a character, 43 can hold 256
    // bits and the 22 of the state 128.
    EXPECT_EQ(a.verifier.size(), 43u);
    EXPECT_EQ(a.state.size(), 22u);
    EXPECT_EQ(a.challenge, S256Challenge(a.verifier));
    EXPECT_NE(a.verifier, b.verifier);
    EXPECT_NE(a.state, b.state);
    // Plain base64 would also use +, / and =, which have to be escaped in a URL.
    for (char ch : a.verifier + a.state + a.challenge)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') << ch;
}

TEST(TokenFile, OnlyItsOwnerMayReadItAndGarbageIsNoToken) {
    // The process id keeps test runs that go on side by side out of each other's file.
    const std::string path = ::testing::TempDir() + "/tp_token_" + std::to_string(::getpid());
    ASSERT_TRUE(WriteToken(path, {"abc.DEF-123", 1900000000}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto back = ReadToken(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->token, "abc.DEF-123");
    EXPECT_EQ(back->expiresAt, 1900000000);
    // In order: an empty file, no expiry line, a space inside the token, a letter after the
    // expiry's digits, and an empty token.
    for (const char* garbage : {"", "token\n", "tok en\n5\n", "token\n12x\n", "\n5\n"}) {
        SCOPED_TRACE(garbage);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // ReadToken looks.
        std::ofstream(path) << garbage;
        EXPECT_FALSE(ReadToken(path));
    }
    DeleteToken(path);
    EXPECT_FALSE(ReadToken(path));
}

// The service, an engine whose frames the test steps, and a browser the SDK opens: it logs
// in (or refuses) on the service's pages and goes to the redirect, as a person would.
class GraphSdkFlow : public social::test::SocialFixture {
protected:
    // The browser thread is joined before the service goes, as Browse may still be talking to it.
    // A thread destroyed while joinable would end the whole process.
    void TearDown() override {
        sdk_.reset();
        if (browserThread_.joinable()) browserThread_.join();
        social::test::SocialFixture::TearDown();
    }

    // A second call acts as a restart of the game: a new SDK over the same token file. The old SDK
    // is destroyed, so references to it must not be used again.
    GraphSdk& MakeSdk() {
        GraphSdkConfig c;
        c.port = port;
        c.tokenFile = (dir / "social-token").string();
        c.loginSeconds = 20;
        c.openBrowser = [this](const std::string& url) {
            opened_.push_back(url);
            // Other pages, and any page while browse_ is false, are only noted in opened_. The
            // answer is still true, as if a browser had opened and nobody had acted in it.
            if (url.find("/dialog/oauth?") == std::string::npos || !browse_) return true;
            if (browserThread_.joinable()) browserThread_.join();
            // Browse blocks on HTTP while the test must go on stepping frames, so it has its own
            // thread, with its own copy of the url.
            browserThread_ = std::thread([this, url] { Browse(url); });
            return true;
        };
        sdk_ = std::make_unique<GraphSdk>(c);
        return *sdk_;
    }

    // Plays the person: reads the request out of the dialog's URL, signs the account up, answers
    // the consent page and follows the redirect to the SDK's loopback listener.
    void Browse(const std::string& url) {
        auto value = [&](const char* key) {
            // QueryValue gives the text as it stands in the URL; the true also turns + into a
            // space.
            return httplib::detail::decode_url(QueryValue(url, key), true);
        };
        AuthRequest req;
        req.redirectUri = value("redirect_uri");
        req.state = value("state");
        req.challenge = value("code_challenge");
        req.scope = value("scope");
        Browser b = SignedUp(account_);
        if (strayFirst_) {
            httplib::Client stray("127.0.0.1", std::stoi(req.redirectUri.substr(17)));
            auto r = stray.Get("/callback?code=forged&state=not-this-one");
            strayStatus_ = r ? r->status : 0;
        }
        const std::string location = Consent(b, req, decision_);
        const size_t path = location.find('/', 7);
        httplib::Client loopback("127.0.0.1", std::stoi(location.substr(17, path - 17)));
        auto page = loopback.Get(location.substr(path).c_str());
        redirectStatus_ = page ? page->status : 0;
    }

    // Steps frames until the flag is up, for at most 20 seconds of real time.
    bool StepUntil(const std::function<bool()>& pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred() && std::chrono::steady_clock::now() < until) {
            host_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so a condition that came true in the last step still counts.
        return pred();
    }

    // The callback may not run inside the call itself, only in a later frame, and this helper
    // fails the test if it does. Get holds graph calls to the same rule.
    LoginResult LogIn(GraphSdk& sdk) {
        std::optional<LoginResult> got;
        sdk.LogInWithReadPermissions({"public_profile", "user_friends"},
                                     [&](const LoginResult& r) { got = r; });
        EXPECT_FALSE(got) << "answered inside the call";
        EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
        return got.value_or(LoginResult{});
    }

    GraphResult Get(GraphSdk& sdk, const std::string& query) {
        std::optional<GraphResult> got;
        sdk.API(query, [&](const GraphResult& r) { got = r; });
        EXPECT_FALSE(got) << "answered inside the call";
        EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
        return got.value_or(GraphResult{});
    }

    engine::TestHost host_;
    std::unique_ptr<GraphSdk> sdk_;
    std::vector<std::string> opened_;
    std::thread browserThread_;
    bool browse_ = true;
    bool strayFirst_ = false;
    std::string account_ = "Zoya";
    std::string decision_ = "allow";
    // Both statuses stay 0 when no reply came.
    int redirectStatus_ = 0;
    int strayStatus_ = 0;
};

// Follows one token through its life: login, graph calls, a refused request, a restart that reads
// it from disk, and its expiry. The steps build on each other, so their order matters.
TEST_F(GraphSdkFlow, LogsInThroughTheBrowserAndRemembersTheToken) {
    strayFirst_ = true;
    GraphSdk& sdk = MakeSdk();
    bool initDone = false;
    sdk.Init([&] { initDone = true; });
    EXPECT_FALSE(sdk.IsInitialized()) << "the completion comes in a frame";
    host_.Step();
    EXPECT_TRUE(initDone && sdk.IsInitialized());
    EXPECT_FALSE(sdk.IsLoggedIn());

    const LoginResult r = LogIn(sdk);
    EXPECT_EQ(r.kind, LoginResult::Kind::Success) << r.error;
    EXPECT_FALSE(r.rawResult.empty());
    EXPECT_TRUE(sdk.IsLoggedIn());
    EXPECT_EQ(strayStatus_, 400) << "a reply with another state is not the answer";
    EXPECT_EQ(redirectStatus_, 200);
    ASSERT_EQ(opened_.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(opened_[0].rfind("http://127.0.0.1:" + std::to_string(port) + "/dialog/oauth?", 0),
              0u);
    EXPECT_NE(opened_[0].find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);
    EXPECT_NE(opened_[0].find("code_challenge_method=S256"), std::string::npos);
    EXPECT_NE(opened_[0].find("scope=public_profile%2Cuser_friends"), std::string::npos);

    const GraphResult me = Get(sdk, "/me?fields=name,id");
    ASSERT_TRUE(me.ok) << me.error;
    const json j = json::parse(me.text);
    EXPECT_EQ(j.at("name"), "Zoya");
    const std::string id = j.at("id");

    const GraphResult pic = Get(sdk, PictureQuery(id, 128, 128));
    ASSERT_TRUE(pic.ok) << pic.error;
    ASSERT_TRUE(pic.isPicture());
    // A PNG has an 8-byte signature, then the length and type of its first chunk, then the width
    // at byte 16 and the height at 20. Reading both takes 24 bytes.
    ASSERT_GT(pic.picture.size(), 24u);
    EXPECT_EQ(std::string(pic.picture.begin() + 1, pic.picture.begin() + 4), "PNG");
    // PNG numbers have their high byte first: 0, 0, 0, 128 reads as 128.
    auto be32 = [&](size_t at) {
        return (pic.picture[at] << 24) | (pic.picture[at + 1] << 16) | (pic.picture[at + 2] << 8) |
               pic.picture[at + 3];
    };
    EXPECT_EQ(be32(16), 128);
    EXPECT_EQ(be32(20), 128);
    EXPECT_TRUE(Get(sdk, "/me/picture").isPicture());

    const GraphResult bad = Get(sdk, "/me?fields=password");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.status, 400);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_TRUE(sdk.IsLoggedIn()) << "a refused field is no reason to forget the login";

    // A new start: logged in from the stored token, with no browser.
    browse_ = false;
    // This destroys the SDK behind sdk; only again may be used from here on.
    GraphSdk& again = MakeSdk();
    again.Init({});
    host_.Step();
    EXPECT_TRUE(again.IsLoggedIn());
    EXPECT_EQ(json::parse(Get(again, "/me?fields=name,id").text).at("id"), id);

    // The token expires on the service: the next graph call forgets it, also on disk.
    Advance(5184000 + 60);
    const GraphResult expired = Get(again, "/me?fields=name,id");
    // The 400 above kept the login; a 401 ends it.
    EXPECT_EQ(expired.status, 401);
    EXPECT_FALSE(again.IsLoggedIn());
    EXPECT_FALSE(ReadToken((dir / "social-token").string()));
}

// A denial also comes back through the redirect, so the login ends by an answer and not by running
// out of time.
TEST_F(GraphSdkFlow, ARefusedConsentIsACancelledLoginAndStoresNothing) {
    decision_ = "deny";
    GraphSdk& sdk = MakeSdk();
    sdk.Init({});
    host_.Step();
    const LoginResult r = LogIn(sdk);
    EXPECT_EQ(r.kind, LoginResult::Kind::Cancelled);
    EXPECT_FALSE(sdk.IsLoggedIn());
    EXPECT_FALSE(ReadToken((dir / "social-token").string()));
}

// With no page to answer on, the login can only end by its own limit of half a second, which
// counts as Cancelled.
TEST_F(GraphSdkFlow, AServiceThatIsDownFailsTheLoginAndGraphCallsCleanly) {
    GraphSdkConfig c;
    c.port = port;
    service.reset();  // the network is down: the browser never gets a page
    c.loginSeconds = 0.5;
    c.requestSeconds = 0.5;
    c.openBrowser = [](const std::string&) { return true; };
    sdk_ = std::make_unique<GraphSdk>(c);
    const LoginResult r = LogIn(*sdk_);
    EXPECT_EQ(r.kind, LoginResult::Kind::Cancelled);
    EXPECT_FALSE(sdk_->IsLoggedIn());
    const GraphResult g = Get(*sdk_, "/me?fields=name,id");
    EXPECT_FALSE(g.ok);
    // Status 0 means that no HTTP answer came at all, unlike the 400 and 401 the service gives.
    EXPECT_EQ(g.status, 0);

    // Without a function to open a browser the login cannot even begin, which is reported as Error
    // instead of Cancelled.
    c.openBrowser = nullptr;
    sdk_ = std::make_unique<GraphSdk>(c);
    EXPECT_EQ(LogIn(*sdk_).kind, LoginResult::Kind::Error) << "no browser to open";
}

TEST_F(GraphSdkFlow, ShareOpensTheServicesShareDialog) {
    browse_ = false;
    GraphSdk& sdk = MakeSdk();
    // An optional keeps "not answered yet" apart from an answer of false.
    std::optional<bool> opened;
    sdk.ShareLink("http://store.test/app?id=1", "Teen Patti", "Look I'm sharing a link",
                  "http://store.test/p.png", [&](bool ok) { opened = ok; });
    EXPECT_FALSE(opened);
    host_.Step();
    EXPECT_EQ(opened, true);
    ASSERT_EQ(opened_.size(), 1u);
    // The exact text fixes the escaping: a space becomes %20 and not +, the link's own : / ? and =
    // are escaped so they stay inside href, and the apostrophe is left as it is.
    EXPECT_EQ(opened_[0], "http://127.0.0.1:" + std::to_string(port) +
                              "/dialog/share?href=http%3A%2F%2Fstore.test%2Fapp%3Fid%3D1"
                              "&title=Teen%20Patti&description=Look%20I'm%20sharing%20a%20link"
                              "&picture=http%3A%2F%2Fstore.test%2Fp.png");
}

}  // namespace
}  // namespace tp::sdk
