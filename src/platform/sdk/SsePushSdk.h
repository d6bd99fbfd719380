// The push service's real client. A worker thread registers the device once (its id and
// secret kept in the data directory, mode 0600), sends the tags, and holds the device's
// Server-Sent Events stream open: on a drop it opens it again with Last-Event-ID, after a
// wait that doubles from minBackoff up to maxBackoff (or the stream's "retry:"), so a
// service that is down never costs a frame. What arrives is queued and handed to the
// handlers in the network phase. Garbage on the stream and events over the size cap are
// skipped. While the game is behind other windows a notification is also shown on the
// desktop; picking it raises the window and runs the opened handler. Secrets are never
// logged.
// Thread rule: main thread; the worker touches only the shared queue and its own client.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/DesktopNotifier.h"
#include "platform/sdk/PushSdk.h"

namespace tp::sdk {

struct SsePushConfig {
    std::string host = "127.0.0.1";
    int port = 8091;
    std::string deviceFile;  // empty: the device is registered again each run
    double requestSeconds = 5;
    // A stream silent this long (not even a keep-alive) counts as dropped.
    double streamSilenceSeconds = 45;
    double minBackoff = 1, maxBackoff = 30;
    size_t maxEventBytes = 16 * 1024;
    // Whether the game's window is in front (main thread); without one it always is.
    std::function<bool()> inFront;
    // Brings the game's window to the front (main thread).
    std::function<void()> raise;
    std::shared_ptr<IDesktopNotifier> notifier;
    std::string notificationTitle = "Teen Patti";
};

class SsePushSdk : public IPushSdk {
public:
    explicit SsePushSdk(SsePushConfig config);
    ~SsePushSdk() override;

    void StartInit(const std::string& appId, PushHandler received, PushHandler opened) override;
    void SetInFocusDisplaying(bool system) override { inFocusDisplay_ = system; }
    void SendTag(const std::string& key, const std::string& value,
                 const std::string& socialToken) override;

    // What the worker has done, for tests and logs (any thread).
    struct Counters {
        long registered = 0;  // devices registered with the service
        long streams = 0;     // streams opened (answered 200)
        long events = 0;      // notifications queued
        long ignored = 0;     // events that were not notifications
        long tagsSent = 0;    // tag sets the service took
    };
    Counters counters() const;

    struct Shared;

private:
    void Deliver();

    SsePushConfig config_;
    std::shared_ptr<Shared> shared_;
    PushHandler received_, opened_;
    bool inFocusDisplay_ = true;
    bool started_ = false;
    int hook_ = -1;
    void* engine_ = nullptr;
};

}  // namespace tp::sdk
