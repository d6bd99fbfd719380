/*
 * Builds the HTML bodies of the service's pages as plain strings, one function per page, with no
 * state between calls. Each page is put together from small helpers: ErrorLine for a message, Form
 * for anything that posts, NameAndPassword for the two account pages. A value the next request
 * needs, such as "next" or the authorization request, travels in hidden fields or in a link, so
 * the page itself carries it from one step to the next. Pages that offer several actions take a
 * separate csrf value for each one.
 */
#include "server/social/Pages.h"

#include "server/social/Html.h"

namespace tp::social::pages {
namespace {

// An empty message gives no markup, so pages add this line without testing first. Friends and
// Picture pass their message here too, so whatever they are given shows in the error style and is
// announced as an alert.
std::string ErrorLine(const std::string& error) {
    return error.empty() ? std::string()
                         : "<p class=\"error\" role=\"alert\">" + Escape(error) + "</p>";
}

// Wraps ready markup in a POST form and puts the csrf field first. Only the action is escaped
// here: inside must already be finished HTML, and extra lands in the opening tag as it is, so it
// has to be fixed markup that starts with a space, like the enctype in Picture.
std::string Form(const std::string& action, const std::string& csrf, const std::string& inside,
                 const std::string& extra = {}) {
    return "<form method=\"post\" action=\"" + Escape(action) + "\"" + extra + ">" +
           Hidden("csrf", csrf) + inside + "</form>";
}

// The name is filled in again after a failed attempt, the password is not. passwordAutocomplete is
// written unescaped and must be a literal; "current-password" or "new-password" tells a password
// manager whether to fill in a stored password or offer a new one. The ids and autofocus allow one
// use per page.
std::string NameAndPassword(const std::string& name, const char* passwordAutocomplete) {
    return "<label for=\"name\">Name</label><input type=\"text\" id=\"name\" name=\"name\" "
           "maxlength=\"200\" required autofocus autocomplete=\"username\" value=\"" +
           Escape(name) +
           "\"><label for=\"password\">Password</label><input type=\"password\" "
           "id=\"password\" name=\"password\" required autocomplete=\"" +
           passwordAutocomplete + "\">";
}

}  // namespace

// The address to go to afterwards leaves this page by two ways: as a hidden field when the form is
// posted, and in the query of the sign-up link, so switching pages doesn't lose it. In the link it
// is encoded for the URL first and for the attribute second. Without the first step, a next of
// "/dialog/oauth?a=1&b=2" would lose "b=2" to a separate parameter of /signup.
std::string LogIn(const std::string& csrf, const std::string& next, const std::string& name,
                  const std::string& error) {
    return "<h1>Log in to Teen Patti</h1>" + ErrorLine(error) +
           Form("/login", csrf,
                Hidden("next", next) + NameAndPassword(name, "current-password") +
                    "<button type=\"submit\" id=\"login\">Log in</button>") +
           "<p>New here? <a id=\"signup\" href=\"/signup?next=" + Escape(UrlEncode(next)) +
           "\">Create an account</a></p>";
}

// The mirror of LogIn, with next carried the same two ways. The 200 in the text repeats the
// maxlength in NameAndPassword, so the two have to change together.
std::string SignUp(const std::string& csrf, const std::string& next, const std::string& name,
                   const std::string& error) {
    return "<h1>Create your account</h1>" + ErrorLine(error) +
           Form("/signup", csrf,
                Hidden("next", next) + NameAndPassword(name, "new-password") +
                    "<p><small>A name of up to 200 characters; a password of 8 or more."
                    "</small></p><button type=\"submit\" id=\"create\">Sign up</button>") +
           "<p>Have an account? <a href=\"/login?next=" + Escape(UrlEncode(next)) +
           "\">Log in</a></p>";
}

// Both buttons submit the same form under the name "decision", and the browser sends only the
// value of the one pressed, "allow" or "deny". The request fields therefore come back with either
// answer. The method is the constant S256 because ConsentRequest has no field for another.
std::string Consent(const std::string& csrf, const std::string& appName,
                    const std::string& userName, const ConsentRequest& r) {
    // The profile line is shown for every request; only the friend list depends on the scopes.
    std::string asks = "<li>your name and profile picture (public_profile)</li>";
    // A substring search is enough as long as no other scope name contains this one; kScopes holds
    // just "public_profile" and "user_friends".
    if (r.scopes.find("user_friends") != std::string::npos)
        asks += "<li>your friend list (user_friends)</li>";
    return "<h1>" + Escape(appName) + "</h1><p>Logged in as <b>" + Escape(userName) +
           "</b>.</p><p>" + Escape(appName) + " would like to receive:</p><ul>" + asks + "</ul>" +
           Form("/dialog/oauth", csrf,
                Hidden("client_id", r.clientId) + Hidden("redirect_uri", r.redirectUri) +
                    Hidden("scope", r.scopes) + Hidden("state", r.state) +
                    Hidden("code_challenge", r.challenge) +
                    Hidden("code_challenge_method", "S256") +
                    "<button type=\"submit\" name=\"decision\" value=\"allow\" id=\"allow\">"
                    "Continue</button> <button type=\"submit\" name=\"decision\" value=\"deny\" "
                    "class=\"plain\" id=\"deny\">Cancel</button>");
}

// Adding and removing both post a "name" field rather than an id. Each friend gets a form of its
// own, and all of those share csrfRemove, while adding and logging out use their own values.
std::string Friends(const std::string& csrfAdd, const std::string& csrfRemove,
                    const std::string& csrfLogout, const Account& me,
                    const std::vector<Account>& friends, const std::string& message) {
    std::string list;
    for (const auto& f : friends) {
        // The alt text is empty because the name follows right after the picture, and a screen
        // reader would otherwise say it twice.
        list += "<li><img src=\"/" + std::to_string(f.id) +
                "/picture?width=32&amp;height=32\" alt=\"\" width=\"32\" height=\"32\"> " +
                Escape(f.name) + " " +
                Form("/friends/remove", csrfRemove,
                     Hidden("name", f.name) +
                         "<button type=\"submit\" class=\"plain\">Remove</button>") +
                "</li>";
    }
    // Nothing was added for an empty friends vector, so the list shows a sentence instead of an
    // empty element.
    if (list.empty()) list = "<li>No friends yet.</li>";
    return "<h1>Friends of " + Escape(me.name) + "</h1>" + ErrorLine(message) +
           "<ul id=\"friends\">" + list + "</ul>" +
           Form("/friends/add", csrfAdd,
                "<label for=\"friend\">Add a friend by name</label><input type=\"text\" "
                "id=\"friend\" name=\"name\" maxlength=\"200\" required>"
                "<button type=\"submit\">Add</button>") +
           "<p><a href=\"/settings/picture\">Your picture</a></p>" +
           Form("/logout", csrfLogout, "<button type=\"submit\" class=\"plain\">Log out</button>");
}

// Shows the current picture with an upload form, and offers the way back to the drawn portrait
// only when uploaded is true. The upload needs the multipart enctype: with the default encoding a
// browser would send the file's name and not its bytes.
std::string Picture(const std::string& csrfUpload, const std::string& csrfClear, const Account& me,
                    bool uploaded, size_t maxBytes, const std::string& message) {
    // The limit is shown in whole KiB, rounded down: 262144 bytes reads as 256, and 1500 bytes as
    // 1.
    return "<h1>Picture of " + Escape(me.name) + "</h1>" + ErrorLine(message) + "<p><img src=\"/" +
           std::to_string(me.id) +
           "/picture?width=128&amp;height=128\" alt=\"\" width=\"128\" "
           "height=\"128\"></p>" +
           Form("/settings/picture", csrfUpload,
                "<label for=\"picture\">A PNG file of at most " + std::to_string(maxBytes / 1024) +
                    " KiB</label><input type=\"file\" id=\"picture\" name=\"picture\" "
                    "accept=\"image/png\" required><button type=\"submit\">Upload</button>",
                " enctype=\"multipart/form-data\"") +
           (uploaded
                ? Form("/settings/picture/clear", csrfClear,
                       "<button type=\"submit\" class=\"plain\">Use the drawn portrait</button>")
                : std::string()) +
           "<p><a href=\"/friends\">Friends</a></p>";
}

// A preview that posts the same share back in hidden fields; the link travels as "href", and the
// picture address travels without being shown. The link also becomes a clickable href, so callers
// should pass one that ShareableLink accepts, which limits it to http and https.
std::string ShareForm(const std::string& csrf, const Share& s) {
    return "<h1>Share</h1><p><b>" + Escape(s.title) + "</b></p><p>" + Escape(s.description) +
           "</p><p><a href=\"" + Escape(s.link) + "\" rel=\"noopener noreferrer\">" +
           Escape(s.link) + "</a></p>" +
           Form("/dialog/share", csrf,
                Hidden("href", s.link) + Hidden("title", s.title) +
                    Hidden("description", s.description) + Hidden("picture", s.picture) +
                    "<button type=\"submit\" id=\"post\">Post</button>");
}

std::string Shared(const Share& s) {
    return "<h1>Shared</h1><p>You shared <b>" + Escape(s.title) +
           "</b>. You can close this page.</p>";
}

// The "rate" id lets a link jump straight to the rating section with "#rate". The picture's path
// is fixed and doesn't follow appName.
std::string AppPage(const std::string& appName) {
    return "<h1>" + Escape(appName) +
           "</h1><p><img src=\"/apps/teenpatti/picture\" width=\"300\" height=\"158\" "
           "alt=\"\"></p><p>Three cards each, a pot in the middle: play Teen Patti with "
           "your friends, at public tables of every level or a private table of your own, in "
           "Regular, Joker, Muflis and Hukam.</p>"
           "<h2 id=\"rate\">Rate " +
           Escape(appName) +
           "</h2><p>Ratings and reviews are given in your device's app store; thank you for "
           "yours.</p><p><a href=\"/apps\">More games by the same maker</a></p>";
}

std::string AppsPage(const std::string& appName) {
    return "<h1>More games</h1><p>Games by the maker of " + Escape(appName) +
           ":</p><ul><li><a href=\"/apps/teenpatti\">" + Escape(appName) +
           "</a>: the three-card game, online and against the computer.</li></ul>";
}

// With an empty text only the heading remains, since ErrorLine then adds nothing.
std::string Problem(const std::string& text) {
    return "<h1>Something is wrong</h1>" + ErrorLine(text);
}

}  // namespace tp::social::pages
