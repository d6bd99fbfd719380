// A real browser on the service's pages: headless Chromium, driven over its DevTools protocol
// on a pipe, signs up, logs in and gives consent; a loopback listener standing in for the game
// receives the code and trades it for a token. Skipped where Chromium is not installed.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "SocialFixture.h"
#include "support/ChildProcess.h"

namespace tp::social::test {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

// Chromium with --remote-debugging-pipe: commands go in on its fd 3, answers and events come
// out on its fd 4, each message a JSON text ended by a NUL byte.
class Chromium {
public:
    explicit Chromium(const std::string& profileDir) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = tp::test::ForkTiedToParent();
        if (pid_ == 0) {
            ::dup2(in[0], 3);
            ::dup2(out[1], 4);
            const int log =
                ::open((profileDir + "/chromium.log").c_str(), O_WRONLY | O_CREAT, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            for (int fd = 5; fd < 1024; ++fd) ::close(fd);
            const std::string dataDir = "--user-data-dir=" + profileDir;
            ::execl(kChromium, "chromium", "--headless", "--no-sandbox", "--disable-gpu",
                    "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
                    "--disable-extensions", "--disable-background-networking",
                    "--disable-dev-shm-usage", dataDir.c_str(), "about:blank",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Chromium() {
        if (pid_ > 0) {
            Call("Browser.close", json::object(), false);
            ::close(to_);
            // It closes when its pipe does; SIGKILL if it lingers.
            for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (from_ >= 0) ::close(from_);
    }

    // The command's result, or null when no answer came within the deadline.
    json Call(const std::string& method, json params, bool onPage = true, double seconds = 20) {
        const int id = ++next_;
        json msg{{"id", id}, {"method", method}, {"params", std::move(params)}};
        if (onPage && !session_.empty()) msg["sessionId"] = session_;
        const std::string text = msg.dump() + '\0';
        if (::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return nullptr;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (size_t nul; (nul = buffer_.find('\0')) != std::string::npos;) {
                const json m = json::parse(buffer_.substr(0, nul), nullptr, false);
                buffer_.erase(0, nul + 1);
                if (m.is_object() && m.value("id", 0) == id)
                    return m.contains("result") ? m["result"]
                                                : json{{"error", m.value("error", json())}};
            }
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char chunk[65536];
            const ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        return nullptr;
    }
    // Attaches to the first page; false when the browser did not answer.
    bool AttachPage() {
        const json targets = Call("Target.getTargets", json::object(), false);
        if (!targets.is_object() || !targets.contains("targetInfos")) return false;
        for (const auto& t : targets["targetInfos"]) {
            if (t.value("type", "") != "page") continue;
            const json a = Call("Target.attachToTarget",
                                json{{"targetId", t["targetId"]}, {"flatten", true}}, false);
            session_ = a.value("sessionId", "");
            return !session_.empty();
        }
        return false;
    }
    json Eval(const std::string& expression) {
        const json r =
            Call("Runtime.evaluate", json{{"expression", expression}, {"returnByValue", true}});
        return r.is_object() && r.contains("result") ? r["result"].value("value", json()) : json();
    }
    // True once the expression is true on the page, within the deadline.
    bool WaitFor(const std::string& expression, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Eval("document.readyState === 'complete' && (" + expression + ")") == json(true))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool started() const { return pid_ > 0 && to_ >= 0; }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int next_ = 0;
    std::string buffer_, session_;
};

// The game's side of the log-in: one loopback port that waits for the one reply.
class LoopbackListener {
public:
    LoopbackListener() {
        server_.Get("/fb", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                code_ = req.get_param_value("code");
                state_ = req.get_param_value("state");
            }
            arrived_.notify_all();
            res.set_content("<p>Back to the game.</p>", "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackListener() {
        server_.stop();
        thread_.join();
    }
    std::string Uri() const { return "http://127.0.0.1:" + std::to_string(port_) + "/fb"; }
    // The code the reply carried, once it came within the deadline.
    std::string WaitCode(double seconds, std::string& state) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return !code_.empty(); });
        state = state_;
        return code_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string code_, state_;
};

using BrowserTest = SocialFixture;

std::string Quoted(const std::string& s) {
    return json(s).dump();
}

TEST_F(BrowserTest, ChromiumSignsUpLogsInAndTheGameGetsItsToken) {
    if (::access(kChromium, X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    const std::string profile = (dir / "chromium").string();
    std::filesystem::create_directories(profile);
    Chromium browser(profile);
    ASSERT_TRUE(browser.started());
    ASSERT_TRUE(browser.AttachPage()) << "chromium did not answer on its pipe";
    LoopbackListener game;
    AuthRequest req;
    req.redirectUri = game.Uri();
    req.state = "browser-run";
    const std::string authorize = "http://127.0.0.1:" + std::to_string(port) + req.Path();
    const std::string name = "Browser <Player> \"1\"";
    auto fill = [&](const std::string& button) {
        return browser.Eval("document.getElementById('name').value = " + Quoted(name) +
                            "; document.getElementById('password').value = " + Quoted(kPassword) +
                            "; document.getElementById('" + button + "').click(); true") ==
               json(true);
    };

    // Sign up: the log-in page, its link to the sign-up page, the form.
    browser.Call("Page.navigate", json{{"url", authorize}});
    ASSERT_TRUE(browser.WaitFor("location.pathname === '/login'"));
    browser.Eval("document.getElementById('signup').click()");
    ASSERT_TRUE(browser.WaitFor("location.pathname === '/signup'"));
    ASSERT_TRUE(fill("create"));
    ASSERT_TRUE(browser.WaitFor("!!document.getElementById('allow')"));
    // The consent page shows the new name as text, not markup.
    EXPECT_EQ(browser.Eval("document.querySelector('b').textContent"), json(name));

    // A fresh browser session: log in, give consent.
    browser.Call("Network.clearBrowserCookies", json::object());
    browser.Call("Page.navigate", json{{"url", authorize}});
    ASSERT_TRUE(browser.WaitFor("location.pathname === '/login'"));
    ASSERT_TRUE(fill("login"));
    ASSERT_TRUE(browser.WaitFor("!!document.getElementById('allow')"));
    browser.Eval("document.getElementById('allow').click()");

    std::string state;
    const std::string code = game.WaitCode(20, state);
    ASSERT_FALSE(code.empty()) << "the loopback listener got no code";
    EXPECT_EQ(state, "browser-run");
    auto token = Exchange(code, kVerifier, req);
    ASSERT_EQ(token->status, 200) << token->body;
    auto me = Graph("/me?fields=name,id", json::parse(token->body).at("access_token"));
    ASSERT_EQ(me->status, 200);
    EXPECT_EQ(json::parse(me->body).at("name"), name);
}

}  // namespace
}  // namespace tp::social::test
