/*
 * Finds the password of a headless bot's account and installs a social client that logs in with
 * it. ReadLoginPassword comes first, and its error should be checked before the password goes to
 * StartHeadlessLogin.
 */
#include "app/HeadlessLogin.h"

#include <cstdlib>
#include <fstream>

#include "app/SocialSetup.h"

namespace tp {

LoginPassword ReadLoginPassword(const AppOptions& options) {
    LoginPassword out;
    // Without --login both fields stay empty, which means a guest run and not a failure.
    if (options.login.empty()) {
        if (!options.passwordFile.empty()) out.error = "--password-file goes with --login NAME";
        return out;
    }
    if (!options.headless || !options.bot) {
        out.error =
            "--login is for headless bots (--headless --bot); at the window use the "
            "menu's Facebook button";
        return out;
    }
    // A named file is final: if it is unreadable or its first line is empty, the result is an
    // error and the environment is not tried.
    if (!options.passwordFile.empty()) {
        std::ifstream in(options.passwordFile);
        if (!in) {
            out.error = "cannot read the password file " + options.passwordFile;
            return out;
        }
        std::getline(in, out.password);
        // getline drops only the newline, so a file with Windows line ends would leave "secret\r"
        // as the password.
        if (!out.password.empty() && out.password.back() == '\r') out.password.pop_back();
        if (out.password.empty())
            out.error =
                "the password file " + options.passwordFile + " has no password on its first line";
        return out;
    }
    if (const char* env = std::getenv(kPasswordVariable); env && *env) {
        out.password = env;
        return out;
    }
    out.error = std::string("--login ") + options.login + " needs a password: --password-file " +
                "PATH or the environment variable " + kPasswordVariable;
    return out;
}

HeadlessLogin StartHeadlessLogin(const AppOptions& options, const std::string& password,
                                 const engine::Settings& settings) {
    HeadlessLogin login;
    login.browser = std::make_shared<sdk::FormLogin>(options.login, password);
    // The callback holds its own shared_ptr to the FormLogin, so the form outlives the returned
    // HeadlessLogin if the caller drops that first.
    sdk::SocialSdk::Use(MakeSocialSdk(
        settings, options.dataDir,
        [browser = login.browser](const std::string& url) { return browser->Open(url); }));
    return login;
}

}  // namespace tp
