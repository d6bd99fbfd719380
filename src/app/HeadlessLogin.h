// The social login of a headless bot (--login NAME): the password from --password-file or
// $TP_SOCIAL_PASSWORD (never the command line), and the run's social client whose "browser"
// is a FormLogin that fills in the network's own pages, so the bot logs in through the same
// authorization-code flow with PKCE as a person at the window.
// Thread rule: main thread.
#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/engine/Settings.h"
#include "platform/sdk/FormLogin.h"
#include "platform/sdk/GraphSdk.h"

namespace tp {

inline constexpr const char* kPasswordVariable = "TP_SOCIAL_PASSWORD";

// The password for --login: the first line of the file, else the environment's; an error
// text (and no password) when neither gives one or the options do not fit together.
struct LoginPassword {
    std::string password;
    std::string error;
};
LoginPassword ReadLoginPassword(const AppOptions& options);

struct HeadlessLogin {
    std::shared_ptr<sdk::FormLogin> browser;
};
// The social client of the run, installed as the thread's SDK (which alone holds it).
HeadlessLogin StartHeadlessLogin(const AppOptions& options, const std::string& password,
                                 const engine::Settings& settings);

}  // namespace tp
