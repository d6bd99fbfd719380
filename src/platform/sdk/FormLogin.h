// A browser with no person at it, for headless bots: given the network's authorization URL
// (what GraphSdk would open in the system browser), it fetches the network's own log-in page,
// submits its form with a name and password (the form's CSRF token and hidden fields as the
// page gave them, the session cookie kept), allows the consent page, and takes the answer to
// the loopback redirect, so the SDK's listener gets its code as from a real browser. A login
// the network refuses sends the redirect an error with the page's reason, so the SDK's wait
// ends at once. The work runs on a thread of its own; the password is never logged.
// Thread rule: Open and the destructor on the main thread; the walk on its own thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tp::sdk {

// A form of a page: where it posts and its prefilled fields (hidden inputs, and the
// value of the submit button named `button` when asked).
struct PageForm {
    std::string action;
    std::vector<std::pair<std::string, std::string>> fields;
};

// The first form on the page that posts to action, its attribute values unescaped; nullopt
// when the page has none.
std::optional<PageForm> FindPostForm(const std::string& html, const std::string& action);
// The text of the page's error line (class "error"), unescaped; empty when it has none.
std::string PageErrorText(const std::string& html);

class FormLogin {
public:
    FormLogin(std::string name, std::string password, double requestSeconds = 10);
    ~FormLogin();
    FormLogin(const FormLogin&) = delete;
    FormLogin& operator=(const FormLogin&) = delete;

    // Starts the walk for an authorization URL ("http://host:port/dialog/oauth?...") and
    // answers true; any other URL (a share dialog) is not opened and answers false.
    bool Open(const std::string& url);
    // Why the last walk failed; empty when it reached the redirect with a code.
    std::string LastError() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace tp::sdk
