/*
 * Serves accounts, friends, pictures, an OAuth code flow and graph replies through one HTTP gate,
 * keeping lasting data in the store and browser sign-ins in sessions. Browser forms post through
 * FormSession, which ties the cookie's session to a token made for that form; graph calls, public
 * pictures aside, go through Bearer. PostAuthorize saves a hashed code with its PKCE challenge,
 * Token takes it out once and trades it for an access token, and Bearer accepts that token until
 * it expires. Start opens the store, fills an empty one, then builds the router and the gate; Stop
 * takes the gate down before the router.
 */
#include "server/social/SocialService.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "server/guard/ThrottledLog.h"
#include "server/social/BrowserSessions.h"
#include "server/social/GraphFields.h"
#include "server/social/Html.h"
#include "server/social/LoginLimit.h"
#include "server/social/OAuthRules.h"
#include "server/social/Pages.h"
#include "server/social/Png.h"
#include "server/social/Portrait.h"
#include "server/social/Secrets.h"
#include "server/social/SharePicture.h"
#include "server/web/GateRouter.h"

namespace tp::social {
namespace {

using nlohmann::json;
using Req = httplib::Request;
using Res = httplib::Response;

constexpr const char* kCookie = "tp_session";
constexpr size_t kMaxSessions = 200000;
constexpr size_t kMaxPasswordBytes = 1024;
constexpr size_t kMinPasswordBytes = 8;
constexpr size_t kMaxNameChars = 200;
constexpr int kStoredSide = 512;  // uploads are kept at most this wide and high
constexpr int kDefaultPictureSide = 50;
// The share picture, in the proportions link previews use.
constexpr int kSharePictureWidth = 600, kSharePictureHeight = 315;

// Picture sizes by name, as the graph answers them.
int SideOfType(const std::string& type) {
    // An unknown name gives 0, which PictureSize turns into an error.
    if (type == "small" || type == "square" || type == "album") return 50;
    if (type == "normal") return 100;
    if (type == "large") return 200;
    return 0;
}

void Secure(Res& res) {
    // Forms post to this host; the consent form's answer redirects to the game's loopback
    // listener, which form-action must allow.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
                   "form-action 'self' http://127.0.0.1:* http://localhost:*; "
                   "frame-ancestors 'none'; base-uri 'none'");
    // Says the same as frame-ancestors 'none', for browsers that do not read that directive.
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("X-Content-Type-Options", "nosniff");
    // A page's URL can hold an OAuth request in its query; this keeps it out of the Referer header
    // of whatever the browser asks for next.
    res.set_header("Referrer-Policy", "no-referrer");
    // Form pages carry tokens bound to one session, so a cached copy would be of no use to
    // another.
    res.set_header("Cache-Control", "no-store");
}

void Html(Res& res, int status, const std::string& title, const std::string& body) {
    res.status = status;
    Secure(res);
    res.set_content(Page(title, body), "text/html; charset=utf-8");
}

// 303 makes the browser follow with a GET whatever the first method was, so reloading the page
// reached after a form post does not send the form again.
void Redirect(Res& res, const std::string& to) {
    res.status = 303;
    Secure(res);
    res.set_header("Location", to);
}

// Answers in the graph's error shape, {"error": {"message", "type", "code"}}. The code in the body
// is the graph's own number and is separate from the HTTP status.
void GraphError(Res& res, int status, const std::string& message, int code,
                const char* type = "OAuthException") {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    if (status == 401) res.set_header("WWW-Authenticate", "Bearer realm=\"graph\"");
    res.set_content(json{{"error", {{"message", message}, {"type", type}, {"code", code}}}}.dump(),
                    "application/json");
}

void Json(Res& res, const json& j) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(j.dump(), "application/json");
}

// Compares the whole name, so tp_session2 is not taken for tp_session, and the first match wins.
// In "a=1; tp_session=xyz" the second part starts with a space: b is 1, eq is 11, and the value is
// xyz. An absent cookie gives the empty string, just as an empty one does.
std::string CookieOf(const Req& req, const std::string& name) {
    const std::string header = req.get_header_value("Cookie");
    std::istringstream in(header);
    std::string part;
    while (std::getline(in, part, ';')) {
        const size_t b = part.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        const size_t eq = part.find('=', b);
        if (eq != std::string::npos && part.compare(b, eq - b, name) == 0)
            return part.substr(eq + 1);
    }
    return {};
}

// A parameter of the query or of a form body; multipart fields arrive as files.
std::string Param(const Req& req, const char* key) {
    if (req.has_param(key)) return req.get_param_value(key);
    if (req.has_file(key)) return req.get_file_value(key).content;
    return {};
}

// Formats Unix seconds in UTC, which is why the offset can be a fixed +0000: 0 gives
// 1970-01-01T00:00:00+0000. gmtime_r fills a local tm, where gmtime would share one buffer among
// the threads answering requests.
std::string IsoTime(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S+0000", &tm);
    return buf;
}

// Eighteen digits are at most 999999999999999999, below the int64_t limit of about 9.2e18, so
// std::stoll cannot overflow on text accepted here. Empty text, signs and spaces are refused.
bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The part of the picture that fills width x height, taken from its middle.
Rgba CropToShape(const Rgba& src, int width, int height) {
    // A source wider than the wanted shape loses columns, otherwise it loses rows. For a 400 x 200
    // source and a 100 x 100 request, want is 1 and the source's ratio is 2, so w becomes 200 and
    // x0 is 100. Width and height must be above zero; the max(1, ...) below keeps an extreme shape
    // from rounding down to no pixels.
    const double want = static_cast<double>(width) / height;
    int w = src.width, h = src.height;
    if (static_cast<double>(w) / h > want)
        w = std::max(1, static_cast<int>(h * want));
    else
        h = std::max(1, static_cast<int>(w / want));
    Rgba out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h * 4);
    const int x0 = (src.width - w) / 2, y0 = (src.height - h) / 2;
    // Copied row by row, because a cropped row is shorter than or starts elsewhere than the source
    // row it comes from.
    for (int y = 0; y < h; ++y)
        std::copy_n(&src.pixels[(static_cast<size_t>(y + y0) * src.width + x0) * 4],
                    static_cast<size_t>(w) * 4, &out.pixels[static_cast<size_t>(y) * w * 4]);
    return out;
}

}  // namespace

// Holds the settings, store, sessions, limiters and counters together with the handlers the router
// calls. Requests may be answered on several workers at once, so the counters are atomic and the
// dummy hash is made under a once_flag. config must stay declared before the sessions and
// limiters: members are initialised in declaration order, and those read their settings from
// config, not from the moved-from constructor argument.
struct SocialService::Impl {
    SocialConfig config;
    std::unique_ptr<SocialStore> store;
    Clock clock;
    BrowserSessions sessions;
    LoginLimit perAccount, perAddress;
    guard::ThrottledLog log{"social: "};
    // Checked for unknown names, so that they take as long as known ones; made at the first.
    std::once_flag dummyOnce;
    std::string dummyHash;
    // Hashes a random token nobody keeps, at the configured cost. If hashing throws, call_once
    // leaves the flag unset and the next caller tries again.
    const std::string& DummyHash() {
        std::call_once(dummyOnce, [this] {
            dummyHash = HashPassword(RandomToken(), config.pwhashOps, config.pwhashMemory);
        });
        return dummyHash;
    }
    // Declared before the gate, so that the gate, whose callback holds a bare pointer to this
    // router, is destroyed first.
    std::unique_ptr<web::GateRouter> router;
    std::unique_ptr<web::HttpGate> gate;
    std::atomic<int64_t> lastSweep{0};
    // Counted over the life of this object; Stop and a new Start do not reset them. Figures reads
    // them.
    std::atomic<uint64_t> signups{0}, logins{0}, loginsFailed{0}, loginsLimited{0}, tokensIssued{0},
        tokensRefused{0}, codesRefused{0};

    explicit Impl(SocialConfig c)
        : config(std::move(c)),
          sessions(config.sessionSeconds, kMaxSessions),
          perAccount(config.maxFailedPerAccount, config.loginWindowSeconds),
          perAddress(config.maxFailedPerAddress, config.loginWindowSeconds) {}

    // Time comes through the clock handed to the constructor, so sessions, limits and expiry all
    // follow the same one. NowSeconds drops the fraction, as grants store whole seconds.
    double Now() const { return std::chrono::duration<double>(clock().time_since_epoch()).count(); }
    int64_t NowSeconds() const { return static_cast<int64_t>(Now()); }

    // Trailing slashes are dropped because PictureUrl adds its own.
    std::string BaseUrl() const {
        if (!config.publicUrl.empty()) {
            std::string u = config.publicUrl;
            while (!u.empty() && u.back() == '/') u.pop_back();
            return u;
        }
        // With port 0 in the settings only the running gate knows which port was picked, so it is
        // asked first.
        return "http://127.0.0.1:" + std::to_string(gate ? gate->port() : config.http.port);
    }

    // ---- browser sessions ----

    void SetCookie(Res& res, const BrowserSession& s) {
        // Secure is set only for an https address, since over plain http browsers would generally
        // drop such a cookie and every form post would then lack its session. SameSite=Lax still
        // sends the cookie when the game opens /dialog/oauth as a page, but not with a form posted
        // from another site.
        const bool https = config.publicUrl.rfind("https://", 0) == 0;
        res.set_header("Set-Cookie", std::string(kCookie) + "=" + s.id +
                                         "; Path=/; HttpOnly; SameSite=Lax" +
                                         (https ? "; Secure" : ""));
    }
    // The request's session, or a new anonymous one (its cookie set on the answer).
    BrowserSession SessionFor(const Req& req, Res& res) {
        if (auto s = sessions.Find(CookieOf(req, kCookie), Now())) return *s;
        // Account 0 means nobody is signed in. Such a session still exists so that the log-in and
        // sign-up forms can carry a token.
        BrowserSession s = sessions.Create(0, Now());
        SetCookie(res, s);
        return s;
    }
    // The session of a form post whose CSRF token is the one this form was given.
    std::optional<BrowserSession> FormSession(const Req& req, const std::string& form) {
        // The token depends on the session and on the form's name, so one handed out for "login"
        // does not pass for "friend-add". A missing or expired session and a wrong token look the
        // same to the caller. The session returned may be anonymous, which is why handlers that
        // change an account also compare s->account with 0.
        auto s = sessions.Find(CookieOf(req, kCookie), Now());
        if (!s || !BrowserSessions::FormTokenMatches(*s, form, Param(req, "csrf")))
            return std::nullopt;
        return s;
    }
    void RefuseForm(Res& res) {
        Html(res, 403, "Form expired",
             pages::Problem("This form has expired or did not come from this site. Go back, "
                            "reload the page and try again."));
    }
    void SignIn(const Req& req, Res& res, int64_t account) {
        // The session from before the log-in is dropped and a new one made, so an id known before
        // signing in never becomes a signed-in one.
        sessions.Drop(CookieOf(req, kCookie));
        SetCookie(res, sessions.Create(account, Now()));
    }
    std::string NextOf(const Req& req) {
        // The address comes from the request, so it is followed only if LocalPath accepts it;
        // otherwise the browser goes to /friends. The form pages pass it on to their form, and the
        // post handlers read it again through this same check.
        const std::string next = Param(req, "next");
        return LocalPath(next) ? next : "/friends";
    }
    // The signed-in account, or a redirect to the log-in page that comes back here.
    std::optional<Account> SignedIn(const Req& req, Res& res, BrowserSession& s) {
        // s is filled first because callers make form tokens from it once this returns an account.
        // A session whose account the store no longer finds is treated as signed out.
        s = SessionFor(req, res);
        if (s.account != 0)
            if (auto a = store->AccountById(s.account)) return a;
        // The request as it came (path and query), to come back to after the log-in.
        const std::string back = req.target;
        // Encoding keeps the whole request inside the one next parameter. Unencoded, the & in
        // /dialog/oauth?client_id=a&state=b would end next early and state would be lost on the
        // way back.
        Redirect(res, "/login?next=" + UrlEncode(back));
        return std::nullopt;
    }

    // ---- pages ----

    void LogInPage(const Req& req, Res& res, int status, const std::string& name,
                   const std::string& error) {
        // After a failed attempt this finds the session the form was posted with, so the page
        // shown again carries a token that fits the cookie the browser already has.
        const BrowserSession s = SessionFor(req, res);
        Html(res, status, "Log in",
             pages::LogIn(BrowserSessions::FormToken(s, "login"), NextOf(req), name, error));
    }
    void SignUpPage(const Req& req, Res& res, int status, const std::string& name,
                    const std::string& error) {
        const BrowserSession s = SessionFor(req, res);
        Html(res, status, "Sign up",
             pages::SignUp(BrowserSessions::FormToken(s, "signup"), NextOf(req), name, error));
    }

    // Checks the form token first, then both limits, then the password, so an attempt over a limit
    // costs no Argon2id work.
    void PostLogIn(const Req& req, Res& res) {
        if (!FormSession(req, "login")) return RefuseForm(res);
        const std::string name = Param(req, "name"), password = Param(req, "password");
        // Keys of a fixed size, whatever name a peer sends.
        const std::string address = req.remote_addr, account = HashSecret(name);
        const double now = Now();
        // Either limit alone is enough to refuse. With the defaults that is 5 failures for one
        // name, whatever address they came from, or 20 from one address, whatever names were
        // tried. An attempt refused here is not recorded as a further failure.
        if (!perAddress.Allowed(address, now) || !perAccount.Allowed(account, now)) {
            ++loginsLimited;
            return LogInPage(req, res, 429, name,
                             "Too many failed log-ins. Wait a few minutes and try again.");
        }
        // A name or password outside the limits skips the lookup and goes on as an unknown name,
        // so it gets the same answer.
        std::optional<Account> a;
        if (PlainText(name, kMaxNameChars) && password.size() <= kMaxPasswordBytes)
            a = store->AccountByName(name);
        // The order matters: the hash is checked before a is tested, so an unknown name costs a
        // hash check too. Testing a first would answer unknown names sooner and so tell them
        // apart. The final test also keeps a match against the dummy hash from counting as a
        // log-in.
        const bool ok = PasswordMatches(a ? a->passwordHash : DummyHash(), password) && a;
        if (!ok) {
            ++loginsFailed;
            perAddress.Failed(address, now);
            perAccount.Failed(account, now);
            return LogInPage(req, res, 401, name, "That name and password do not match.");
        }
        ++logins;
        // Only the name's count is cleared. Clearing the address as well would let one good log-in
        // wipe out its failures against other names.
        perAccount.Clear(account);
        SignIn(req, res, a->id);
        Redirect(res, NextOf(req));
    }

    void PostSignUp(const Req& req, Res& res) {
        if (!FormSession(req, "signup")) return RefuseForm(res);
        const std::string name = Param(req, "name"), password = Param(req, "password");
        if (!PlainText(name, kMaxNameChars))
            return SignUpPage(req, res, 400, name,
                              "A name is 1 to 200 characters, without control characters.");
        if (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes)
            return SignUpPage(req, res, 400, name, "A password is 8 or more characters.");
        // An empty result means the name is taken. The store decides this in the one call; a
        // lookup here followed by a create would let two sign-ups for the same name both pass the
        // lookup. The hash is made before that is known, so a taken name costs as much as a free
        // one.
        const auto id = store->CreateAccount(
            name, HashPassword(password, config.pwhashOps, config.pwhashMemory));
        if (!id) return SignUpPage(req, res, 409, name, "That name is taken; pick another.");
        ++signups;
        SignIn(req, res, *id);
        Redirect(res, NextOf(req));
    }

    void FriendsPage(const Req& req, Res& res, int status, const std::string& message) {
        BrowserSession s;
        auto me = SignedIn(req, res, s);
        if (!me) return;
        // Each form on the page gets its own token, because FormSession checks the token against
        // the form's name.
        Html(res, status, "Friends",
             pages::Friends(BrowserSessions::FormToken(s, "friend-add"),
                            BrowserSessions::FormToken(s, "friend-remove"),
                            BrowserSessions::FormToken(s, "logout"), *me, store->Friends(me->id),
                            message));
    }

    void PostFriend(const Req& req, Res& res, bool add) {
        auto s = FormSession(req, add ? "friend-add" : "friend-remove");
        // A valid form token can belong to an anonymous session, so being signed in is checked
        // separately.
        if (!s || s->account == 0) return RefuseForm(res);
        const std::string name = Param(req, "name");
        // A name PlainText refuses is not looked up and ends in the same 404 as an unknown one.
        auto other = PlainText(name, kMaxNameChars) ? store->AccountByName(name) : std::nullopt;
        if (!other)
            return FriendsPage(req, res, 404, "No account is called \u201C" + name + "\u201D.");
        if (other->id == s->account)
            return FriendsPage(req, res, 400, "You cannot be your own friend.");
        if (add)
            store->AddFriend(s->account, other->id);
        else
            store->RemoveFriend(s->account, other->id);
        Redirect(res, "/friends");
    }

    void PicturePage(const Req& req, Res& res, int status, const std::string& message) {
        BrowserSession s;
        auto me = SignedIn(req, res, s);
        if (!me) return;
        Html(res, status, "Your picture",
             pages::Picture(BrowserSessions::FormToken(s, "picture"),
                            BrowserSessions::FormToken(s, "picture-clear"), *me,
                            store->Picture(me->id).has_value(), config.maxPictureBytes, message));
    }

    void PostPicture(const Req& req, Res& res) {
        auto s = FormSession(req, "picture");
        if (!s || s->account == 0) return RefuseForm(res);
        if (!req.has_file("picture"))
            return PicturePage(req, res, 400, "Choose a PNG file to upload.");
        const std::string bytes = req.get_file_value("picture").content;
        // The gate's own limit is wider, as it has to leave room for the multipart framing, so the
        // file itself is measured here.
        if (bytes.size() > config.maxPictureBytes)
            return PicturePage(req, res, 413, "That file is too large.");
        auto image = DecodePng(bytes, config.maxPictureSide);
        if (!image)
            return PicturePage(req, res, 400,
                               "That file is not a PNG picture of at most " +
                                   std::to_string(config.maxPictureSide) + " pixels a side.");
        // Kept square and re-encoded: what is served is pixels this service wrote.
        const int side = std::min({image->width, image->height, kStoredSide});
        // The crop to 1 x 1 only asks for a square shape. The side is the smallest of width,
        // height and 512, so small pictures are not enlarged: 800 x 600 is cropped to 600 x 600
        // and stored at 512, while 300 x 200 is stored at 200.
        store->SetPicture(s->account, EncodePng(Resample(CropToShape(*image, 1, 1), side, side)));
        Redirect(res, "/settings/picture");
    }

    // ---- authorization ----

    // Checks an authorization request (query or consent form). On failure answers the page
    // and returns nothing; a redirect URI is never used before it passed.
    std::optional<pages::ConsentRequest> AuthRequest(const Req& req, Res& res, bool& redirectOk) {
        redirectOk = false;
        // Filled by position: client id, redirect URI, scopes, state, challenge. The scopes stay
        // empty until they have been parsed at the end.
        pages::ConsentRequest r{Param(req, "client_id"),
                                Param(req, "redirect_uri"),
                                {},
                                Param(req, "state"),
                                Param(req, "code_challenge")};
        // Answers with a page on this site rather than an error sent to the redirect address, and
        // yields the empty result for the caller to return.
        auto problem = [&](const std::string& text) {
            Html(res, 400, "Log-in request refused", pages::Problem(text));
            return std::nullopt;
        };
        if (r.clientId != config.clientId) return problem("This app is not known here.");
        if (!LoopbackRedirect(r.redirectUri))
            return problem("This app may only return to a loopback address with a port.");
        redirectOk = true;
        const std::string type = Param(req, "response_type");
        // A missing response_type is taken as code; any other value is refused.
        if (!type.empty() && type != "code") return problem("Only response_type=code is served.");
        // Only the form of the challenge can be checked now. Whether the caller knows its verifier
        // comes out in Token.
        if (Param(req, "code_challenge_method") != "S256" || !ChallengeWellFormed(r.challenge))
            return problem("The request needs a PKCE S256 code challenge.");
        // The state is optional. An empty one is tested as "x", so that it cannot be refused for
        // being empty.
        if (r.state.size() > 512 || !PlainText(r.state.empty() ? "x" : r.state, 512))
            return problem("The request's state is not plain text.");
        auto scopes = ParseScopes(Param(req, "scope"));
        if (!scopes)
            return problem("The request asks for a permission this service does not give.");
        r.scopes = *scopes;
        return r;
    }

    std::string AppName() const {
        return config.clientId == "teenpatti" ? "Teen Patti" : config.clientId;
    }

    void Authorize(const Req& req, Res& res) {
        bool redirectOk = false;
        // The request is checked before the sign-in, so a bad one is refused without asking for a
        // password. Someone not signed in goes through the log-in page and comes back to this same
        // address, where the check runs again.
        auto r = AuthRequest(req, res, redirectOk);
        if (!r) return;
        BrowserSession s;
        auto me = SignedIn(req, res, s);
        if (!me) return;
        Html(res, 200, "Continue to " + AppName(),
             pages::Consent(BrowserSessions::FormToken(s, "consent"), AppName(), me->name, *r));
    }

    // The redirect address may have a query of its own: /cb becomes /cb?code=..., while /cb?a=1
    // becomes /cb?a=1&code=.... The query argument is added as it stands, so it must already be
    // fit for a URL; the state is the client's own text and is encoded.
    static std::string Back(const pages::ConsentRequest& r, const std::string& query) {
        const char join = r.redirectUri.find('?') == std::string::npos ? '?' : '&';
        std::string to = r.redirectUri + join + query;
        if (!r.state.empty()) to += "&state=" + UrlEncode(r.state);
        return to;
    }

    void PostAuthorize(const Req& req, Res& res) {
        auto s = FormSession(req, "consent");
        if (!s || s->account == 0) return RefuseForm(res);
        bool redirectOk = false;
        // The request's fields come back through the browser and may differ from what was shown,
        // so the whole check is repeated before anything is granted.
        auto r = AuthRequest(req, res, redirectOk);
        if (!r) return;
        // Anything but "allow", a missing field included, counts as a refusal, and the client is
        // told so at its redirect address.
        if (Param(req, "decision") != "allow") {
            res.status = 303;
            res.set_header("Location", Back(*r, "error=access_denied&error_reason=user_denied"));
            return;
        }
        // The code goes only to the redirect address; the store gets its hash.
        const std::string code = RandomToken();
        // Records what was approved and for whom. Token compares the client id, redirect address
        // and verifier with these values, so a code is of no use with any others.
        CodeGrant g;
        g.account = s->account;
        g.scopes = r->scopes;
        g.expires = NowSeconds() + static_cast<int64_t>(config.codeSeconds);
        g.clientId = r->clientId;
        g.redirectUri = r->redirectUri;
        g.challenge = r->challenge;
        store->SaveCode(HashSecret(code), g);
        Redirect(res, Back(*r, "code=" + code));
    }

    void Token(const Req& req, Res& res) {
        const std::string grantType = Param(req, "grant_type");
        // A missing grant_type passes as authorization_code.
        if (!grantType.empty() && grantType != "authorization_code")
            return GraphError(res, 400, "Only grant_type=authorization_code is served.", 100);
        const std::string code = Param(req, "code");
        auto refuse = [&](const std::string& why) {
            ++codesRefused;
            GraphError(res, 400, why, 100);
        };
        if (code.empty()) return refuse("Missing authorization code.");
        // Taken out first: a code is good for one try, right or wrong.
        auto g = store->TakeCode(HashSecret(code));
        if (!g) return refuse("This authorization code has been used or is not known.");
        // The second of expiry already counts as expired: a code granted at 1000 with 120 seconds
        // works up to 1119 and is refused at 1120.
        if (g->expires <= NowSeconds()) return refuse("This authorization code has expired.");
        // The redirect address must be the very same text as in the authorization request, port
        // and query included.
        if (Param(req, "client_id") != g->clientId || Param(req, "redirect_uri") != g->redirectUri)
            return refuse(
                "The client id or redirect_uri does not match the authorization request.");
        // No client secret takes part in this exchange. Knowing the verifier is what shows that
        // the caller is the one who began the request.
        if (!PkceMatches(Param(req, "code_verifier"), g->challenge))
            return refuse("The code verifier does not match the code challenge.");
        const std::string token = RandomToken();
        const int64_t now = NowSeconds();
        // Only the hash is stored, so the token can be read from this reply and never again
        // afterwards.
        store->SaveToken(HashSecret(token), Grant{g->account, g->scopes,
                                                  now + static_cast<int64_t>(config.tokenSeconds)});
        ++tokensIssued;
        if (now - lastSweep.exchange(now) >= 60) store->DropExpired(now);
        Json(res, json{{"access_token", token},
                       {"token_type", "bearer"},
                       {"expires_in", static_cast<int64_t>(config.tokenSeconds)}});
    }

    // ---- graph ----

    std::optional<Grant> Bearer(const Req& req, Res& res) {
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        // The scheme is matched in any letter case, as HTTP has it. The length test also refuses
        // "Bearer " with nothing after it. A token in the query is not looked at.
        if (header.size() <= prefix.size() ||
            strncasecmp(header.c_str(), prefix.c_str(), prefix.size()) != 0) {
            ++tokensRefused;
            GraphError(
                res, 401,
                "An active access token must be used to query information about the current user.",
                2500);
            return std::nullopt;
        }
        // Unknown and expired tokens both give 401 with code 190 and differ only in the message; a
        // missing header gives code 2500.
        auto g = store->FindToken(HashSecret(header.substr(prefix.size())));
        if (!g) {
            ++tokensRefused;
            GraphError(res, 401, "Invalid OAuth access token.", 190);
            return std::nullopt;
        }
        if (g->expires <= NowSeconds()) {
            ++tokensRefused;
            GraphError(res, 401, "Error validating access token: Session has expired.", 190);
            return std::nullopt;
        }
        return g;
    }

    // Points at the route that needs no token, so whoever receives the reply can load the picture
    // directly.
    std::string PictureUrl(int64_t id, int w, int h) const {
        return BaseUrl() + "/" + std::to_string(id) + "/picture?width=" + std::to_string(w) +
               "&height=" + std::to_string(h);
    }
    // is_silhouette is always false because ServePicture draws a portrait for an account without
    // an upload.
    json PictureObject(int64_t id, int w, int h) const {
        return json{{"data",
                     {{"height", h},
                      {"width", w},
                      {"is_silhouette", false},
                      {"url", PictureUrl(id, w, h)}}}};
    }

    // Fills `out` with the fields of the account; false (and the error answered) on an
    // unknown field.
    bool Fields(const Account& a, const std::vector<GraphField>& fields, const Grant* grant,
                json& out, Res& res) {
        // Friends are filled by calling this method again with no grant. Inside a friend's entry
        // "friends" therefore falls through to the unknown-field error, which keeps the nesting at
        // one level and friends' own lists private.
        for (const auto& f : fields) {
            if (f.name == "id") {
                out["id"] = std::to_string(a.id);
            } else if (f.name == "name") {
                out["name"] = a.name;
            } else if (f.name == "picture") {
                out["picture"] = PictureObject(a.id, kDefaultPictureSide, kDefaultPictureSide);
            } else if (f.name == "friends" && grant) {
                // Without user_friends the list is not shared: the reply has no "friends".
                if (!HasScope(grant->scopes, "user_friends")) continue;
                // Used when friends is asked for without fields of its own.
                static const std::vector<GraphField> kDefault = {{"id", {}}, {"name", {}}};
                const auto& sub = f.fields.empty() ? kDefault : f.fields;
                json data = json::array();
                const auto friends = store->Friends(a.id);
                for (const auto& fr : friends) {
                    json one = json::object();
                    // The inner call has already answered the error, so it is only passed up. The
                    // half-filled out is dropped by Node.
                    if (!Fields(fr, sub, nullptr, one, res)) return false;
                    data.push_back(std::move(one));
                }
                // The list is sent whole, without paging, so the total is simply its length.
                out["friends"] =
                    json{{"data", data}, {"summary", {{"total_count", friends.size()}}}};
            } else {
                GraphError(
                    res, 400,
                    "(#100) Tried accessing nonexisting field (" + f.name + ") on node type (User)",
                    100);
                return false;
            }
        }
        return true;
    }

    void Node(const Req& req, Res& res, const Account& a, const Grant* grant) {
        const std::string text =
            req.has_param("fields") ? req.get_param_value("fields") : "id,name";
        auto fields = ParseGraphFields(text);
        if (!fields) return GraphError(res, 400, "(#100) The fields parameter is malformed.", 100);
        json out = json::object();
        if (!Fields(a, *fields, grant, out, res)) return;
        // The id is part of the reply even when the request did not name it.
        if (!out.contains("id")) out["id"] = std::to_string(a.id);
        Json(res, out);
    }

    void Me(const Req& req, Res& res) {
        auto g = Bearer(req, res);
        if (!g) return;
        // A token can outlive its account; it is then answered like an unknown token.
        auto a = store->AccountById(g->account);
        if (!a) return GraphError(res, 401, "Invalid OAuth access token.", 190);
        Node(req, res, *a, &*g);
    }

    std::optional<Account> NodeAccount(const std::string& id, Res& res) {
        std::optional<Account> a;
        // AllDigits must come first, as std::stoll would throw on other text. A name in place of a
        // number and a number without an account end in the same 404.
        if (AllDigits(id)) a = store->AccountById(std::stoll(id));
        if (!a)
            GraphError(res, 404, "(#803) Some of the aliases you requested do not exist: " + id,
                       803, "OAuthException");
        return a;
    }

    void OtherNode(const Req& req, Res& res) {
        auto g = Bearer(req, res);
        if (!g) return;
        auto a = NodeAccount(req.matches[1], res);
        if (!a) return;
        // Friends are the viewer's own to read.
        Node(req, res, *a, a->id == g->account ? &*g : nullptr);
    }

    // width x height from the query; false (and the error answered) when out of range.
    bool PictureSize(const Req& req, Res& res, int& w, int& h) {
        // Later settings win: first the default of 50, then the type, then width and height.
        w = h = kDefaultPictureSide;
        if (req.has_param("type")) {
            w = h = SideOfType(req.get_param_value("type"));
            if (w == 0) {
                GraphError(res, 400,
                           "(#100) type must be one of small, normal, album, large, square", 100);
                return false;
            }
        }
        auto side = [&](const char* key, int& v) {
            if (!req.has_param(key)) return true;
            const std::string t = req.get_param_value(key);
            // Tests run left to right, so std::stoi only sees one to six digits, which always fit
            // an int.
            if (!AllDigits(t) || t.size() > 6 || std::stoi(t) < 1 ||
                std::stoi(t) > config.maxServedSide) {
                GraphError(res, 400,
                           std::string("(#100) ") + key + " must be a number from 1 to " +
                               std::to_string(config.maxServedSide),
                           100);
                return false;
            }
            v = std::stoi(t);
            return true;
        };
        const bool hasW = req.has_param("width"), hasH = req.has_param("height");
        // Stops at the first bad side, so only one error is answered.
        if (!side("width", w) || !side("height", h)) return false;
        // One side given alone makes a square and overrides the type on both sides: type=large
        // with width=80 gives 80 x 80, not 80 x 200.
        if (hasW && !hasH) h = w;
        if (hasH && !hasW) w = h;
        return true;
    }

    void ServePicture(const Req& req, Res& res, const Account& a) {
        int w = 0, h = 0;
        if (!PictureSize(req, res, w, h)) return;
        const std::string redirect =
            req.has_param("redirect") ? req.get_param_value("redirect") : "";
        // With redirect=0 or redirect=false the client gets JSON holding the picture's address and
        // size; any other value gets the image itself.
        if (redirect == "0" || redirect == "false") return Json(res, PictureObject(a.id, w, h));
        Rgba image;
        if (auto stored = store->Picture(a.id)) {
            // A stored picture that does not decode leaves image empty, and the account then gets
            // its drawn portrait, as if it had none. The limit is the side PostPicture stores at
            // most, so lowering kStoredSide would send larger pictures already stored down that
            // path.
            auto decoded = DecodePng(*stored, kStoredSide);
            // Cropped to the wanted shape before scaling, so nothing is stretched: for 200 x 100 a
            // 512 x 512 picture gives its middle 512 x 256.
            if (decoded) image = Resample(CropToShape(*decoded, w, h), w, h);
        }
        if (image.pixels.empty()) image = DrawPortrait(a.id, w, h);
        // Caches may keep the image for a minute, so a new upload can take that long to show.
        res.set_header("Cache-Control", "public, max-age=60");
        res.set_content(EncodePng(image), "image/png");
    }

    void Feed(const Req& req, Res& res) {
        auto g = Bearer(req, res);
        if (!g) return;
        json data = json::array();
        // Ids join the account and the share with an underscore, so share 7 of account 12 is 12_7.
        for (const auto& s : store->Shares(g->account))
            data.push_back(json{{"id", std::to_string(s.account) + "_" + std::to_string(s.id)},
                                {"link", s.link},
                                {"name", s.title},
                                {"description", s.description},
                                {"picture", s.picture},
                                {"created_time", IsoTime(s.created)}});
        Json(res, json{{"data", data}});
    }

    // ---- share dialog ----

    std::optional<Share> ShareOf(const Req& req, Res& res) {
        // Used for both showing the dialog and posting it, so the posted fields pass the same
        // checks again. The account and the time are left for PostShare to set.
        Share s;
        s.link = Param(req, "href");
        s.title = Param(req, "title");
        s.description = Param(req, "description");
        s.picture = Param(req, "picture");
        // Only the link is required. The picture, title and description may each be empty and are
        // checked only when given.
        const bool ok = ShareableLink(s.link) && (s.picture.empty() || ShareableLink(s.picture)) &&
                        (s.title.empty() || PlainText(s.title, 200)) &&
                        (s.description.empty() || PlainText(s.description, 1000));
        if (!ok) {
            Html(res, 400, "Share refused",
                 pages::Problem("This share needs an http or https link and plain text."));
            return std::nullopt;
        }
        return s;
    }

    void ShareDialog(const Req& req, Res& res) {
        auto share = ShareOf(req, res);
        if (!share) return;
        BrowserSession s;
        // Someone not signed in is sent to the log-in page with the whole share request as next,
        // and so returns to this dialog.
        if (!SignedIn(req, res, s)) return;
        Html(res, 200, "Share", pages::ShareForm(BrowserSessions::FormToken(s, "share"), *share));
    }

    void PostShare(const Req& req, Res& res) {
        auto s = FormSession(req, "share");
        if (!s || s->account == 0) return RefuseForm(res);
        auto share = ShareOf(req, res);
        if (!share) return;
        // The account comes from the session, not from a form field, so nobody can share in
        // another's name.
        share->account = s->account;
        share->created = NowSeconds();
        store->SaveShare(*share);
        Html(res, 200, "Shared", pages::Shared(*share));
    }

    void Routes(httplib::Server& srv) {
        using H = std::function<void(const Req&, Res&)>;
        // Turns a member function into a handler. Like the lambdas below it captures this, so the
        // router must not outlive the Impl.
        auto bind = [this](void (Impl::*f)(const Req&, Res&)) {
            return H([this, f](const Req& q, Res& r) { (this->*f)(q, r); });
        };
        // Only looks for a session, where SessionFor would make one, so a visit to the front
        // address sets no cookie.
        srv.Get("/", [this](const Req& req, Res& res) {
            auto s = sessions.Find(CookieOf(req, kCookie), Now());
            Redirect(res, s && s->account ? "/friends" : "/login");
        });
        srv.Get("/login", [this](const Req& req, Res& res) { LogInPage(req, res, 200, "", ""); });
        srv.Post("/login", bind(&Impl::PostLogIn));
        srv.Get("/signup", [this](const Req& req, Res& res) { SignUpPage(req, res, 200, "", ""); });
        srv.Post("/signup", bind(&Impl::PostSignUp));
        // A post with a token rather than a plain link, so another site cannot sign people out.
        srv.Post("/logout", [this](const Req& req, Res& res) {
            if (!FormSession(req, "logout")) return RefuseForm(res);
            sessions.Drop(CookieOf(req, kCookie));
            Redirect(res, "/login");
        });
        srv.Get("/friends", [this](const Req& req, Res& res) { FriendsPage(req, res, 200, ""); });
        srv.Post("/friends/add", [this](const Req& req, Res& res) { PostFriend(req, res, true); });
        srv.Post("/friends/remove",
                 [this](const Req& req, Res& res) { PostFriend(req, res, false); });
        srv.Get("/settings/picture",
                [this](const Req& req, Res& res) { PicturePage(req, res, 200, ""); });
        srv.Post("/settings/picture", bind(&Impl::PostPicture));
        srv.Post("/settings/picture/clear", [this](const Req& req, Res& res) {
            auto s = FormSession(req, "picture-clear");
            if (!s || s->account == 0) return RefuseForm(res);
            store->SetPicture(s->account, {});
            Redirect(res, "/settings/picture");
        });
        srv.Get("/dialog/oauth", bind(&Impl::Authorize));
        srv.Post("/dialog/oauth", bind(&Impl::PostAuthorize));
        srv.Post("/oauth/access_token", bind(&Impl::Token));
        srv.Get("/dialog/share", bind(&Impl::ShareDialog));
        srv.Post("/dialog/share", bind(&Impl::PostShare));
        // The app's pages: what a share links to and shows, and what the game's "Rate" and
        // "More Games" open.
        srv.Get("/apps", [this](const Req&, Res& res) {
            Html(res, 200, "More games", pages::AppsPage(AppName()));
        });
        srv.Get("/apps/teenpatti", [this](const Req&, Res& res) {
            Html(res, 200, AppName(), pages::AppPage(AppName()));
        });
        // C++ runs the initialiser of a local static once even if several requests arrive
        // together; the others wait for it.
        srv.Get("/apps/teenpatti/picture", [](const Req&, Res& res) {
            // The same for everyone: drawn once.
            static const std::string png =
                EncodePng(DrawSharePicture(kSharePictureWidth, kSharePictureHeight));
            Secure(res);
            res.set_content(png, "image/png");
        });
        srv.Get("/me", bind(&Impl::Me));
        srv.Get("/me/feed", bind(&Impl::Feed));
        srv.Get("/me/picture", [this](const Req& req, Res& res) {
            auto g = Bearer(req, res);
            if (!g) return;
            if (auto a = store->AccountById(g->account)) ServePicture(req, res, *a);
        });
        // httplib takes the first route that matches, in the order they were added. This pattern
        // also fits /me/picture and /settings/picture, so it has to stay after both: placed
        // earlier, "me" would reach NodeAccount, fail AllDigits and be answered with 404.
        srv.Get(R"(/([^/]+)/picture)", [this](const Req& req, Res& res) {
            // Pictures are public, as a profile's picture is: no token needed.
            if (auto a = NodeAccount(req.matches[1], res)) ServePicture(req, res, *a);
        });
        srv.Get(R"(/(\d+))", bind(&Impl::OtherNode));
        // Runs before any route is chosen. The gate admits every request up to the size of an
        // upload, so the smaller limit, 16384 bytes by default, is applied here to everything but
        // the picture form.
        srv.set_pre_routing_handler([this](const Req& req, Res& res) {
            const bool upload = req.path == "/settings/picture" && req.method == "POST";
            if (upload || req.body.size() <= config.maxBodyBytes)
                return httplib::Server::HandlerResponse::Unhandled;
            GraphError(res, 413, "The request body is too large.", 100, "GraphMethodException");
            return httplib::Server::HandlerResponse::Handled;
        });
        // Fills in only answers that have no body, so the pages and graph errors that handlers
        // wrote with an error status stay as they are.
        srv.set_error_handler(httplib::Server::HandlerWithResponse([](const Req&, Res& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (res.status == 404)
                GraphError(res, 404, "Unknown path components.", 2500, "OAuthException");
            else
                GraphError(res, res.status, "The request was refused.", 100,
                           "GraphMethodException");
            return httplib::Server::HandlerResponse::Handled;
        }));
        // Throwing the exception again is the way to get at its message. The message goes to the
        // log alone, and the client gets a general text.
        srv.set_exception_handler([this](const Req& req, Res& res, std::exception_ptr e) {
            std::string what = "unknown";
            try {
                if (e) std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = x.what();
            } catch (...) {
            }
            // The path only: a query may hold a code.
            log.Line("error answering " + req.path + ": " + what);
            GraphError(res, 500,
                       "An unexpected error has occurred. Please retry your request later.", 2,
                       "OAuthException");
        });
    }
};

SocialService::SocialService(SocialConfig config, std::unique_ptr<SocialStore> store, Clock clock)
    : impl_(std::make_unique<Impl>(std::move(config))) {
    // The store may be null, in which case Start opens the one named in the settings; a store
    // passed in is used instead. An empty clock means the system clock.
    impl_->store = std::move(store);
    impl_->clock =
        clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

SocialService::~SocialService() {
    Stop();
}

void SocialService::Start() {
    // A second call while running does nothing. Stop leaves the store open, so a later Start goes
    // on with the same one.
    if (impl_->gate) return;
    auto& c = impl_->config;
    if (!impl_->store) impl_->store = OpenStore(c.store, c.dataDir);
    // Only a store without accounts is filled, so the accounts file has no effect on later starts.
    if (impl_->store->AccountCount() == 0) {
        std::string text = DefaultAccountsJson();
        if (!c.accountsFile.empty()) {
            std::ifstream in(c.accountsFile, std::ios::binary);
            // A file that was named but cannot be read ends the start, rather than quietly using
            // the built-in set.
            if (!in) throw std::runtime_error("social: cannot read " + c.accountsFile);
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
        }
        CreateFirstAccounts(*impl_->store, text, c.pwhashOps, c.pwhashMemory);
    }
    web::WebConfig http = c.http;
    // The gate holds whole requests; an upload is the largest one it lets through.
    http.maxRequestBytes = std::max(c.maxBodyBytes, c.maxPictureBytes + 16384);
    auto router = std::make_unique<web::GateRouter>();
    // The router gets the gate's limit, as a lower one would refuse uploads the gate let through.
    // With the defaults it is max(16384, 524288 + 16384) = 540672 bytes, the extra 16384 leaving
    // room for what surrounds the file in a form.
    router->set_payload_max_length(http.maxRequestBytes);
    impl_->Routes(*router);
    // Stays valid when the unique_ptr is moved into impl_ below, since the router object itself
    // does not move.
    web::GateRouter* raw = router.get();
    // A setting of zero or less still lets a connection have one request.
    const int maxRequests = std::max(1, http.maxRequestsPerConnection);
    auto gate = std::make_unique<web::HttpGate>(
        http, [raw, maxRequests](web::GateConnection& g) { return raw->Answer(g, maxRequests); });
    // Both are in place before the gate starts, because a request can arrive at once and BaseUrl
    // asks the gate for its port.
    impl_->router = std::move(router);
    impl_->gate = std::move(gate);
    // If the start fails, both are taken away again, so port() gives 0 and Start can be called
    // once more.
    try {
        impl_->gate->Start();
    } catch (...) {
        impl_->gate.reset();
        impl_->router.reset();
        throw;
    }
    if (c.http.logConnections)
        std::fprintf(stderr, "teenpatti-server: social network on port %d\n", impl_->gate->port());
}

// Does nothing when not running, so the destructor may call it after an explicit Stop. The gate is
// stopped and destroyed first because its callback uses the router.
void SocialService::Stop() {
    if (!impl_->gate) return;
    impl_->gate->Stop();
    impl_->gate.reset();
    impl_->router.reset();
}

// 0 while not running; otherwise the port in use, also when the settings asked for a free one.
int SocialService::port() const {
    return impl_->gate ? impl_->gate->port() : 0;
}

// Follows the same hash and expiry rules as Bearer, but answers no request and leaves the refusal
// count alone. An unknown and an expired token look the same to the caller.
std::optional<int64_t> SocialService::TokenAccount(const std::string& token) {
    if (!impl_->store) return std::nullopt;
    const auto g = impl_->store->FindToken(HashSecret(token));
    if (!g || g->expires <= impl_->NowSeconds()) return std::nullopt;
    return g->account;
}

// Goes through a's list only, so it relies on the store to list a friendship under the account
// asked about. Before a store is open the answer is false.
bool SocialService::AreFriends(int64_t a, int64_t b) {
    if (!impl_->store) return false;
    for (const auto& f : impl_->store->Friends(a))
        if (f.id == b) return true;
    return false;
}

// The counters are read one after another, so figures taken while requests are running may not
// belong to the same instant.
std::map<std::string, double> SocialService::Figures() const {
    auto& i = *impl_;
    return {{"signups", static_cast<double>(i.signups)},
            {"logins", static_cast<double>(i.logins)},
            {"loginsFailed", static_cast<double>(i.loginsFailed)},
            {"loginsLimited", static_cast<double>(i.loginsLimited)},
            {"tokensIssued", static_cast<double>(i.tokensIssued)},
            {"tokensRefused", static_cast<double>(i.tokensRefused)},
            {"codesRefused", static_cast<double>(i.codesRefused)}};
}

// Expects {"accounts": [{"name": ..., "password": ...}], "friends": [["A", "B"]]}. Accounts are
// created before friendships, which are looked up in the store by name. The first entry it cannot
// use ends it with std::runtime_error.
void CreateFirstAccounts(SocialStore& store, const std::string& text, uint64_t ops, size_t memory) {
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("first accounts: not JSON: ") + e.what());
    }
    // is_object comes first because value() throws the library's own error on anything else. A
    // missing "accounts" counts as an empty list.
    if (!j.is_object() || !j.value("accounts", json::array()).is_array())
        throw std::runtime_error("first accounts: want {\"accounts\": [...], \"friends\": [...]}");
    for (const auto& a : j.value("accounts", json::array())) {
        // When an account has both, passwordHash is used and password is ignored.
        const bool hashed = a.is_object() && a.value("passwordHash", json()).is_string();
        const char* key = hashed ? "passwordHash" : "password";
        if (!a.is_object() || !a.value("name", json()).is_string() ||
            !a.value(key, json()).is_string())
            throw std::runtime_error(
                "first accounts: each account has a name and a password or passwordHash");
        const std::string name = a["name"], secret = a[key];
        if (!PlainText(name, kMaxNameChars))
            throw std::runtime_error("first accounts: a name is 1 to 200 characters");
        // A stored hash is taken as it is, so a start hashes nothing for the built-in set.
        if (hashed && secret.rfind("$argon2", 0) != 0)
            throw std::runtime_error("first accounts: a passwordHash is a crypto_pwhash string");
        if (!hashed && secret.size() < kMinPasswordBytes)
            throw std::runtime_error("first accounts: a password is 8 or more characters");
        // The costs apply only to plain passwords hashed here; a ready hash string carries its
        // own.
        store.CreateAccount(name, hashed ? secret : HashPassword(secret, ops, memory));
    }
    for (const auto& pair : j.value("friends", json::array())) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw std::runtime_error("first accounts: a friendship is a pair of names");
        // Names are looked up in the store, so a pair may also name an account that was there
        // before this call.
        auto a = store.AccountByName(pair[0]), b = store.AccountByName(pair[1]);
        if (!a || !b)
            throw std::runtime_error("first accounts: a friendship names an unknown account");
        store.AddFriend(a->id, b->id);
    }
}

}  // namespace tp::social
