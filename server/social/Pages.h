// The bodies of the service's pages. Every text that comes from a person or a request goes
// through Escape here; callers pass plain text.
#pragma once

#include <string>
#include <vector>

#include "server/social/SocialStore.h"

namespace tp::social::pages {

std::string LogIn(const std::string& csrf, const std::string& next, const std::string& name,
                  const std::string& error);
std::string SignUp(const std::string& csrf, const std::string& next, const std::string& name,
                   const std::string& error);
// The consent form repeats the authorization request in hidden fields.
struct ConsentRequest {
    std::string clientId, redirectUri, scopes, state, challenge;
};
std::string Consent(const std::string& csrf, const std::string& appName,
                    const std::string& userName, const ConsentRequest& request);
std::string Friends(const std::string& csrfAdd, const std::string& csrfRemove,
                    const std::string& csrfLogout, const Account& me,
                    const std::vector<Account>& friends, const std::string& message);
std::string Picture(const std::string& csrfUpload, const std::string& csrfClear, const Account& me,
                    bool uploaded, size_t maxBytes, const std::string& message);
std::string ShareForm(const std::string& csrf, const Share& share);
std::string Shared(const Share& share);
std::string Problem(const std::string& text);
// The app's own page (what a share links to, and where it is rated) and its maker's page.
std::string AppPage(const std::string& appName);
std::string AppsPage(const std::string& appName);

}  // namespace tp::social::pages
