// The social network's real client: the OAuth 2.0 authorization-code flow with PKCE for a
// native app (the system browser opened at the network's login page through the platform's
// hook, the answer taken by a listener on 127.0.0.1 for that one reply, the code exchanged
// for a token), the token remembered in the data directory, graph GETs with the bearer
// token. Everything that waits runs off the frame (engine::RunOffFrame). No token, code or
// verifier is ever logged.
// Thread rule: main thread; the work off the frame touches only what it was handed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/OffFrame.h"
#include "platform/sdk/SocialSdk.h"

namespace tp::sdk {

struct GraphSdkConfig {
    std::string host = "127.0.0.1";  // the network's pages and graph
    int port = 8090;
    std::string clientId = "teenpatti";
    std::string tokenFile;      // empty: the login is not remembered
    double loginSeconds = 300;  // how long the browser has to answer
    double requestSeconds = 10;
    // Opens a URL in the system browser; answers whether it could. Without one no login
    // or share can start.
    std::function<bool(const std::string& url)> openBrowser;
};

class GraphSdk : public ISocialSdk {
public:
    explicit GraphSdk(GraphSdkConfig config);
    ~GraphSdk() override;

    void Init(std::function<void()> done) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return !token_.empty(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> done) override;
    void API(const std::string& query, std::function<void(const GraphResult&)> done) override;
    void ShareLink(const std::string& contentUrl, const std::string& title,
                   const std::string& description, const std::string& pictureUrl,
                   std::function<void(bool)> done) override;
    void LogOut() override;
    std::string AccessToken() const override { return token_; }

    // The network's address as a URL: "http://host:port".
    std::string BaseUrl() const;

    struct LoginOutcome;

private:
    void Later(std::function<void()> fn);
    void Forget();

    GraphSdkConfig config_;
    bool initialized_ = false;
    std::string token_;
    int64_t expiresAt_ = 0;
    // The login under way, if any: a new login or the end of the SDK stops its wait.
    std::shared_ptr<std::atomic<bool>> loginStop_;
    engine::OffFrameTask login_;
    std::vector<engine::OffFrameTask> tasks_;
};

}  // namespace tp::sdk
