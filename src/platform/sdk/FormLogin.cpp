/*
 * Logs in at a social network's OAuth pages over HTTP by submitting their forms with a stored name
 * and password. Open checks the url and starts a thread that runs one Walk: log-in form, consent
 * form, then a request to the address the network redirects to, where the game listens. The
 * network's pages share one client and one cookie. A failure is also reported to the redirect
 * address, and the outcome of the walk is stored for LastError under the mutex.
 */
#include "platform/sdk/FormLogin.h"

#include <httplib.h>

#include <mutex>
#include <thread>

namespace tp::sdk {

namespace {

// Decodes in a single pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;", not
// "<". An entity outside the table is copied as it stands.
std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool matched = false;
        if (text[i] == '&')
            for (const auto& [entity, ch] : kEntities) {
                const size_t n = std::char_traits<char>::length(entity);
                if (text.compare(i, n, entity) == 0) {
                    out += ch;
                    i += n;
                    matched = true;
                    break;
                }
            }
        if (!matched) out += text[i++];
    }
    return out;
}

// The value of attribute name="..." in one tag's text; nullopt when the tag has none.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
    // The leading space stops a match inside a longer name, such as action within formaction. Only
    // values in double quotes are found.
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t from = at + key.size(), to = tag.find('"', from);
    if (to == std::string::npos) return std::nullopt;
    return Unescape(tag.substr(from, to - from));
}

// The tags <kind ...> between from and to, each as its text up to '>'.
std::vector<std::string> Tags(const std::string& html, const std::string& kind, size_t from,
                              size_t to) {
    std::vector<std::string> out;
    // The trailing space keeps out longer tag names and also passes over tags without attributes.
    const std::string open = "<" + kind + " ";
    for (size_t at = html.find(open, from); at != std::string::npos && at < to;
         at = html.find(open, at + 1)) {
        const size_t end = html.find('>', at);
        if (end == std::string::npos || end > to) break;
        out.push_back(html.substr(at, end - at));
    }
    return out;
}

struct Url {
    std::string host;
    int port = 80;
    std::string target;  // path and query
};

// Splits the url after the scheme: host:8080/a?b=1 gives host "host", port 8080 and target
// "/a?b=1", while a bare host gives port 80 and target "/". Other schemes, an empty host and a
// port outside 1 to 65535 give nullopt.
std::optional<Url> ParseHttpUrl(const std::string& url) {
    constexpr std::string_view kScheme = "http://";
    if (url.rfind(kScheme, 0) != 0) return std::nullopt;
    const size_t slash = url.find('/', kScheme.size());
    // Without a slash the count is npos less the scheme's length, still far past the end, so
    // substr takes the whole rest.
    const std::string authority = url.substr(kScheme.size(), slash - kScheme.size());
    Url u;
    u.target = slash == std::string::npos ? "/" : url.substr(slash);
    const size_t colon = authority.rfind(':');
    u.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        try {
            // stoi throws on an empty or non-numeric port, which makes the whole url unusable.
            u.port = std::stoi(authority.substr(colon + 1));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (u.host.empty() || u.port <= 0 || u.port > 65535) return std::nullopt;
    return u;
}

// The decoded value of a query parameter. A missing query, a missing key and an empty value all
// come back empty, and the callers treat them alike.
std::string QueryValue(const std::string& target, const std::string& key) {
    const size_t q = target.find('?');
    if (q == std::string::npos) return {};
    httplib::Params params;
    httplib::detail::parse_query_text(target.substr(q + 1), params);
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

// One walk: the network's pages with one session cookie, then the redirect.
class Walk {
public:
    Walk(const Url& network, std::string name, std::string password, double seconds)
        : network_(network),
          name_(std::move(name)),
          password_(std::move(password)),
          seconds_(seconds),
          http_(network.host, network.port) {
        Timeouts(http_);
    }

    // Answers the error, empty when the redirect got its code.
    std::string Run(const std::string& authTarget) {
        // Taken from the request itself, so they are at hand for the error answer whichever step
        // fails.
        const std::string redirect = QueryValue(authTarget, "redirect_uri");
        const std::string state = QueryValue(authTarget, "state");
        std::string error = Follow(authTarget);
        if (!error.empty()) Answer(redirect, state, error);
        return error;
    }

private:
    void Timeouts(httplib::Client& c) const {
        const auto s = static_cast<time_t>(seconds_);
        // The fraction goes into microseconds: 2.5 seconds becomes 2 and 500000. The limit applies
        // to connecting, reading and writing separately, so one request can take longer than
        // seconds_ in total.
        const auto us = static_cast<time_t>((seconds_ - static_cast<double>(s)) * 1e6);
        c.set_connection_timeout(s, us);
        c.set_read_timeout(s, us);
        c.set_write_timeout(s, us);
    }

    httplib::Headers Cookie() const {
        httplib::Headers h;
        if (!cookie_.empty()) h.emplace("Cookie", cookie_);
        return h;
    }
    void KeepCookie(const httplib::Response& r) {
        if (!r.has_header("Set-Cookie")) return;
        const std::string c = r.get_header_value("Set-Cookie");
        // Keeps the name=value part alone: "sid=abc; Path=/" becomes "sid=abc". A later cookie
        // replaces the earlier one.
        cookie_ = c.substr(0, c.find(';'));
    }

    // The log-in page (where the network sends a browser that is not signed in), its form
    // posted; then the consent page of the request, allowed. Each page is fetched and its
    // own form submitted, as a person's browser would.
    std::string Follow(const std::string& authTarget) {
        // Encoded so that the '&' signs of authTarget stay inside next instead of starting
        // parameters of their own.
        const std::string loginPage =
            "/login?next=" + httplib::detail::encode_query_param(authTarget);
        auto login = FetchForm(loginPage, "/login");
        if (!login.error.empty()) return login.error;
        login.fields.emplace("name", name_);
        login.fields.emplace("password", password_);
        auto posted = http_.Post("/login", Cookie(), login.fields);
        if (!posted) return Unanswered(posted.error());
        // Must come before the consent page is fetched, since that request is sent with the cookie
        // set here.
        KeepCookie(*posted);
        // The client does not follow redirects by default, so a 303 is seen here as the sign of
        // success. Its target is not used; the consent page is asked for by authTarget instead.
        // Another status usually means the page came back with an error line.
        if (posted->status != 303) return Refused(*posted);

        auto consent = FetchForm(authTarget, "/dialog/oauth");
        if (!consent.error.empty()) return consent.error;
        consent.fields.emplace("decision", "allow");
        auto allowed = http_.Post("/dialog/oauth", Cookie(), consent.fields);
        if (!allowed) return Unanswered(allowed.error());
        if (allowed->status != 303) return Refused(*allowed);
        // A missing Location header reads as empty, which Redirected reports as an address it
        // cannot open.
        return Redirected(allowed->get_header_value("Location"));
    }

    // The fields are of use only while error is empty.
    struct Fetched {
        httplib::Params fields;
        std::string error;
    };
    // The page's form posting to action, with its hidden fields.
    Fetched FetchForm(const std::string& page, const std::string& action) {
        Fetched out;
        auto r = http_.Get(page.c_str(), Cookie());
        if (!r) {
            out.error = Unanswered(r.error());
            return out;
        }
        KeepCookie(*r);
        if (r->status != 200) {
            out.error = Refused(*r);
            return out;
        }
        auto form = FindPostForm(r->body, action);
        if (!form) {
            out.error = "the social network's page has no form posting to " + action;
            return out;
        }
        // Params is a multimap, so hidden fields that share a name are all sent back.
        for (const auto& [k, v] : form->fields) out.fields.emplace(k, v);
        return out;
    }

    static std::string Unanswered(httplib::Error e) {
        return "the social network did not answer: " + httplib::to_string(e);
    }
    // The page's own error line, else its status.
    static std::string Refused(const httplib::Response& r) {
        const std::string why = PageErrorText(r.body);
        return why.empty() ? "the social network answered HTTP " + std::to_string(r.status) : why;
    }

    // The network's answer to the app: taken as the browser would take it.
    std::string Redirected(const std::string& location) {
        auto to = ParseHttpUrl(location);
        if (!to) return "the social network sent the browser to an address it cannot open";
        httplib::Client app(to->host, to->port);
        Timeouts(app);
        // Sent even when the address carries an error, so the listener hears of a refusal before
        // it is returned below. Any HTTP response counts as an answer; its status is not looked
        // at.
        auto r = app.Get(to->target.c_str());
        if (!r) return "the game's answer listener did not answer";
        const std::string refused = QueryValue(to->target, "error");
        if (!refused.empty()) return "the social network refused the login: " + refused;
        return {};
    }

    // Tells the game's listener the walk gave up, so its wait ends now.
    void Answer(const std::string& redirect, const std::string& state, const std::string& why) {
        auto to = ParseHttpUrl(redirect);
        // With no usable redirect address or no state nothing is sent, and the error is left to
        // LastError.
        if (!to || state.empty()) return;
        httplib::Client app(to->host, to->port);
        Timeouts(app);
        // A redirect that already has a query is extended: "/cb" goes on with "?error=", "/cb?x=1"
        // with "&error=". The result of the request is ignored, as the walk has failed already.
        const char join = to->target.find('?') == std::string::npos ? '?' : '&';
        app.Get((to->target + join + "error=login_failed&error_description=" +
                 httplib::detail::encode_query_param(why) +
                 "&state=" + httplib::detail::encode_query_param(state))
                    .c_str());
    }

    const Url network_;
    const std::string name_, password_;
    const double seconds_;
    httplib::Client http_;
    std::string cookie_;
};

}  // namespace

// Takes the first form whose action equals the given one exactly and whose method is "post" in
// lower case; nullopt when there is none.
std::optional<PageForm> FindPostForm(const std::string& html, const std::string& action) {
    for (size_t at = html.find("<form "); at != std::string::npos;
         at = html.find("<form ", at + 1)) {
        const size_t tagEnd = html.find('>', at);
        if (tagEnd == std::string::npos) return std::nullopt;
        const std::string tag = html.substr(at, tagEnd - at);
        if (Attribute(tag, "action").value_or("") != action) continue;
        if (Attribute(tag, "method").value_or("") != "post") continue;
        size_t end = html.find("</form>", tagEnd);
        // A form that is never closed runs to the end of the page.
        if (end == std::string::npos) end = html.size();
        PageForm form;
        form.action = action;
        for (const std::string& input : Tags(html, "input", tagEnd, end)) {
            // Visible inputs are left to the caller. Were they returned too, the name and password
            // that Follow adds would be sent beside the page's own values.
            if (Attribute(input, "type").value_or("") != "hidden") continue;
            // An input without a name is dropped; one without a value is sent empty.
            if (auto name = Attribute(input, "name"))
                form.fields.emplace_back(*name, Attribute(input, "value").value_or(""));
        }
        return form;
    }
    return std::nullopt;
}

std::string PageErrorText(const std::string& html) {
    // The pattern stops before '>' so that the tag may have more attributes after its class.
    const std::string open = "<p class=\"error\"";
    const size_t at = html.find(open);
    if (at == std::string::npos) return {};
    const size_t from = html.find('>', at);
    const size_t to = html.find("</p>", from);
    if (from == std::string::npos || to == std::string::npos) return {};
    return Unescape(html.substr(from + 1, to - from - 1));
}

// Held jointly by the FormLogin and its walk threads. The name, password and seconds are set
// before a thread starts and only read afterwards; m guards lastError. The walks list has no lock,
// so calls to Open must not overlap each other or the destructor.
struct FormLogin::Shared {
    std::string name, password;
    double seconds = 10;
    std::mutex m;
    std::string lastError;
    std::vector<std::thread> walks;
};

FormLogin::FormLogin(std::string name, std::string password, double requestSeconds)
    : shared_(std::make_shared<Shared>()) {
    shared_->name = std::move(name);
    shared_->password = std::move(password);
    shared_->seconds = requestSeconds;
}

FormLogin::~FormLogin() {
    // Each walk ends within its requests' time-outs.
    for (std::thread& t : shared_->walks)
        if (t.joinable()) t.join();
}

// True means that a walk has started, not that the login worked. A url that is not HTTP or does
// not lead to "/dialog/oauth?" is refused without starting a thread.
bool FormLogin::Open(const std::string& url) {
    const auto u = ParseHttpUrl(url);
    if (!u || u->target.rfind("/dialog/oauth?", 0) != 0) return false;
    // The thread gets its own copy of the parsed url, as u ends with this call. Its handle stays
    // in walks until the destructor joins it.
    shared_->walks.emplace_back([shared = shared_, network = *u] {
        Walk walk(network, shared->name, shared->password, shared->seconds);
        const std::string error = walk.Run(network.target);
        // Locked only after the walk is over, so LastError does not wait on the network. With
        // several walks, the last to finish sets the text.
        std::lock_guard lock(shared->m);
        shared->lastError = error;
    });
    return true;
}

// Empty after a successful walk, but also before the first one has finished.
std::string FormLogin::LastError() const {
    std::lock_guard lock(shared_->m);
    return shared_->lastError;
}

}  // namespace tp::sdk
