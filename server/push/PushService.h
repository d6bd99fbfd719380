// The push service of teenpatti-server: devices register with the app's push application
// id, set tags and hold one Server-Sent Events stream each (docs/push-protocol.md); the web
// host sends through it in-process (PushSender). Devices, tags and notifications live in
// push.db in the data directory. With a Redis directory the service passes what it sends
// to every node, and delivers what other nodes send to its own devices.
// Thread rule: the HTTP worker threads run the handlers; Start and Stop from one other thread;
// SendToTag and Figures from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/push/PushConfig.h"
#include "server/push/PushSender.h"

namespace tp::push {

class PushService final : public PushSender {
public:
    // The social id of the account a social access token stands for; nothing when the
    // token is unknown or expired.
    using TokenOwner = std::function<std::optional<std::string>(const std::string& token)>;

    explicit PushService(PushConfig config);
    ~PushService() override;
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;

    // Before Start: how the owner of a social id is proved. Invitations go to the devices
    // tagged with the invitee's social id, so that tag is set only with the access token of
    // the account that id is; without an owner check it is not set at all.
    void CheckSocialIdWith(TokenOwner owner);

    // Opens the store, binds the port, connects to Redis when asked to. Throws
    // std::runtime_error when the store or the port fails (Redis is retried instead).
    void Start();
    void Stop();
    int port() const;

    int SendToTag(const std::string& tagName, const std::string& tagValue,
                  const Notification& notification) override;

    // Counters for /status: devices, streamsOpen, sent, delivered, dropped, refused and,
    // with Redis, busConnected.
    std::map<std::string, double> Figures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tp::push
