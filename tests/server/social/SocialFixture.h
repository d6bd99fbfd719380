// The social service on a free loopback port over a temporary SQLite store, with a wall clock
// the test steps, and a browser-like client: a cookie jar, the CSRF token of each form, and
// the authorization-code flow as the game drives it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "server/social/Html.h"
#include "server/social/SocialService.h"
#include "support/TestPorts.h"

namespace tp::social::test {

using nlohmann::json;

// A PKCE pair worked out outside this code (Python's hashlib and base64).
inline constexpr const char* kVerifier = "dBjftJeZ4CVP-mJ92K1qgtgJfD6L-DJXLBoLQ7nKzGE";
// The challenge goes out with the consent request and kVerifier follows at the exchange, so the
// two constants can only be changed together.
inline constexpr const char* kChallenge = "EW8cMpMH7p6LC5T0-F3HKsGPLsHDh81VWCAHAE6MZyc";
// The default for both SignUp and LogIn, so a test that names only the account can sign up and
// later log in again.
inline constexpr const char* kPassword = "correct horse battery";

// Pages and replies the way a browser holds them: the session cookie kept and sent back, no
// redirect followed (tests read each Location).
class Browser {
public:
    explicit Browser(int port) : http_("127.0.0.1", port) { http_.set_read_timeout(10, 0); }

    // The headers are taken by value, so adding the cookie does not alter the caller's set.
    httplib::Result Get(const std::string& path, httplib::Headers headers = {}) {
        AddCookie(headers);
        return Keep(http_.Get(path.c_str(), headers));
    }
    httplib::Result Post(const std::string& path, const httplib::Params& form,
                         httplib::Headers headers = {}) {
        AddCookie(headers);
        return Keep(http_.Post(path.c_str(), headers, form));
    }
    httplib::Result PostMultipart(const std::string& path,
                                  const httplib::MultipartFormDataItems& items) {
        httplib::Headers headers;
        AddCookie(headers);
        return Keep(http_.Post(path.c_str(), headers, items));
    }
    httplib::Client& http() { return http_; }
    const std::string& cookie() const { return cookie_; }
    // Replaces the whole jar, which lets a test present a session id obtained by another browser.
    void SetCookie(const std::string& c) { cookie_ = c; }

    // The CSRF token of the form posting to `action` on the page.
    static std::string FormToken(const std::string& html, const std::string& action) {
        // The hidden csrf input must directly follow the form tag, and method and action must be
        // its first attributes; later ones are allowed by [^>]*. The action goes into the pattern
        // unescaped, so it should hold no regex metacharacters. A page without such a form gives
        // an empty string.
        const std::regex form("<form method=\"post\" action=\"" + action +
                              "\"[^>]*><input type=\"hidden\" name=\"csrf\" value=\"([^\"]+)\"");
        std::smatch m;
        return std::regex_search(html, m, form) ? m[1].str() : std::string();
    }
    // Fetches the page, then posts its form with the fields given and the form's token.
    httplib::Result Submit(const std::string& page, const std::string& action,
                           httplib::Params fields) {
        auto p = Get(page);
        // If the page is not a 200, its own reply is returned and nothing is posted, so the status
        // a caller sees may be that of the GET.
        if (!p || p->status != 200) return p;
        fields.emplace("csrf", FormToken(p->body, action));
        return Post(action, fields);
    }

    httplib::Result SignUp(const std::string& name, const std::string& password = kPassword) {
        return Submit("/signup", "/signup", {{"name", name}, {"password", password}});
    }
    httplib::Result LogIn(const std::string& name, const std::string& password = kPassword) {
        return Submit("/login", "/login", {{"name", name}, {"password", password}});
    }

private:
    void AddCookie(httplib::Headers& h) const {
        // An empty jar sends no Cookie header at all, as on a browser's first visit.
        if (!cookie_.empty()) h.emplace("Cookie", "tp_session=" + cookie_);
    }
    // Stores the value between the first '=' and the first ';'. For "tp_session=abc; Path=/" these
    // are at 10 and 14, so 3 characters from 11 give "abc". Without a ';' the length is huge and
    // substr stops at the end of the string. A failed request or a reply that sets no cookie
    // leaves the jar as it was.
    httplib::Result Keep(httplib::Result r) {
        if (r && r->has_header("Set-Cookie")) {
            const std::string c = r->get_header_value("Set-Cookie");
            const size_t eq = c.find('='), end = c.find(';');
            cookie_ = c.substr(eq + 1, end - eq - 1);
        }
        return r;
    }
    httplib::Client http_;
    std::string cookie_;
};

// The defaults form a complete request, so a test overrides just the field it is about. The fields
// method and responseType are used in Path() alone: Consent posts a fixed "S256" and no response
// type.
struct AuthRequest {
    std::string clientId = "teenpatti";
    std::string redirectUri = "http://127.0.0.1:47123/fb";
    std::string scope = "public_profile,user_friends";
    std::string state = "s-1";
    std::string challenge = kChallenge;
    std::string method = "S256";
    std::string responseType = "code";

    std::string Path() const {
        return "/dialog/oauth?client_id=" + UrlEncode(clientId) +
               "&redirect_uri=" + UrlEncode(redirectUri) +
               "&response_type=" + UrlEncode(responseType) + "&scope=" + UrlEncode(scope) +
               "&state=" + UrlEncode(state) + "&code_challenge=" + UrlEncode(challenge) +
               "&code_challenge_method=" + UrlEncode(method);
    }
};

class SocialFixture : public ::testing::Test {
protected:
    // Static and returned by value, so a test can adjust a copy and hand it to Start.
    static SocialConfig TestConfig() {
        SocialConfig c;
        c.http.host = "127.0.0.1";
        c.http.port = 0;
        c.http.logConnections = false;
        c.http.maxConnectionsPerAddress = 64;
        // The least work libsodium allows: the tests make many accounts. The figure a
        // deployment runs with is the default, measured in bench/.
        c.pwhashOps = 1;
        c.pwhashMemory = 8192;
        return c;
    }

    void SetUp() override { Start(TestConfig()); }
    void TearDown() override {
        // The service goes before its directory, so the database is no longer in use when the
        // files are deleted. The error_code overload keeps a failed removal from throwing.
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Can be called again within a test to restart with another config or store. The old service
    // is destroyed before the new store is opened. Without a store argument the same social.db is
    // reopened, and the stepped clock keeps its offset. Browsers made earlier still point at the
    // old port, so make new ones afterwards.
    void Start(SocialConfig c, std::unique_ptr<SocialStore> store = nullptr) {
        service.reset();
        if (dir.empty()) {
            // The process id keeps test processes running side by side apart. Ids are reused, so
            // whatever an earlier run left under the same name is removed first.
            dir = std::filesystem::path(::testing::TempDir()) /
                  ("tp_social_" + std::to_string(::getpid()));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
        config = c;
        if (!store) store = OpenSqliteStore((dir / "social.db").string());
        // The clock callback captures this fixture, so the service must not outlive it; TearDown
        // resets it while the members still exist.
        service = std::make_unique<SocialService>(c, std::move(store), [this] { return Now(); });
        service->Start();
        port = service->port();
    }

    std::chrono::system_clock::time_point Now() const {
        return std::chrono::system_clock::time_point(std::chrono::seconds(start_ + offset_.load()));
    }
    // Steps add up: Advance(599) and then Advance(2) put the clock 601 seconds past the start,
    // just beyond a 600 second window.
    void Advance(int64_t seconds) { offset_ += seconds; }

    Browser NewBrowser() { return Browser(port); }

    // A signed-up browser: its account exists and it is signed in.
    Browser SignedUp(const std::string& name) {
        Browser b = NewBrowser();
        auto r = b.SignUp(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a Browser.
        EXPECT_TRUE(r && r->status == 303) << name << ": " << (r ? r->body : "no answer");
        return b;
    }

    // Consent given for the request: the Location the service sends the browser to.
    std::string Consent(Browser& b, const AuthRequest& req, const std::string& decision = "allow") {
        auto page = b.Get(req.Path());
        if (!page || page->status != 200) {
            ADD_FAILURE() << "consent page: " << (page ? page->status : 0);
            return {};
        }
        httplib::Params f{{"client_id", req.clientId},
                          {"redirect_uri", req.redirectUri},
                          {"scope", req.scope},
                          {"state", req.state},
                          {"code_challenge", req.challenge},
                          {"code_challenge_method", "S256"},
                          {"decision", decision},
                          {"csrf", Browser::FormToken(page->body, "/dialog/oauth")}};
        auto r = b.Post("/dialog/oauth", f);
        if (!r || r->status != 303) {
            ADD_FAILURE() << "consent answer: " << (r ? r->status : 0);
            return {};
        }
        return r->get_header_value("Location");
    }
    // The key must follow '?' or '&', so looking for "code" does not match inside a longer
    // parameter name. The value is returned still percent-encoded, and is empty if the key is
    // absent.
    static std::string QueryValue(const std::string& url, const std::string& key) {
        std::smatch m;
        const std::regex re("[?&]" + key + "=([^&]*)");
        return std::regex_search(url, m, re) ? m[1].str() : std::string();
    }
    std::string Code(Browser& b, const AuthRequest& req = {}) {
        return QueryValue(Consent(b, req), "code");
    }
    // Uses a fresh client without the browser's cookie, as the game does when it redeems a code
    // itself.
    httplib::Result Exchange(const std::string& code, const std::string& verifier = kVerifier,
                             const AuthRequest& req = {}) {
        httplib::Client c("127.0.0.1", port);
        return c.Post("/oauth/access_token", httplib::Params{{"grant_type", "authorization_code"},
                                                             {"client_id", req.clientId},
                                                             {"redirect_uri", req.redirectUri},
                                                             {"code", code},
                                                             {"code_verifier", verifier}});
    }
    // A token for a new account of that name, through the whole flow.
    std::string TokenFor(Browser& b, const AuthRequest& req = {}) {
        // The same request serves both steps, so client id and redirect URI agree between consent
        // and exchange. The verifier is fixed, so a request with another challenge needs Code and
        // Exchange called separately.
        auto r = Exchange(Code(b, req), kVerifier, req);
        if (!r || r->status != 200) {
            ADD_FAILURE() << "token: " << (r ? r->body : "no answer");
            return {};
        }
        return json::parse(r->body).at("access_token");
    }
    httplib::Result Graph(const std::string& path, const std::string& token) {
        httplib::Client c("127.0.0.1", port);
        httplib::Headers h;
        // An empty token sends no Authorization header, which gives a test an anonymous call.
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return c.Get(path.c_str(), h);
    }
    std::string IdOf(const std::string& token) {
        auto r = Graph("/me?fields=id", token);
        return r && r->status == 200 ? json::parse(r->body).at("id").get<std::string>() : "";
    }

    std::filesystem::path dir;
    SocialConfig config;
    std::unique_ptr<SocialService> service;
    int port = 0;

private:
    // A fixed start makes expiry and time windows independent of the day the tests run.
    int64_t start_ = 1767225600;  // 2026-01-01
    // Atomic because the service can read the clock from its own threads while the test thread
    // advances it.
    std::atomic<int64_t> offset_{0};
};

// The graph's error shape: {"error": {"message", "type", "code"}}; the code, or -1.
inline int GraphErrorCode(const httplib::Result& r) {
    if (!r) return -1;
    // With exceptions turned off, a body that is not JSON yields a discarded value, which fails
    // is_object() and so gives -1.
    const json j = json::parse(r->body, nullptr, false);
    if (!j.is_object() || !j.contains("error") || !j["error"].is_object()) return -1;
    const json& e = j["error"];
    // Each contains() must come before the lookup beside it: operator[] on a const json object
    // requires the key to exist.
    if (!e.contains("message") || !e["message"].is_string() || !e.contains("type") ||
        !e["type"].is_string() || !e.contains("code") || !e["code"].is_number_integer())
        return -1;
    return e["code"].get<int>();
}

}  // namespace tp::social::test
