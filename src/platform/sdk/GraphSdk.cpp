/*
 * Turns a browser login into a bearer token and uses that token for graph requests. A login binds
 * a loopback port, opens the browser on a URL carrying that port, a state and a PKCE challenge,
 * then waits off the frame for the matching callback and trades its code for a token. Worker
 * lambdas hold copies and shared pointers, and completion lambdas store their results in the
 * members. Forget clears the token in memory and on disk together, for a log-out and for a 401
 * alike. A login that fails before the wait begins still answers through a deferred callback.
 */
#include "platform/sdk/GraphSdk.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/sdk/HttpTimeouts.h"
#include "platform/sdk/Pkce.h"
#include "platform/sdk/TokenFile.h"

namespace tp::sdk {

using nlohmann::json;

namespace {

constexpr const char* kRedirectPath = "/callback";
// 4194304 bytes; a reply of exactly that size still passes, one byte more is refused.
constexpr size_t kMaxReplyBytes = 4 * 1024 * 1024;

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Values are encoded one by one before they join a URL, so an & or = inside a title or link cannot
// split the query.
std::string Encode(const std::string& text) {
    return httplib::detail::encode_query_param(text);
}

// The graph's error message, or the status when the reply is not the error shape.
std::string GraphError(const std::string& body, int status) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which fails
    // is_object and falls through to the status text.
    const json j = json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_object() &&
        j["error"].contains("message") && j["error"]["message"].is_string())
        return j["error"]["message"].get<std::string>();
    return "HTTP status " + std::to_string(status);
}

const char* kAnswerPage =
    "<!doctype html><meta charset=\"utf-8\"><title>Teen Patti</title>"
    "<p>You can go back to Teen Patti now.</p>";

}  // namespace

// Carries a login from the worker to its completion; token and expiresAt are filled on success
// alone.
struct GraphSdk::LoginOutcome {
    LoginResult result;
    std::string token;
    int64_t expiresAt = 0;
};

GraphSdk::GraphSdk(GraphSdkConfig config) : config_(std::move(config)) {}

// The flag is shared with the worker, so it outlives this object and can still end the wait after
// the members are gone.
GraphSdk::~GraphSdk() {
    if (loginStop_) *loginStop_ = true;
}

std::string GraphSdk::BaseUrl() const {
    return "http://" + config_.host + ":" + std::to_string(config_.port);
}

// The work is empty and fn is the completion, so fn runs later and not inside the caller's own
// call. Tasks no longer waiting are dropped first, which keeps the list from growing.
void GraphSdk::Later(std::function<void()> fn) {
    std::erase_if(tasks_, [](const engine::OffFrameTask& t) { return !t.waiting(); });
    tasks_.push_back(engine::RunOffFrameRaw([] {}, std::move(fn), true));
}

void GraphSdk::Init(std::function<void()> done) {
    if (!config_.tokenFile.empty()) {
        // A token whose expiry equals the current second already counts as expired. A good one is
        // in place before Init returns, while IsInitialized turns true later, just before done
        // runs.
        if (auto stored = ReadToken(config_.tokenFile); stored && stored->expiresAt > Now()) {
            token_ = stored->token;
            expiresAt_ = stored->expiresAt;
        } else if (stored) {
            DeleteToken(config_.tokenFile);  // expired: the next login asks again
        }
    }
    Later([this, done = std::move(done)] {
        initialized_ = true;
        if (done) done();
    });
}

void GraphSdk::Forget() {
    token_.clear();
    expiresAt_ = 0;
    if (!config_.tokenFile.empty()) DeleteToken(config_.tokenFile);
}

// The log-out is local: no request tells the network.
void GraphSdk::LogOut() {
    Forget();
}

void GraphSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const LoginResult&)> done) {
    if (loginStop_) *loginStop_ = true;  // a login still waiting ends without a result
    login_.Drop();

    // Holds done by reference, but the deferred lambda copies it, so the callback survives this
    // call. It must be used before done is moved into the completion below.
    auto fail = [this, &done](const std::string& why) {
        Later([done, why] {
            LoginResult r;
            r.kind = LoginResult::Kind::Error;
            r.error = why;
            done(r);
        });
    };
    if (!config_.openBrowser) return fail("no browser to open");

    // The listener is bound before the browser opens, so the answer cannot come too early.
    auto server = std::make_shared<httplib::Server>();
    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return fail("no loopback port for the answer");

    const Pkce pkce = MakePkce();
    // The same string goes into the authorization URL and the token request, since OAuth requires
    // the two to match.
    const std::string redirect = "http://127.0.0.1:" + std::to_string(port) + kRedirectPath;
    std::string scope;
    // The comma goes before each name but the first: "a" and "b" give "a,b".
    for (const std::string& p : permissions) scope += (scope.empty() ? "" : ",") + p;

    struct Answer {
        std::mutex m;
        std::condition_variable cv;
        bool came = false;
        std::string code, error;
    };
    // Shared by the request handler and the waiting worker, which run on different threads; the
    // mutex guards its fields while the listener is up.
    auto answer = std::make_shared<Answer>();
    server->Get(kRedirectPath,
                [answer, state = pkce.state](const httplib::Request& req, httplib::Response& res) {
                    // A stray request (a favicon, an old tab) is not the answer to this login.
                    if (req.get_param_value("state") != state) {
                        res.status = 400;
                        res.set_content("Not the answer to this login.", "text/plain");
                        return;
                    }
                    {
                        std::lock_guard lock(answer->m);
                        // The first matching answer wins. A reloaded tab gets the page again but
                        // cannot replace the code.
                        if (!answer->came) {
                            answer->came = true;
                            answer->code = req.get_param_value("code");
                            answer->error = req.get_param_value("error");
                            // A refusal may say why (a headless login's page error).
                            const std::string why = req.get_param_value("error_description");
                            // For example, "access_denied" with the reason "wrong password"
                            // becomes "access_denied: wrong password".
                            if (!answer->error.empty() && !why.empty()) answer->error += ": " + why;
                        }
                    }
                    answer->cv.notify_all();
                    res.set_content(kAnswerPage, "text/html; charset=utf-8");
                });

    const std::string url =
        BaseUrl() + "/dialog/oauth?client_id=" + Encode(config_.clientId) +
        "&redirect_uri=" + Encode(redirect) + "&response_type=code&scope=" + Encode(scope) +
        "&state=" + Encode(pkce.state) + "&code_challenge=" + Encode(pkce.challenge) +
        "&code_challenge_method=S256";
    // The work below owns the listener from here on.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    loginStop_ = stop;
    // Everything is captured by value, config included, so the worker reads no member of the SDK
    // and may outlast it.
    auto work = [server, answer, stop, pkce, redirect, config = config_]() {
        LoginOutcome out;
        std::thread listening([server] { server->listen_after_bind(); });
        // A steady clock keeps the limit right when the wall clock is changed; 300 seconds become
        // 300000 ms.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<long>(config.loginSeconds * 1000));
        bool came = false;
        {
            std::unique_lock lock(answer->m);
            // Setting the stop flag does not notify the condition variable, so the wait is cut
            // into 50 ms slices and a dropped login is noticed at the next one.
            while (!answer->came && !*stop && std::chrono::steady_clock::now() < until)
                answer->cv.wait_for(lock, std::chrono::milliseconds(50));
            // Copied under the lock, and the steps below go by this copy: an answer landing after
            // the deadline check does not revive the login.
            came = answer->came;
        }
        // Give the browser its page before the listener goes.
        if (came) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        server->stop();
        // Joined before any return, because destroying a joinable thread ends the program. After
        // it no handler is running, so the answer's fields can be read without the lock.
        listening.join();
        if (*stop && !came) return out;  // dropped: no result
        if (!came) {
            out.result.kind = LoginResult::Kind::Cancelled;
            out.result.error = "the browser did not answer in time";
            return out;
        }
        // A refusal by the network and a callback without a code both count as cancelled; Error is
        // kept for a failed token exchange.
        if (!answer->error.empty() || answer->code.empty()) {
            out.result.kind = LoginResult::Kind::Cancelled;
            out.result.error = answer->error.empty() ? "no code" : answer->error;
            return out;
        }
        httplib::Client client(config.host, config.port);
        Timeouts(client, config.requestSeconds);
        const auto r =
            client.Post("/oauth/access_token", httplib::Params{{"grant_type", "authorization_code"},
                                                               {"client_id", config.clientId},
                                                               {"redirect_uri", redirect},
                                                               {"code", answer->code},
                                                               {"code_verifier", pkce.verifier}});
        // Set ahead of the checks so that each early return below reports an error; the last lines
        // turn it into a success.
        out.result.kind = LoginResult::Kind::Error;
        if (!r) {
            out.result.error = "token request: " + httplib::to_string(r.error());
            return out;
        }
        if (r->status != 200) {
            out.result.error = "token request: " + GraphError(r->body, r->status);
            return out;
        }
        const json j = json::parse(r->body, nullptr, false);
        if (!j.is_object() || !j.contains("access_token") || !j["access_token"].is_string()) {
            out.result.error = "token request: not a token reply";
            return out;
        }
        out.token = j["access_token"].get<std::string>();
        // A missing or non-integer lifetime is taken as 3600 seconds, one hour from now.
        const int64_t lifetime = j.contains("expires_in") && j["expires_in"].is_number_integer()
                                     ? j["expires_in"].get<int64_t>()
                                     : 3600;
        out.expiresAt = Now() + lifetime;
        out.result.kind = LoginResult::Kind::Success;
        out.result.rawResult = "{\"granted_scopes\":\"" + config.clientId + "\"}";
        return out;
    };
    // The browser is opened here, before the work is handed over. If that fails the work never
    // starts, and the stop flag is cleared because no login is waiting.
    if (!config_.openBrowser(url)) {
        loginStop_.reset();
        return fail("the browser could not be opened");
    }
    login_ = engine::RunOffFrame<LoginOutcome>(
        std::move(work), [this, done = std::move(done)](LoginOutcome& out) {
            // Cleared before done runs, since done may start another login whose new flag must not
            // be wiped.
            loginStop_.reset();
            if (out.result.kind == LoginResult::Kind::Success) {
                token_ = out.token;
                expiresAt_ = out.expiresAt;
                if (!config_.tokenFile.empty()) WriteToken(config_.tokenFile, {token_, expiresAt_});
            }
            done(out.result);
        });
}

// The query goes out as the request path with nothing encoded here. The token is copied at the
// call, so a later log-out does not change a request already made.
void GraphSdk::API(const std::string& query, std::function<void(const GraphResult&)> done) {
    std::erase_if(tasks_, [](const engine::OffFrameTask& t) { return !t.waiting(); });
    auto work = [host = config_.host, port = config_.port, seconds = config_.requestSeconds,
                 token = token_, query]() {
        GraphResult out;
        httplib::Client client(host, port);
        Timeouts(client, seconds);
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        std::string body;
        bool tooLong = false;
        // The header callback accepts every status, so that an error reply's body is read too and
        // GraphError can take its message.
        const auto r = client.Get(
            query.c_str(), headers, [&](const httplib::Response&) { return true; },
            [&](const char* data, size_t length) {
                if (body.size() + length > kMaxReplyBytes) {
                    tooLong = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
        // Tested before r, because stopping the download makes r a failure as well and its text
        // would hide the real reason.
        if (tooLong) {
            out.error = "reply too long";
            return out;
        }
        if (!r) {
            out.error = httplib::to_string(r.error());
            return out;
        }
        out.status = r->status;
        if (r->status != 200) {
            out.error = GraphError(body, r->status);
            return out;
        }
        out.ok = true;
        // A prefix test: "image/png" fills picture and leaves text empty, other types do the
        // reverse.
        if (r->get_header_value("Content-Type").rfind("image/", 0) == 0)
            out.picture.assign(body.begin(), body.end());
        else
            out.text = std::move(body);
        return out;
    };
    tasks_.push_back(engine::RunOffFrame<GraphResult>(
        std::move(work), [this, done = std::move(done)](GraphResult& out) {
            // A token the network no longer honours is forgotten: the next start asks again.
            if (out.status == 401) Forget();
            done(out);
        }));
}

void GraphSdk::ShareLink(const std::string& contentUrl, const std::string& title,
                         const std::string& description, const std::string& pictureUrl,
                         std::function<void(bool)> done) {
    const std::string url = BaseUrl() + "/dialog/share?href=" + Encode(contentUrl) +
                            "&title=" + Encode(title) + "&description=" + Encode(description) +
                            "&picture=" + Encode(pictureUrl);
    // The result says whether the browser opened, not whether anything was shared. Without a hook
    // it is false.
    const bool opened = config_.openBrowser && config_.openBrowser(url);
    Later([done = std::move(done), opened] {
        if (done) done(opened);
    });
}

}  // namespace tp::sdk
