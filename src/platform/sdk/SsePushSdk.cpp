/*
 * Keeps a push connection on a worker thread and hands its notifications to the main thread. The
 * worker loops in Run: it registers the device if none is known, sends waiting tags, then reads
 * the event stream until that breaks, backing off between attempts. Notifications are queued in
 * Shared, and Deliver empties the queue in the engine's network phase, where the handlers run.
 * SendTag and the destructor act on the worker through flags under the same mutex and by stopping
 * the open stream. StartInit must run before anything is received.
 */
#include "platform/sdk/SsePushSdk.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/sdk/PrivateFile.h"
#include "platform/sdk/SseParser.h"

namespace tp::sdk {

using nlohmann::json;

namespace {

// The remembered registration, stored as three lines in this order. Without an id or a secret it
// counts as none, which makes Run register.
struct Device {
    std::string id, secret, appId;
    bool empty() const { return id.empty() || secret.empty(); }
};

// A device id goes into a path and a secret into a header: only plain tokens are taken.
bool PlainToken(const std::string& s) {
    if (s.empty() || s.size() > 256) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

// A missing line or a token that is not plain gives an empty device, never a half-filled one.
Device ReadDevice(const std::string& path) {
    Device d;
    std::ifstream in(path);
    if (!in || !std::getline(in, d.id) || !std::getline(in, d.secret) ||
        !std::getline(in, d.appId) || !PlainToken(d.id) || !PlainToken(d.secret))
        return {};
    return d;
}

// The read bound is separate because a healthy stream may stay silent far longer than a request
// may take. Seconds are split for the client: 2.5 becomes 2 s and 500000 us.
void Timeouts(httplib::Client& client, double connectSeconds, double readSeconds) {
    auto split = [](double seconds) {
        const auto micros = static_cast<long long>(seconds * 1e6);
        return std::pair<time_t, time_t>{static_cast<time_t>(micros / 1000000),
                                         static_cast<time_t>(micros % 1000000)};
    };
    const auto [cs, cus] = split(connectSeconds);
    const auto [rs, rus] = split(readSeconds);
    client.set_connection_timeout(cs, cus);
    client.set_write_timeout(cs, cus);
    client.set_read_timeout(rs, rus);
}

// The text of a JSON value that names a string or a number; nullopt otherwise.
std::optional<std::string> TextOf(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    return std::nullopt;
}

// A notification event's data; nullopt for anything else.
std::optional<PushNotification> ParseNotification(const std::string& data) {
    // With exceptions off, broken JSON gives a discarded value, which fails the object test below.
    const json j = json::parse(data, nullptr, false);
    if (!j.is_object() || !j.contains("message") || !j["message"].is_string()) return std::nullopt;
    PushNotification n;
    n.message = j["message"].get<std::string>();
    if (j.contains("additionalData")) {
        const json& extra = j["additionalData"];
        if (!extra.is_object()) return std::nullopt;
        // Values that are neither strings nor integers are left out, and the rest of the
        // notification is kept; 42 arrives as "42".
        for (const auto& [k, v] : extra.items())
            if (auto text = TextOf(v)) n.additionalData[k] = *text;
    }
    return n;
}

}  // namespace

// What the main thread and the worker share. The mutex guards the mutable state from stop to
// counters; config is filled in before the worker starts and is then only read, so it needs no
// lock.
struct SsePushSdk::Shared {
    enum class Kind { Received, Opened };
    struct Item {
        Kind kind;
        PushNotification notification;
    };

    SsePushConfig config;
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::deque<Item> items;
    std::map<std::string, std::string> tags;
    std::string socialToken;            // the latest proof of the social id tag (a secret)
    long tagsVersion = 0;               // changes with every SendTag
    httplib::Client* stream = nullptr;  // the client of the open stream, to break it
    Counters counters;
    std::thread worker;

    void Push(Kind kind, PushNotification n) {
        std::lock_guard lock(m);
        items.push_back({kind, std::move(n)});
    }

    // Waits up to seconds, or less when stopped or woken; answers whether to go on.
    bool Sleep(double seconds) {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                    [this] { return stop; });
        return !stop;
    }

    bool Stopped() {
        std::lock_guard lock(m);
        return stop;
    }

    void Run(const std::string& appId);
    bool Register(const std::string& appId, Device& device);
    // 0: sent or nothing to send; otherwise the failing status (-1: no answer).
    int SendTags(const Device& device);
    int Stream(const Device& device, SseParser& parser, bool& opened);
};

// Fills device only from a 201 answer with a plain id and secret; on failure it stays as it was
// and Run tries again after a wait. The device is used for this run whether or not its file could
// be written.
bool SsePushSdk::Shared::Register(const std::string& appId, Device& device) {
    httplib::Client client(config.host, config.port);
    Timeouts(client, config.requestSeconds, config.requestSeconds);
    const auto r =
        client.Post("/push/v1/devices", json{{"app_id", appId}}.dump(), "application/json");
    if (r && r->status == 201) {
        const json j = json::parse(r->body, nullptr, false);
        if (j.is_object() && j.contains("device_id") && j.contains("device_secret") &&
            j["device_id"].is_string() && j["device_secret"].is_string()) {
            Device d{j["device_id"].get<std::string>(), j["device_secret"].get<std::string>(),
                     appId};
            if (PlainToken(d.id) && PlainToken(d.secret)) {
                device = d;
                if (!config.deviceFile.empty())
                    WritePrivateFile(config.deviceFile,
                                     d.id + "\n" + d.secret + "\n" + appId + "\n");
                std::lock_guard lock(m);
                ++counters.registered;
                return true;
            }
        }
    }
    if (r && r->status == 400 && !Stopped())
        std::fprintf(stderr, "teenpatti: the push service refused the application id\n");
    return false;
}

// Sends the whole tag map each time, not only the changed tag. A tagsVersion of 0 means that
// nothing is waiting.
int SsePushSdk::Shared::SendTags(const Device& device) {
    std::map<std::string, std::string> now;
    std::string token;
    long version = 0;
    {
        // Copies under the lock and sends without it, so SendTag on the main thread never waits
        // for the network.
        std::lock_guard lock(m);
        if (tagsVersion == 0) return 0;
        now = tags;
        token = socialToken;
        version = tagsVersion;
    }
    httplib::Client client(config.host, config.port);
    Timeouts(client, config.requestSeconds, config.requestSeconds);
    httplib::Headers headers{{"Authorization", "Bearer " + device.secret}};
    if (!token.empty()) headers.emplace("X-Social-Token", token);
    const auto r = client.Put(("/push/v1/devices/" + device.id + "/tags").c_str(), headers,
                              json{{"tags", now}}.dump(), "application/json");
    if (!r) return -1;
    if (r->status == 400 || r->status == 403) {
        // Tags the service will never take (malformed, or a social id the token does not
        // prove) must not keep the stream closed: dropped.
        std::fprintf(stderr, "teenpatti: the push service refused this device's tags (%d)\n",
                     r->status);
        std::lock_guard lock(m);
        // Cleared only if no tag was set during the request: if version 3 was sent and SendTag
        // made it 4, the 4 stays and Run sends again.
        if (tagsVersion == version) tagsVersion = 0;
        return 0;
    }
    if (r->status != 204 && r->status != 200) return r->status;
    std::lock_guard lock(m);
    ++counters.tagsSent;
    if (tagsVersion == version) tagsVersion = 0;  // a tag set meanwhile goes next
    return 0;
}

// Holds the stream open until it breaks or gives way. Answers 0 after a 200 however the stream
// ended, or when it was not opened because of a stop or a waiting tag; -1 when no answer came;
// otherwise the refusing status. opened tells the caller whether a 200 was seen.
int SsePushSdk::Shared::Stream(const Device& device, SseParser& parser, bool& opened) {
    httplib::Client client(config.host, config.port);
    Timeouts(client, config.requestSeconds, config.streamSilenceSeconds);
    httplib::Headers headers{{"Authorization", "Bearer " + device.secret},
                             {"Accept", "text/event-stream"}};
    // The parser outlives single streams, so a new one asks to resume after the last event seen.
    if (!parser.lastEventId().empty()) headers.emplace("Last-Event-ID", parser.lastEventId());
    {
        std::lock_guard lock(m);
        // The test and the setting of stream share one lock: a stop or a tag is either seen here
        // or its caller finds the client to break off.
        if (stop || tagsVersion != 0) return 0;
        stream = &client;
    }
    int status = 0;
    const auto r = client.Get(("/push/v1/devices/" + device.id + "/stream").c_str(), headers,
                              [&](const httplib::Response& res) {
                                  status = res.status;
                                  // Ends the request without reading the body. The result then
                                  // reports an error, which is why the status is kept apart and
                                  // decides the answer below.
                                  if (res.status != 200) return false;
                                  opened = true;
                                  std::lock_guard lock(m);
                                  ++counters.streams;
                                  return true;
                              },
                              [&](const char* data, size_t length) {
                                  parser.Feed({data, length}, [&](const SseEvent& e) {
                                      std::optional<PushNotification> n;
                                      if (e.type == "notification") n = ParseNotification(e.data);
                                      std::lock_guard lock(m);
                                      // Counts events of other types as well as notifications
                                      // whose data does not parse.
                                      if (!n) {
                                          ++counters.ignored;
                                          return;
                                      }
                                      ++counters.events;
                                      items.push_back({Kind::Received, std::move(*n)});
                                  });
                                  std::lock_guard lock(m);
                                  // A second way out, checked after each piece of data: false ends
                                  // the stream for a stop or a new tag.
                                  return !stop && tagsVersion == 0;
                              });
    {
        // Must happen before client goes out of scope, or SendTag and the destructor could call
        // stop on a destroyed client.
        std::lock_guard lock(m);
        stream = nullptr;
    }
    if (status == 0 && !r) return -1;
    return status == 200 ? 0 : status;
}

// The worker's loop, left only by a stop. The order matters: tags and stream both need the
// device's id and secret, and Stream does not open while tags wait.
void SsePushSdk::Shared::Run(const std::string& appId) {
    Device device;
    if (!config.deviceFile.empty()) {
        device = ReadDevice(config.deviceFile);
        if (device.appId != appId) device = {};  // registered for another app: again
    }
    SseParser parser(config.maxEventBytes);
    double backoff = config.minBackoff;
    // The file goes too, otherwise the next start would read the refused device again.
    auto forget = [&] {
        device = {};
        if (!config.deviceFile.empty()) ::unlink(config.deviceFile.c_str());
    };
    // Sleeps, then doubles the next delay up to maxBackoff: starting from 1 s, failures in a row
    // wait 1, 2, 4 s and so on. False means stopped.
    auto wait = [&] {
        const bool on = Sleep(backoff);
        backoff = std::min(config.maxBackoff, backoff * 2);
        return on;
    };
    while (!Stopped()) {
        if (device.empty() && !Register(appId, device)) {
            if (!wait()) return;
            continue;
        }
        if (const int failed = SendTags(device); failed != 0) {
            // A device the service no longer knows is registered again.
            if (failed == 401 || failed == 403 || failed == 404) forget();
            if (!wait()) return;
            continue;
        }
        bool opened = false;
        const int failed = Stream(device, parser, opened);
        if (failed == 401 || failed == 403 || failed == 404) forget();
        // A stream that opened ends the run of failures. The service's retry then sets the delay
        // within the configured bounds: 3000 gives 3 s if the bounds allow it.
        if (opened) {
            backoff = config.minBackoff;
            if (auto retry = parser.retryMillis())
                backoff = std::clamp(*retry / 1000.0, config.minBackoff, config.maxBackoff);
        }
        bool tagsWaiting = false;
        {
            std::lock_guard lock(m);
            tagsWaiting = tagsVersion != 0;
        }
        // Goes round without the backoff, so the new tag is sent at once. If the stream was
        // refused or unreachable, the wait still applies.
        if (tagsWaiting && (failed == 0 || opened)) continue;  // broken off to send a tag
        if (!wait()) return;
    }
}

SsePushSdk::SsePushSdk(SsePushConfig config)
    : config_(std::move(config)), shared_(std::make_shared<Shared>()) {
    shared_->config = config_;
}

// Stops the worker before anything it uses is released. The flag comes first, then the open stream
// is broken and a sleeping worker woken, and join waits for a request still running to end.
SsePushSdk::~SsePushSdk() {
    {
        std::lock_guard lock(shared_->m);
        shared_->stop = true;
        if (shared_->stream) shared_->stream->stop();
    }
    shared_->cv.notify_all();
    if (shared_->worker.joinable()) shared_->worker.join();
    auto* engine = engine::Engine::Current();
    // The hook captures this, so it must not outlive the object. It is removed only while the
    // engine it was added to is still the current one.
    if (hook_ >= 0 && engine == engine_) engine->RemovePhaseHook(hook_);
}

SsePushSdk::Counters SsePushSdk::counters() const {
    std::lock_guard lock(shared_->m);
    return shared_->counters;
}

void SsePushSdk::StartInit(const std::string& appId, PushHandler received, PushHandler opened) {
    // Handlers are replaced on every call, while the hook and the worker are set up once.
    received_ = std::move(received);
    opened_ = std::move(opened);
    if (started_) return;
    started_ = true;
    // Needs a current engine: without one no hook is added, and nothing calls Deliver.
    if (auto* engine = engine::Engine::Current()) {
        engine_ = engine;
        hook_ = engine->AddPhaseHook(engine::FramePhase::Network, [this] { Deliver(); });
    }
    // A raw pointer is enough, because the destructor joins the worker before it lets go of
    // shared_.
    shared_->worker = std::thread([shared = shared_.get(), appId] { shared->Run(appId); });
}

void SsePushSdk::SendTag(const std::string& key, const std::string& value,
                         const std::string& socialToken) {
    std::lock_guard lock(shared_->m);
    shared_->tags[key] = value;
    // An empty token keeps the earlier one: the whole map is sent again with each change, so a
    // social id tag in it still needs its proof.
    if (!socialToken.empty()) shared_->socialToken = socialToken;
    ++shared_->tagsVersion;
    // The stream gives way so the worker sends the tag now and opens it again.
    if (shared_->stream) shared_->stream->stop();
    shared_->cv.notify_all();
}

// Runs once per frame in the network phase and hands out what was queued, in order of arrival.
void SsePushSdk::Deliver() {
    std::deque<Shared::Item> items;
    {
        std::lock_guard lock(shared_->m);
        // Swapped out so the handlers run without the lock: one that calls SendTag would otherwise
        // lock the same mutex twice. Items queued meanwhile wait for the next call.
        items.swap(shared_->items);
    }
    for (Shared::Item& item : items) {
        if (item.kind == Shared::Kind::Opened) {
            if (config_.raise) config_.raise();
            if (opened_) opened_(item.notification);
            continue;
        }
        // Without an inFront function the game counts as in front, so the desktop display then
        // depends on inFocusDisplay_ alone.
        const bool inFront = !config_.inFront || config_.inFront();
        if (config_.notifier && (!inFront || inFocusDisplay_)) {
            // The notification may be clicked after this SDK is gone; the weak pointer then fails
            // to lock and the click is dropped. Otherwise the click is queued, so opened_ runs
            // from a later Deliver and not inside the notifier's call.
            std::weak_ptr<Shared> weak = shared_;
            config_.notifier->Show(config_.notificationTitle, item.notification.message,
                                   [weak, n = item.notification] {
                                       if (auto s = weak.lock()) s->Push(Shared::Kind::Opened, n);
                                   });
        }
        // Runs whether or not the desktop showed the notification.
        if (received_) received_(item.notification);
    }
}

}  // namespace tp::sdk
