/*
 * Registers devices, stores their tags and passes notifications to them over long-lived streams.
 * The gate hands each request to Impl::Handle, which gives stream requests to the hub and the
 * others to the router. A notification is first stored for the devices with the matching tag, then
 * delivered by the hub; with a Redis directory it is also published, and the other nodes do the
 * same for their own devices. The store, hub, router and gate exist only between Start and Stop,
 * and a non-null gate marks the service as running.
 */
#include "server/push/PushService.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "server/push/PushStore.h"
#include "server/push/RedisBus.h"
#include "server/push/StreamHub.h"
#include "server/push/StreamRequest.h"
#include "server/web/GateRouter.h"
#include "server/web/HttpGate.h"

namespace tp::push {
namespace {

using nlohmann::json;
using Req = httplib::Request;
using Res = httplib::Response;

// Applied to the router as its payload limit in Start.
constexpr size_t kMaxBodyBytes = 4096;
constexpr size_t kMaxTagKeyBytes = 64;
constexpr size_t kMaxTagValueBytes = 256;
constexpr size_t kMaxTags = 32;
// Nodes must share this name to hear each other.
constexpr const char* kChannel = "teenpatti:push";

// The text is twice as long as the byte count: 16 bytes give 32 digits.
std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a terminating zero, so the buffer has one extra character, which
    // is popped afterwards.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                   raw.size());
    hex.pop_back();
    return hex;
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Status 429 with message "x" gives {"error":{"code":429,"message":"x"}}.
std::string ErrorBody(int status, const std::string& message) {
    return json{{"error", {{"message", message}, {"code", status}}}}.dump();
}

void Error(Res& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(ErrorBody(status, message), "application/json");
    // HTTP requires this header on a 401. OpenStream bypasses this function and so adds the same
    // header itself.
    if (status == 401) res.set_header("WWW-Authenticate", "Bearer realm=\"push\"");
}

bool TagKeyOk(const std::string& k) {
    if (k.empty() || k.size() > kMaxTagKeyBytes) return false;
    for (char c : k) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool HasControl(const std::string& s) {
    for (char ch : s) {
        // Where char is signed, the bytes of a non-ASCII letter such as é are negative and would
        // count as below 0x20; the cast keeps UTF-8 values acceptable.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 429:
            return "Too Many Requests";
        default:
            return "Error";
    }
}

// A whole answer written on the connection within its deadline; the connection closes after.
void WriteAnswer(web::GateConnection& c, int status, const std::string& body,
                 const std::string& extraHeaders) {
    // extraHeaders is pasted between two header lines, so it must be empty or end each of its
    // lines with \r\n.
    const std::string a =
        "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
    web::GateStream s(c);
    // One write may take only part of the text, so the loop goes on from the offset reached. An
    // error or no progress abandons the answer.
    for (size_t off = 0; off < a.size();) {
        const ssize_t n = s.write(a.data() + off, a.size() - off);
        if (n <= 0) return;
        off += static_cast<size_t>(n);
    }
}

// Statuses the HTTP library answers by itself.
const char* Reason(int status) {
    switch (status) {
        case 400:
            return "the request is malformed";
        case 404:
            return "no such resource";
        case 413:
            return "the request body is too large";
        case 414:
            return "the request line is too long";
        default:
            return "the request was refused";
    }
}

}  // namespace

// Members are destroyed in reverse order of declaration, so the gate goes first and the store
// last, after the hub that refers to it.
struct PushService::Impl {
    explicit Impl(PushConfig c) : config(std::move(c)) {}

    PushConfig config;
    // Empty until CheckSocialIdWith is called; until then SetTags refuses to set the social id
    // tag.
    PushService::TokenOwner socialIdOwner;
    std::unique_ptr<PushStore> store;
    std::unique_ptr<StreamHub> hub;
    std::unique_ptr<RedisBus> bus;
    std::unique_ptr<web::GateRouter> router;
    std::unique_ptr<web::HttpGate> gate;
    // Tells this process's own messages on the bus from other nodes'.
    std::string instance = RandomHex(8);
    // Atomic because request handlers, senders and Figures may touch them from different threads.
    std::atomic<uint64_t> sent{0}, refused{0};
    int port = 0;

    // The device whose id and secret the request carries; nothing when either is wrong.
    bool Authorized(const std::string& device, const std::string& authorization) {
        // The prefix is matched exactly, including case, and something must follow it: "Bearer "
        // alone fails.
        const std::string prefix = "Bearer ";
        if (authorization.size() <= prefix.size() ||
            authorization.compare(0, prefix.size(), prefix) != 0)
            return false;
        const auto hash = store->SecretHash(device);
        if (!hash) return false;
        // The store holds only the hash of the secret, so the given one is hashed as well. The
        // lengths must match before sodium_memcmp reads both buffers, and its running time does
        // not depend on where they differ.
        const std::string given = Sha256Hex(authorization.substr(prefix.size()));
        return given.size() == hash->size() &&
               sodium_memcmp(given.data(), hash->data(), given.size()) == 0;
    }

    void Register(const Req& req, Res& res) {
        // With exceptions turned off, bad JSON yields a discarded value and a 400. A throw would
        // end in the exception handler, which answers 503.
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return Error(res, 400, "the body must be a JSON object");
        const auto it = body.find("app_id");
        if (it == body.end() || !it->is_string())
            return Error(res, 400, "app_id must be given as a string");
        if (it->get<std::string>() != config.appId)
            return Error(res, 403, "app_id is not this service's application id");
        const std::string id = RandomHex(16);
        const std::string secret = RandomHex(32);
        // Only the hash is stored, so the answer below is the one place where the secret appears;
        // it cannot be read back later.
        store->AddDevice(id, Sha256Hex(secret), NowMs());
        res.status = 201;
        res.set_content(json{{"device_id", id}, {"device_secret", secret}}.dump(),
                        "application/json");
    }

    // Why the device may not be tagged with this social id; nothing when the token proves
    // the id is the user's own. Removing the tag needs no proof.
    std::optional<std::string> SocialIdRefusal(const std::string& id, const std::string& token) {
        const std::string tag = kSocialIdTag;
        if (!socialIdOwner)
            return "tag " + tag + ": no social network runs with this push service to check it";
        if (token.empty())
            return "tag " + tag + ": the user's social access token must come in " +
                   kSocialTokenHeader;
        const auto owner = socialIdOwner(token);
        if (!owner) return "tag " + tag + ": the social access token is unknown or expired";
        if (*owner != id) return "tag " + tag + ": the social id is not the token's account";
        return std::nullopt;
    }

    // All changes are collected and checked before the store is touched, so one bad tag leaves the
    // device's tags as they were.
    void SetTags(const Req& req, Res& res) {
        const std::string device = req.matches[1];
        if (!Authorized(device, req.get_header_value("Authorization")))
            return Error(res, 401, "unknown device or wrong device secret");
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("tags") ||
            !body["tags"].is_object())
            return Error(res, 400, "the body must be {\"tags\":{...}}");
        std::vector<TagChange> changes;
        for (const auto& [key, value] : body["tags"].items()) {
            if (!TagKeyOk(key))
                return Error(res, 400, "a tag name must be 1 to 64 letters, digits or _");
            if (value.is_null()) {
                changes.emplace_back(key, std::nullopt);
                continue;
            }
            if (!value.is_string())
                return Error(res, 400, "tag " + key + ": a value must be a string or null");
            const std::string v = value.get<std::string>();
            if (v.size() > kMaxTagValueBytes || HasControl(v))
                return Error(res, 400,
                             "tag " + key + ": at most 256 bytes without control characters");
            // An empty string removes the tag, just as null does.
            if (v.empty())
                changes.emplace_back(key, std::nullopt);
            else
                changes.emplace_back(key, v);
        }
        // A second pass, so that any malformed tag is answered with 400 before a social token is
        // examined and a 403 can result.
        for (const auto& [key, value] : changes) {
            if (key != kSocialIdTag || !value) continue;
            if (auto refusal = SocialIdRefusal(*value, req.get_header_value(kSocialTokenHeader)))
                return Error(res, 403, *refusal);
        }
        // The store judges the limit, since the total depends on the tags the device already has
        // as well as on these changes.
        if (!store->SetTags(device, changes, kMaxTags))
            return Error(res, 400, "a device holds at most 32 tags");
        res.status = 204;
    }

    // A stream request answered here, not by the router: its socket stays open with the hub.
    bool OpenStream(web::GateConnection& c, const StreamRequest& r) {
        // Returns false so that each check below can refuse and leave OpenStream in one statement.
        auto refuse = [&](int status, const std::string& message) {
            ++refused;
            WriteAnswer(c, status, ErrorBody(status, message),
                        status == 401 ? "WWW-Authenticate: Bearer realm=\"push\"\r\n" : "");
            return false;
        };
        if (!Authorized(r.device, r.authorization))
            return refuse(401, "unknown device or wrong device secret");
        if (!r.lastEventIdOk) return refuse(400, "Last-Event-ID must be a whole number");
        // The last of the checks, so no later refusal can leave a reserved place unused.
        if (!hub->Reserve(c.address, r.device))
            return refuse(429, "too many open streams from your address");
        // Copied out first because c.fd is cleared next; both c and the hub holding the descriptor
        // would give it two owners.
        const int fd = c.fd;
        c.fd = -1;  // the hub owns the socket from here
        hub->Adopt(fd, r.device, c.address, r.lastEventId);
        return false;
    }

    // Only the bytes up to requestEnd are parsed as a stream request. Whatever does not parse as
    // one goes to the router, whose result is passed back to the gate.
    bool Handle(web::GateConnection& c, int maxRequests) {
        if (auto r = ParseStreamRequest(c.in.substr(0, c.requestEnd))) return OpenStream(c, *r);
        return router->Answer(c, maxRequests);
    }

    int Local(const std::string& tagName, const std::string& tagValue, const Notification& n) {
        auto ids = store->Add(store->DevicesWithTag(tagName, tagValue), n, NowMs());
        // Counted here because ids is moved into the hub below.
        const int count = static_cast<int>(ids.size());
        sent += ids.size();
        hub->Deliver(std::move(ids), n);
        return count;
    }

    // Redis also hands a published message back to a subscriber in the publishing process.
    // SendToTag has already served this node's devices, so its own messages are skipped; otherwise
    // each device would get them twice.
    void FromBus(const std::string& payload) {
        const json j = json::parse(payload, nullptr, false);
        if (j.is_discarded() || !j.is_object() || j.value("from", "") == instance) return;
        // at() throws when a field is absent and get() when it is not a string, so an incomplete
        // message is dropped as a whole.
        try {
            Local(j.at("tagName").get<std::string>(), j.at("tagValue").get<std::string>(),
                  {j.at("message").get<std::string>(), j.at("key").get<std::string>(),
                   j.at("value").get<std::string>()});
        } catch (const std::exception&) {
            // A message of another program on the channel, or a store failure: nothing here.
        }
    }

    void Routes(httplib::Server& s) {
        s.Post("/push/v1/devices", [this](const Req& req, Res& res) { Register(req, res); });
        // The group matches one path segment, the device id that SetTags reads as matches[1].
        s.Put(R"(/push/v1/devices/([^/]+)/tags)",
              [this](const Req& req, Res& res) { SetTags(req, res); });
        // Answers that already have a body, such as those from Error, pass through unchanged;
        // those the library produced without one get the JSON form. Both are counted as refused.
        s.set_error_handler(httplib::Server::HandlerWithResponse([this](const Req&, Res& res) {
            ++refused;
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Error(res, res.status, Reason(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
        // Reached when a handler throws, for instance because a store call failed; the device gets
        // a 503 and the process goes on.
        s.set_exception_handler([](const Req&, Res& res, std::exception_ptr) {
            Error(res, 503, "the push store is not available");
        });
    }
};

// Only keeps the settings; files, threads and the port wait for Start.
PushService::PushService(PushConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

PushService::~PushService() {
    Stop();
}

void PushService::CheckSocialIdWith(TokenOwner owner) {
    // Set without a lock, so call this before Start, while no request can be reading it.
    impl_->socialIdOwner = std::move(owner);
}

void PushService::Start() {
    // A second Start while running does nothing.
    if (impl_->gate) return;
    // sodium_init answers 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) throw std::runtime_error("push: libsodium did not start");
    auto& cfg = impl_->config;
    if (cfg.appId.size() != 36) throw std::runtime_error("push: the app id must be 36 characters");
    std::error_code ec;
    std::filesystem::create_directories(cfg.dataDir, ec);
    impl_->store =
        std::make_unique<PushStore>((std::filesystem::path(cfg.dataDir) / "push.db").string());
    // The hub is given the store by reference, so the store must be created before it and released
    // after it.
    impl_->hub = std::make_unique<StreamHub>(*impl_->store, cfg);
    auto router = std::make_unique<web::GateRouter>();
    router->set_payload_max_length(kMaxBodyBytes);
    impl_->Routes(*router);
    impl_->router = std::move(router);
    // A setting of 0 or less still allows one request per connection.
    const int maxRequests = std::max(1, cfg.http.maxRequestsPerConnection);
    impl_->gate = std::make_unique<web::HttpGate>(
        cfg.http,
        [this, maxRequests](web::GateConnection& c) { return impl_->Handle(c, maxRequests); });
    try {
        impl_->hub->Start();
        impl_->gate->Start();
    } catch (...) {
        // Undoes everything built so far, leaving the gate null, so that the service counts as
        // stopped and Start may be tried again.
        impl_->hub->Stop();
        impl_->gate.reset();
        impl_->router.reset();
        impl_->hub.reset();
        impl_->store.reset();
        throw;
    }
    // Asked only after the gate has started, because a configured port of 0 is settled when it
    // binds.
    impl_->port = impl_->gate->port();
    // The bus comes last, since FromBus uses the store and the hub as soon as a message arrives.
    if (cfg.directory.rfind("redis://", 0) == 0) {
        impl_->bus = std::make_unique<RedisBus>(
            cfg.directory, kChannel, [this](const std::string& p) { impl_->FromBus(p); });
        impl_->bus->Start();
    }
    if (cfg.http.logConnections)
        std::fprintf(stderr, "teenpatti-server: push on port %d\n", impl_->port);
}

void PushService::Stop() {
    if (!impl_->gate) return;
    // The sources of work stop first: the bus, then the gate, then the hub that served both. Only
    // then are the objects released, the store last.
    if (impl_->bus) impl_->bus->Stop();
    impl_->gate->Stop();
    impl_->hub->Stop();
    impl_->bus.reset();
    impl_->gate.reset();
    impl_->router.reset();
    impl_->hub.reset();
    impl_->store.reset();
    impl_->port = 0;
}

int PushService::port() const {
    return impl_->gate ? impl_->port : 0;
}

int PushService::SendToTag(const std::string& tagName, const std::string& tagValue,
                           const Notification& n) {
    if (!impl_->gate) return 0;
    // The replace handler turns invalid UTF-8 into replacement characters; by default dump would
    // throw and the local delivery below would not happen.
    if (impl_->bus)
        impl_->bus->Publish(json{
            {"from", impl_->instance},
            {"tagName", tagName},
            {"tagValue", tagValue},
            {"message", n.message},
            {"key", n.key},
            {"value", n.value}}.dump(-1, ' ', false, json::error_handler_t::replace));
    return impl_->Local(tagName, tagValue, n);
}

std::map<std::string, double> PushService::Figures() const {
    std::map<std::string, double> f;
    // Empty while the service is stopped, when there is no store or hub to ask.
    if (!impl_->gate) return f;
    try {
        f["devices"] = static_cast<double>(impl_->store->DeviceCount());
    } catch (const std::exception&) {
        // A store failure shows as -1, so the remaining figures are still reported.
        f["devices"] = -1;
    }
    f["streamsOpen"] = static_cast<double>(impl_->hub->open());
    f["sent"] = static_cast<double>(impl_->sent);
    f["delivered"] = static_cast<double>(impl_->hub->delivered());
    f["dropped"] = static_cast<double>(impl_->hub->dropped());
    f["refused"] = static_cast<double>(impl_->refused);
    // Present only with a Redis directory, so its absence does not mean a lost connection.
    if (impl_->bus) f["busConnected"] = impl_->bus->connected() ? 1 : 0;
    return f;
}

}  // namespace tp::push
