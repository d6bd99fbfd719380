// The social-network service of teenpatti-server: browser pages (sign up, log in, consent,
// friends, picture, share), OAuth 2.0 authorization codes with PKCE for the native game on a
// loopback redirect, and graph JSON endpoints behind the bearer token it issues. Connections
// come in through an HttpGate (web::WebConfig in SocialConfig::http holds its limits).
// Thread rule: the HTTP worker threads run the handlers; Start and Stop from one other thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/social/SocialConfig.h"
#include "server/social/SocialStore.h"

namespace tp::social {

class SocialService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // store: nullptr opens the one config.store names. clock: the system clock when empty.
    explicit SocialService(SocialConfig config, std::unique_ptr<SocialStore> store = nullptr,
                           Clock clock = {});
    ~SocialService();
    SocialService(const SocialService&) = delete;
    SocialService& operator=(const SocialService&) = delete;

    // Opens the store, creates the first accounts when it has none, binds the port. Throws
    // std::runtime_error when any of that fails.
    void Start();
    void Stop();
    int port() const;
    // Counters for /status.
    std::map<std::string, double> Figures() const;

    // For the other parts of the process, while started: the account an access token stands
    // for (nothing when it is unknown or expired), and whether two accounts are friends.
    std::optional<int64_t> TokenAccount(const std::string& token);
    bool AreFriends(int64_t a, int64_t b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Creates the accounts and friendships of a first-accounts JSON text:
// {"accounts":[{"name":..,"password":..}],"friends":[["name","name"]]}. Names already taken
// are left as they are. Throws std::runtime_error on malformed text.
void CreateFirstAccounts(SocialStore& store, const std::string& json, uint64_t ops, size_t memory);
// The first accounts built into the server (server/social/default-accounts.json).
const char* DefaultAccountsJson();

}  // namespace tp::social
