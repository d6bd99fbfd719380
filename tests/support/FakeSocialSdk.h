// The social network as a scene test scripts it: the login's result and the graph's replies
// are set by the test, and every answer comes in the next frame's network phase, as the
// real client's do. Counts what was asked.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/OffFrame.h"
#include "platform/sdk/SocialSdk.h"

namespace tp::testing {

class FakeSocialSdk : public sdk::ISocialSdk {
public:
    // Scripted: whether a stored login exists at Init, the next login's result, and the
    // replies by query (a query with no reply gets a graph error).
    bool storedLogin = false;
    sdk::LoginResult nextLogin;
    std::map<std::string, sdk::GraphResult> replies;
    std::string accessToken = "token-of-the-user";  // while logged in

    int inits = 0;
    int logins = 0;
    std::vector<std::string> asked;
    std::vector<std::string> shared;

    static sdk::GraphResult Json(const std::string& text) {
        sdk::GraphResult r;
        r.ok = true;
        r.status = 200;
        r.text = text;
        return r;
    }
    static sdk::GraphResult Picture(std::vector<uint8_t> bytes) {
        sdk::GraphResult r;
        r.ok = true;
        r.status = 200;
        r.picture = std::move(bytes);
        return r;
    }
    static sdk::GraphResult Error(int status, const std::string& message) {
        sdk::GraphResult r;
        r.status = status;
        r.error = message;
        return r;
    }

    void Init(std::function<void()> done) override {
        ++inits;
        Later([this, done] {
            initialized_ = true;
            loggedIn_ = storedLogin;
            if (done) done();
        });
    }
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return loggedIn_; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const sdk::LoginResult&)> done) override {
        ++logins;
        permissions_ = permissions;
        Later([this, done] {
            if (nextLogin.kind == sdk::LoginResult::Kind::Success) loggedIn_ = true;
            done(nextLogin);
        });
    }
    void API(const std::string& query, std::function<void(const sdk::GraphResult&)> done) override {
        asked.push_back(query);
        auto it = replies.find(query);
        const sdk::GraphResult reply = it != replies.end() ? it->second : Error(404, "no such");
        Later([done, reply] { done(reply); });
    }
    void ShareLink(const std::string& contentUrl, const std::string& title,
                   const std::string& description, const std::string& pictureUrl,
                   std::function<void(bool)> done) override {
        shared.push_back(contentUrl + "|" + title + "|" + description + "|" + pictureUrl);
        Later([done] {
            if (done) done(true);
        });
    }
    void LogOut() override { loggedIn_ = false; }
    std::string AccessToken() const override { return loggedIn_ ? accessToken : std::string(); }

    const std::vector<std::string>& permissions() const { return permissions_; }

private:
    void Later(std::function<void()> fn) {
        tasks_.push_back(engine::RunOffFrameRaw([] {}, std::move(fn), true));
    }

    bool initialized_ = false;
    bool loggedIn_ = false;
    std::vector<std::string> permissions_;
    std::vector<engine::OffFrameTask> tasks_;
};

}  // namespace tp::testing
