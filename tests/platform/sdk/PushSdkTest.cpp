// The game's push client: the stream reader on its own, then the real client against a
// stand-in push service on a loopback port (registration kept in a private file, tags with
// the device's secret, notifications in the network phase, resumption with Last-Event-ID,
// garbage and oversized events skipped, a service that is down at first, a device the
// service forgot, and the desktop display while the game is behind other windows).
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/TestHost.h"
#include "platform/sdk/DesktopNotifier.h"
#include "platform/sdk/SseParser.h"
#include "platform/sdk/SsePushSdk.h"
#include "support/TestPorts.h"

namespace tp::sdk {
namespace {

using nlohmann::json;

// Cuts the stream into pieces of pieceSize bytes, which must not be zero or the loop never ends,
// and gathers what the parser reports. A caller that also wants retryMillis, dropped or
// lastEventId passes its own parser in out; cap then has no effect, since that parser was built
// with its own limit.
std::vector<SseEvent> ParseAll(const std::string& stream, size_t pieceSize, size_t cap = 256,
                               SseParser* out = nullptr) {
    SseParser local(cap);
    SseParser& p = out ? *out : local;
    std::vector<SseEvent> events;
    for (size_t at = 0; at < stream.size(); at += pieceSize)
        p.Feed(std::string_view(stream).substr(at, pieceSize),
               [&](const SseEvent& e) { events.push_back(e); });
    return events;
}

TEST(SseParser, ReadsEventsSplitAnywhereWithAnyLineEnd) {
    // The first block holds just a comment and a retry, so it must give no event, yet its retry
    // value has to stick. The second carries the id and type, the third neither.
    const std::string lf =
        ": keep-alive\nretry: 2500\n\nid: 7\nevent: notification\ndata: {\"a\":1}\n\n"
        "data: one\ndata: two\n\n";
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const std::string* stream : std::vector<const std::string*>{&lf, &crlf, &cr}) {
        // Pieces of one byte part every CR from its LF. A parser that took the pair as two line
        // ends would see a blank line after each field and send "one" and "two" as separate
        // events.
        for (size_t piece : {size_t{1}, size_t{3}, stream->size()}) {
            SCOPED_TRACE(piece);
            SseParser p(256);
            const auto events = ParseAll(*stream, piece, 256, &p);
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].id, "7");
            EXPECT_EQ(events[0].type, "notification");
            EXPECT_EQ(events[0].data, "{\"a\":1}");
            // The type falls back to the default for each event, unlike the id.
            EXPECT_EQ(events[1].type, "message");
            EXPECT_EQ(events[1].data, "one\ntwo");
            EXPECT_EQ(events[1].id, "7");  // carried forward
            EXPECT_EQ(p.retryMillis(), 2500);
        }
    }
}

TEST(SseParser, DropsOversizedEventsWholeAndGoesOn) {
    // 300 bytes are more than the parser's limit of 256, so this value is too long even on a line
    // of its own.
    const std::string big(300, 'x');
    struct Case {
        const char* what;
        std::string stream;
    } cases[] = {
        {"one long line", "id: 1\nevent: notification\ndata: " + big + "\n\ndata: ok\n\n"},
        {"many short lines", "id: 1\n" +
                                 [&] {
                                     std::string s;
                                     // Forty lines of ten characters make 400 bytes of data,
                                     // though no line comes near 256. The limit therefore has to
                                     // count the whole event and not one line at a time.
                                     for (int i = 0; i < 40; ++i) s += "data: 0123456789\n";
                                     return s;
                                 }() +
                                 "\ndata: ok\n\n"},
        {"no end of line for long", "data: " + big + big + "\n\ndata: ok\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SseParser p(256);
        // With pieces of seven bytes the limit is passed in the middle of a line, long before its
        // end is seen. The parser must keep skipping until the blank line and then take "ok" as
        // usual.
        const auto events = ParseAll(c.stream, 7, 256, &p);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].data, "ok");
        // Counted once for the event, however many lines or pieces it came in.
        EXPECT_EQ(p.dropped(), 1);
    }
    // The dropped event's id still counts, so a resumed stream does not send it again.
    SseParser p(256);
    // The stream is 344 bytes, so one Feed call sees both the dropped event and the good one. The
    // good one has no id of its own, which leaves the dropped event's id standing.
    ParseAll(cases[0].stream, 1000, 256, &p);
    EXPECT_EQ(p.lastEventId(), "1");
}

TEST(SseParser, IgnoresWhatIsNotAnEvent) {
    // The first block has a type but no data, and the second has a retry that is no number, a
    // comment, a line without a colon and control bytes. Neither amounts to an event.
    const auto events =
        ParseAll("event: notification\n\nretry: soon\n: comment\nnonsense\n\x01\x02\n\n", 5);
    EXPECT_TRUE(events.empty());
    SseParser p(64);
    // A sign or a trailing letter spoils the whole value. Reading "12x" as 12 would make the check
    // below fail.
    ParseAll("retry: -5\nretry: 12x\n\n", 4, 64, &p);
    EXPECT_FALSE(p.retryMillis());
}

// A stand-in push service: devices, tags and one stream per device, written by the test.
class StandInPushService {
public:
    // Sets up the three routes, binds the port, then starts the thread. The handlers run on the
    // server's threads, so each takes m_ before it touches the shared state.
    explicit StandInPushService(int port) : port_(port) {
        server_.Post("/push/v1/devices", [this](const httplib::Request& req,
                                                httplib::Response& res) {
            // Parsing with exceptions off turns a malformed body into a discarded value, which is
            // no object and so gets the 400 below.
            const json j = json::parse(req.body, nullptr, false);
            std::lock_guard lock(m_);
            if (!j.is_object() || !j.contains("app_id")) {
                res.status = 400;
                return;
            }
            appIds.push_back(j["app_id"].get<std::string>());
            // Devices are numbered from one in order of registration: the first is dev1 with
            // secret1, the second dev2 with secret2. Tests name devices by this rule.
            const std::string n = std::to_string(++registrations);
            secrets["dev" + n] = "secret" + n;
            res.status = 201;
            res.set_content(json{{"device_id", "dev" + n}, {"device_secret", "secret" + n}}.dump(),
                            "application/json");
            cv_.notify_all();
        });
        server_.Put(R"(/push/v1/devices/([^/]+)/tags)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(m_);
                        if (!Authorized(req, res)) return;
                        // Counted before the tags are judged, so a refused request counts too and
                        // a client that kept repeating one would show.
                        ++tagRequests;
                        const json j = json::parse(req.body, nullptr, false);
                        const std::string proof = req.get_header_value("X-Social-Token");
                        for (const auto& [k, v] : j["tags"].items()) {
                            // The value "refused" is the agreed way for a test to provoke a 400.
                            if (v == "refused") {
                                res.status = 400;
                                return;
                            }
                            // The social id is taken with its owner's token only.
                            if (k == "fbid" && proof != "token-of-" + v.get<std::string>()) {
                                res.status = 403;
                                return;
                            }
                        }
                        // Stored in a second pass, after every tag has been accepted, so a refused
                        // request leaves nothing behind.
                        for (const auto& [k, v] : j["tags"].items())
                            tags[req.matches[1]][k] = v.get<std::string>();
                        res.status = 204;
                        cv_.notify_all();
                    });
        server_.Get(R"(/push/v1/devices/([^/]+)/stream)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        int mine = 0;
                        {
                            std::lock_guard lock(m_);
                            if (!Authorized(req, res)) return;
                            lastEventIds.push_back(req.get_header_value("Last-Event-ID"));
                            // Counts streams opened since the start, not those open now. The
                            // number also marks this stream, so that it can tell when a newer one
                            // has taken its place.
                            mine = ++streams;
                            // A drop asked for earlier was meant for the stream before, so it must
                            // not end this one.
                            drop_ = false;
                            cv_.notify_all();
                        }
                        // Only the newest stream is written to: one the client left goes.
                        res.set_chunked_content_provider(
                            "text/event-stream", [this, mine](size_t, httplib::DataSink& sink) {
                                // The server calls this again as long as it returns true. The wait
                                // is cut at 50 ms so that a stream nobody writes to still looks
                                // regularly at whether it has been replaced.
                                std::unique_lock lock(m_);
                                cv_.wait_for(lock, std::chrono::milliseconds(50), [this] {
                                    return !outgoing_.empty() || drop_ || stopping_;
                                });
                                // Returning false ends the connection. This is checked before the
                                // queue is touched, so a replaced stream cannot take text meant
                                // for the newest, and whatever is still queued waits for the next
                                // stream.
                                if (drop_ || stopping_ || mine != streams) {
                                    drop_ = false;
                                    return false;
                                }
                                while (!outgoing_.empty()) {
                                    const std::string s = std::move(outgoing_.front());
                                    outgoing_.pop_front();
                                    if (!sink.write(s.data(), s.size())) return false;
                                }
                                return true;
                            });
                    });
        // Bound before the client may look for it.
        if (!server_.bind_to_port("127.0.0.1", port_)) throw std::runtime_error("port taken");
        // The port is bound by now, so a port already taken has thrown in the test's own thread.
        // Just the accept loop runs here.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The flag goes up first and wakes the waiting streams, so they end at once when the server
    // stops. The thread must be joined before its members go, as destroying a running one ends the
    // program.
    ~StandInPushService() {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }

    // Sends the text as it stands, so the caller supplies the field names and the closing blank
    // line. Text written while no stream is open is kept for the next.
    void Write(std::string text) {
        std::lock_guard lock(m_);
        outgoing_.push_back(std::move(text));
        cv_.notify_all();
    }
    void DropStream() {
        std::lock_guard lock(m_);
        drop_ = true;
        cv_.notify_all();
    }
    // Takes away the secret, so the device's next request gets a 404. A stream already open goes
    // on, because the secret is checked at its opening; call DropStream as well to make the client
    // come back.
    void Forget(const std::string& device) {
        std::lock_guard lock(m_);
        secrets.erase(device);
    }
    // Runs f with the lock held and hands back its result. f must not call Read, Write, DropStream
    // or Forget, since the mutex cannot be taken twice by one thread.
    template <class F>
    auto Read(F f) {
        std::lock_guard lock(m_);
        return f();
    }

    // The public fields from here on are changed by the server's threads while it runs, so tests
    // look at them through Read.
    int registrations = 0;
    int streams = 0;
    int tagRequests = 0;
    std::vector<std::string> appIds;
    // One entry for each stream opened, in order.
    std::vector<std::string> lastEventIds;
    // Device id to secret. An id missing here is a device the service does not know.
    std::map<std::string, std::string> secrets;
    std::map<std::string, std::map<std::string, std::string>> tags;

private:
    // The caller must hold m_. On a refusal the status is already set, so the handler has just to
    // return. An unknown device gets 404 and a wrong secret 401, which lets the client tell a lost
    // registration from a bad one.
    bool Authorized(const httplib::Request& req, httplib::Response& res) {
        const auto it = secrets.find(req.matches[1]);
        if (it == secrets.end()) {
            res.status = 404;
            return false;
        }
        if (req.get_header_value("Authorization") != "Bearer " + it->second) {
            res.status = 401;
            return false;
        }
        return true;
    }

    const int port_;
    httplib::Server server_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> outgoing_;
    // drop_ is spent on one stream and falls back to false; stopping_ stays set once raised.
    bool drop_ = false, stopping_ = false;
};

// One whole event as the service would send it. Dumping the JSON turns a line break inside the
// message into an escape, so the data stays on a single line and the event is not cut short.
std::string Notification(int id, const std::string& message, const std::string& value,
                         const std::string& key = "1") {
    return "id: " + std::to_string(id) + "\nevent: notification\ndata: " +
           json{{"message", message}, {"additionalData", {{"key", key}, {"value", value}}}}.dump() +
           "\n\n";
}

class RecordingNotifier : public IDesktopNotifier {
public:
    void Show(const std::string& title, const std::string& body,
              std::function<void()> chosen) override {
        std::lock_guard lock(m);
        shown.push_back(title + ": " + body);
        // Replaced by every show, so a test that calls it picks the latest notification.
        this->chosen = std::move(chosen);
    }
    std::mutex m;
    std::vector<std::string> shown;
    std::function<void()> chosen;
};

TEST(DesktopNotifier, NoSessionBusMeansNoNotifierAndAShowNobodyAnswersPassesQuietly) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before the environment is changed, because a later setenv or unsetenv may invalidate
    // the pointer getenv gave.
    const std::string kept = bus ? bus : "";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = runtime ? runtime : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", ::testing::TempDir().c_str(), 1);
    // Both variables had to go: a D-Bus client without an address may still look for the bus
    // socket in the runtime directory.
    EXPECT_EQ(MakeDesktopNotifier("Teen Patti"), nullptr);
    // Put back before the skip below can leave the test, as the environment is shared with the
    // tests that run after it in this process.
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    if (kept.empty()) GTEST_SKIP() << "no session bus here (run under dbus-run-session)";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    // A bus with no notification server on it (dbus-run-session): the show, queued before the
    // notifier's end, fails on its thread and the notifier goes down cleanly.
    auto notifier = MakeDesktopNotifier("Teen Patti");
    ASSERT_NE(notifier, nullptr);
    // Nothing is checked after this. The test passes when the reset returns without a crash or a
    // hang.
    notifier->Show("Teen Patti", "Asha Invite you.\nTab to Join ", [] {});
    notifier.reset();
}

constexpr const char* kAppId = "0f8fad5b-d9cb-469f-a165-70867728950e";

class PushClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test programs running side by side out of each
        // other's device files.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("tp_push_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Picked before any service exists, so a test can start the client first and bring the
        // service up on the same port later.
        port_ = test::FreePort();
    }
    void TearDown() override {
        // The client goes before its directory is removed, and while the lists its handlers write
        // to are still there.
        sdk_.reset();
        std::filesystem::remove_all(dir_);
    }

    SsePushConfig Config() {
        SsePushConfig c;
        c.port = port_;
        c.deviceFile = (dir_ / "push-device").string();
        // Waits of 0.05 to 0.2 seconds between tries leave room for many tries within the ten
        // seconds Until allows.
        c.minBackoff = 0.05;
        c.maxBackoff = 0.2;
        c.maxEventBytes = 1024;
        return c;
    }
    SsePushSdk& Start(SsePushConfig c) {
        // The new client is built before the assignment destroys an old one. A test that restarts
        // the client therefore resets sdk_ first, so that two never live at once.
        sdk_ = std::make_unique<SsePushSdk>(std::move(c));
        sdk_->StartInit(
            kAppId, [this](const PushNotification& n) { received_.push_back(n); },
            [this](const PushNotification& n) { opened_.push_back(n); });
        return *sdk_;
    }
    // Steps frames until pred holds, within a wall-clock deadline.
    bool Until(const std::function<bool()>& pred, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            // Each round gives the game one frame and then sleeps 5 ms, which lets the client's
            // and the service's threads get on. The condition is looked at after the frame, so
            // handlers run in it are already counted.
            host_.Step(0.02);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Waits for the n-th stream since the service started. A count of 2 therefore means that the
    // client has come back once.
    bool StreamsOpened(StandInPushService& s, int n) {
        return Until([&] { return s.Read([&] { return s.streams >= n; }); });
    }

    engine::TestHost host_;
    std::filesystem::path dir_;
    int port_ = 0;
    std::unique_ptr<SsePushSdk> sdk_;
    std::vector<PushNotification> received_, opened_;
};

TEST_F(PushClient, RegistersOnceAndKeepsTheDeviceToItsOwner) {
    StandInPushService service(port_);
    Start(Config());
    ASSERT_TRUE(StreamsOpened(service, 1));
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "push-device").c_str(), &st), 0);
    // Read and write for the owner alone. The file must carry the secret too, as the second run
    // below gets its stream without registering again.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    sdk_.reset();
    // The next run streams as the same device.
    Start(Config());
    ASSERT_TRUE(StreamsOpened(service, 2));
    service.Read([&] {
        EXPECT_EQ(service.registrations, 1);
        EXPECT_EQ(service.appIds, std::vector<std::string>{kAppId});
        return 0;
    });
}

TEST_F(PushClient, TagsReachTheServiceWithTheDeviceSecret) {
    StandInPushService service(port_);
    SsePushSdk& sdk = Start(Config());
    ASSERT_TRUE(StreamsOpened(service, 1));
    // The service takes a fbid just with the matching token, so the tag arriving shows that both
    // the device's secret and this token were sent.
    sdk.SendTag("fbid", "1001", "token-of-1001");
    ASSERT_TRUE(Until(
        [&] { return service.Read([&] { return service.tags["dev1"]["fbid"] == "1001"; }); }));
    // The stream gave way for the tag and is open again, resuming where it was.
    ASSERT_TRUE(StreamsOpened(service, 2));
    service.Write(Notification(1, "hello", "v"));
    ASSERT_TRUE(Until([&] { return received_.size() == 1; }));
}

TEST_F(PushClient, ATagTheServiceRefusesIsDroppedWithOneLineAndTheStreamGoesOn) {
    const struct {
        const char* what;
        std::string value, token, line;
    } cases[] = {
        {"malformed", "refused", "", "refused this device's tags (400)"},
        {"a social id the token does not prove", "1002", "token-of-1001",
         "refused this device's tags (403)"},
        {"a social id without a token", "1002", "", "refused this device's tags (403)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a new service that knows no device, while the device file stays from the
        // case before. In the later cases the client is first answered 404 and registers again
        // before its stream counts.
        StandInPushService service(port_);
        SsePushSdk& sdk = Start(Config());
        ASSERT_TRUE(StreamsOpened(service, 1));
        ::testing::internal::CaptureStderr();
        // Capturing began once the first stream was open, so lines printed while connecting are
        // not part of the single line expected below.
        sdk.SendTag("fbid", c.value, c.token);
        // The stream opens again after the refusal and the notification is the marker that
        // the worker went on past it.
        ASSERT_TRUE(StreamsOpened(service, 2));
        service.Write(Notification(1, "still here", "v"));
        ASSERT_TRUE(Until([&] { return received_.size() == 1; }));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The token must not turn up in the log. Cases without one are left out, because an empty
        // text is found in any string.
        EXPECT_TRUE(c.token.empty() || said.find(c.token) == std::string::npos) << said;
        // Refused once, not sent again and again.
        EXPECT_EQ(service.Read([&] { return service.tagRequests; }), 1);
        EXPECT_EQ(sdk.counters().tagsSent, 0);
        // After a refusal a good tag must still get through, so the worker has not given up on
        // tags.
        sdk.SendTag("fbid", "1001", "token-of-1001");
        ASSERT_TRUE(Until([&] { return sdk.counters().tagsSent == 1; }));
        sdk_.reset();
        // Left in place, the old notification would satisfy the next case's wait before its own
        // had come.
        received_.clear();
    }
}

TEST_F(PushClient, NotificationsArriveInTheNetworkPhaseAndADropLosesNone) {
    StandInPushService service(port_);
    Start(Config());
    ASSERT_TRUE(StreamsOpened(service, 1));
    service.Write(": keep-alive\n\n" +
                  Notification(1, "Asha Invite you.\nTab to Join ", "1001_Asha_r1_500_1_2_0"));
    ASSERT_TRUE(Until([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_[0].message, "Asha Invite you.\nTab to Join ");
    EXPECT_EQ(received_[0].additionalData.at("key"), "1");
    EXPECT_EQ(received_[0].additionalData.at("value"), "1001_Asha_r1_500_1_2_0");
    EXPECT_TRUE(opened_.empty());

    service.DropStream();
    ASSERT_TRUE(StreamsOpened(service, 2));
    service.Read([&] {
        // The second stream asks to go on after id 1, the last notification received before the
        // drop.
        EXPECT_EQ(service.lastEventIds, (std::vector<std::string>{"", "1"}));
        return 0;
    });
    service.Write(Notification(2, "again", "x"));
    ASSERT_TRUE(Until([&] { return received_.size() == 2; }));
    EXPECT_EQ(received_[1].message, "again");
}

TEST_F(PushClient, GarbageAndOversizedEventsAreSkipped) {
    StandInPushService service(port_);
    SsePushSdk& sdk = Start(Config());
    ASSERT_TRUE(StreamsOpened(service, 1));
    service.Write("\x01\x02\xff garbage\n\n");
    // This event and the next three are well formed as a stream but no use as notifications: no
    // JSON, a message that is a number, additional data that is a list, and a foreign type.
    service.Write("event: notification\ndata: not json\n\n");
    service.Write("event: notification\ndata: {\"message\":5}\n\n");
    service.Write("event: notification\ndata: {\"message\":\"m\",\"additionalData\":[1]}\n\n");
    service.Write("event: other\ndata: {\"message\":\"m\"}\n\n");
    // 2000 characters pass the limit of 1024 set in Config, so the stream reader drops this one
    // before anyone looks at its JSON.
    service.Write(Notification(1, std::string(2000, 'x'), "big"));
    service.Write(Notification(2, "fits", "small"));
    ASSERT_TRUE(Until([&] { return !received_.empty(); }));
    // The good event came last, so all the others have been read by now. One more frame would
    // bring out any that was wrongly queued.
    host_.Step(0.02);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].message, "fits");
    EXPECT_EQ(sdk.counters().ignored, 4);  // the rest were never events
}

TEST_F(PushClient, AServiceThatIsDownAtFirstIsReachedLater) {
    SsePushSdk& sdk = Start(Config());
    // Frames go on while nothing answers.
    host_.RunFor(0.5, 0.05);
    EXPECT_EQ(sdk.counters().registered, 0);
    StandInPushService service(port_);
    ASSERT_TRUE(StreamsOpened(service, 1));
    EXPECT_EQ(sdk.counters().registered, 1);
}

TEST_F(PushClient, ADeviceTheServiceForgotRegistersAgain) {
    StandInPushService service(port_);
    Start(Config());
    ASSERT_TRUE(StreamsOpened(service, 1));
    service.Forget("dev1");
    service.DropStream();
    // A request answered with 404 is not counted as a stream, so the second one can open just
    // after the device has registered anew.
    ASSERT_TRUE(StreamsOpened(service, 2));
    service.Read([&] {
        EXPECT_EQ(service.registrations, 2);
        return 0;
    });
    std::ifstream in(dir_ / "push-device");
    std::string id;
    std::getline(in, id);
    EXPECT_EQ(id, "dev2");
}

TEST_F(PushClient, BehindOtherWindowsItShowsOnTheDesktopAndPickingItOpens) {
    StandInPushService service(port_);
    // Shared with the client, so the test can still read what was shown and call the stored
    // callback.
    auto notifier = std::make_shared<RecordingNotifier>();
    bool inFront = true;
    int raised = 0;
    SsePushConfig c = Config();
    c.notifier = notifier;
    c.inFront = [&] { return inFront; };
    c.raise = [&] { ++raised; };
    SsePushSdk& sdk = Start(c);
    sdk.SetInFocusDisplaying(false);
    ASSERT_TRUE(StreamsOpened(service, 1));

    service.Write(Notification(1, "in front", "a"));
    ASSERT_TRUE(Until([&] { return received_.size() == 1; }));
    // With the window in front the notification reaches the received handler and nothing goes to
    // the desktop.
    EXPECT_TRUE(notifier->shown.empty());

    inFront = false;
    service.Write(Notification(2, "Asha Invite you.", "b"));
    ASSERT_TRUE(Until([&] { return received_.size() == 2; }));
    ASSERT_EQ(notifier->shown, std::vector<std::string>{"Teen Patti: Asha Invite you."});
    // Showing a notification is not opening it: the handler and the raise both wait until it is
    // picked.
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(raised, 0);
    // Picked on the notifier's thread: the window comes up and the opened handler runs in a
    // frame.
    std::thread([&] { notifier->chosen(); }).join();
    ASSERT_TRUE(Until([&] { return opened_.size() == 1; }));
    EXPECT_EQ(opened_[0].additionalData.at("value"), "b");
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace tp::sdk
