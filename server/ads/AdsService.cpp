/*
 * Serves ads over HTTP and follows each one from request to reward. Ad draws a house ad and stores
 * it in served under a random id; Impression marks that entry as shown, Complete signs a receipt
 * for it, and Redeem checks a receipt by its signature. Handlers run on several threads at once:
 * mu guards the served ads, the random generator and the picture cache, while the unit table stays
 * fixed after construction and its counters are atomic. The handlers use the key without a check,
 * so Start sets it before it opens the gate.
 */
#include "server/ads/AdsService.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "server/ads/HouseAds.h"
#include "server/ads/RewardReceipt.h"
#include "server/social/Secrets.h"
#include "server/web/GateRouter.h"

namespace tp::ads {
namespace {

using nlohmann::json;
using Req = httplib::Request;
using Res = httplib::Response;

constexpr const char* kJson = "application/json";

void Error(Res& res, int status, const std::string& message) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json{{"error", message}}.dump(), kJson);
}

void Json(Res& res, const json& j) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(j.dump(), kJson);
}

// The atomics let handlers count without mu; they also make the struct immovable, so the unit
// table holds it by pointer.
struct UnitCounters {
    AdUnitConfig unit;
    std::atomic<uint64_t> requests{0}, fills{0}, impressions{0}, completions{0};
};

// An ad the service handed out, remembered until its view is over or it is the oldest.
struct Served {
    std::string unit;
    AdFormat format;
    std::string device;
    bool impressed = false;
    Receipt receipt;  // signed once the view completes
};

int64_t Seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

struct AdsService::Impl {
    AdsConfig config;
    Clock clock;
    std::map<std::string, std::unique_ptr<UnitCounters>> units;
    std::atomic<uint64_t> redeemed{0}, redeemRefused{0};
    std::optional<RewardKey> key;

    std::mutex mu;  // guards what follows
    std::unordered_map<std::string, Served> served;
    std::deque<std::string> servedOrder;
    std::mt19937 random;
    std::map<std::string, std::string> pictures;  // "creative/format" -> PNG

    std::unique_ptr<web::GateRouter> router;
    std::unique_ptr<web::HttpGate> gate;

    double FillRateOf(const AdUnitConfig& u) const {
        // 0 is a rate of its own, a unit that never fills; a negative value falls back, so -1 with
        // a service rate of 0.8 gives 0.8.
        return u.fillRate >= 0.0 ? u.fillRate : config.fillRate;
    }

    // The unit and device of a request, or an error answered.
    UnitCounters* UnitOf(const Req& req, Res& res) {
        const std::string unit = req.get_param_value("unit");
        auto it = units.find(unit);
        if (it == units.end()) {
            Error(res, 404, "no such ad unit");
            return nullptr;
        }
        return it->second.get();
    }

    void Ad(const Req& req, Res& res) {
        UnitCounters* u = UnitOf(req, res);
        if (!u) return;
        const std::string device = req.get_param_value("device");
        if (!PlainId(device)) return Error(res, 400, "device: 1 to 64 of [A-Za-z0-9._/-]");
        ++u->requests;
        // The wait comes before the lock, so a slow answer does not hold up the other handlers.
        if (config.latencySeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(config.latencySeconds));
        const HouseAd* ad = nullptr;
        bool fill = false;
        std::string id = social::RandomToken(16);
        {
            std::lock_guard lock(mu);
            // The draw lies in [0, 1) and is compared with <, so a rate of 1 fills each request
            // and 0 fills none; at 0.25 a draw of 0.2 fills and one of 0.25 does not.
            fill = std::uniform_real_distribution<double>(0.0, 1.0)(random) < FillRateOf(u->unit);
            if (fill) {
                const auto& all = HouseAds();
                ad = &all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)];
                Remember(id, Served{u->unit.id, u->unit.format, device, false, {}});
            }
        }
        if (!fill) return Json(res, json{{"fill", false}, {"error", "no fill"}});
        ++u->fills;
        const AdFormat f = u->unit.format;
        json j{{"fill", true},
               {"ad", id},
               {"unit", u->unit.id},
               {"format", FormatName(f)},
               {"creative", ad->id},
               {"title", ad->title},
               {"line", ad->line},
               {"picture", "/ads/v1/picture/" + ad->id + "/" + FormatName(f) + ".png"}};
        if (f == AdFormat::Rewarded || f == AdFormat::Video) {
            j["seconds"] = config.videoSeconds;
            j["skippable"] = true;
            json frames = json::array();
            for (const auto& fr : VideoScript(*ad, config.videoSeconds))
                frames.push_back(json{{"at", fr.at}, {"text", fr.text}});
            j["frames"] = frames;
        }
        if (f == AdFormat::Rewarded) j["reward"] = config.rewardChips;
        Json(res, j);
    }

    // Under mu.
    void Remember(const std::string& id, Served s) {
        // Map and deque hold the same ids, the deque in order of serving. With maxServedAds 2,
        // serving a, b and c drops a, and a later report on a gets a 404.
        served.emplace(id, std::move(s));
        servedOrder.push_back(id);
        while (servedOrder.size() > config.maxServedAds) {
            served.erase(servedOrder.front());
            servedOrder.pop_front();
        }
    }

    // The served ad a request names, for the device that got it; nullptr with an error
    // answered. Under mu.
    Served* ServedOf(const Req& req, Res& res) {
        // The pointer handed back is good only while mu is held, since Remember may erase the
        // entry as soon as another request gets the lock.
        auto it = served.find(req.get_param_value("ad"));
        if (it == served.end()) {
            Error(res, 404, "no such ad (or it is too old)");
            return nullptr;
        }
        if (it->second.device != req.get_param_value("device")) {
            Error(res, 403, "the ad was served to another device");
            return nullptr;
        }
        return &it->second;
    }

    void Impression(const Req& req, Res& res) {
        std::lock_guard lock(mu);
        Served* s = ServedOf(req, res);
        if (!s) return;
        // A repeated report is answered ok as well, but an impression is counted once per served
        // ad.
        if (!s->impressed) {
            s->impressed = true;
            ++units.at(s->unit)->impressions;
        }
        Json(res, json{{"ok", true}});
    }

    void Complete(const Req& req, Res& res) {
        std::lock_guard lock(mu);
        Served* s = ServedOf(req, res);
        if (!s) return;
        if (s->format != AdFormat::Rewarded) return Error(res, 409, "not a rewarded ad");
        if (!s->impressed) return Error(res, 409, "the ad was never shown");
        // An empty signature means that no receipt was made yet. Check and signing run under one
        // lock, so two completions arriving together cannot get receipts with different issue
        // times.
        if (s->receipt.signature.empty()) {
            s->receipt = Receipt{req.get_param_value("ad"), s->unit,          s->device,
                                 config.rewardChips,        Seconds(clock()), {}};
            s->receipt.signature = key->Sign(s->receipt);
            ++units.at(s->unit)->completions;
        }
        // A repeated completion answers the same receipt: the game pays each view once.
        const Receipt& r = s->receipt;
        Json(res, json{{"view", r.view},
                       {"unit", r.unit},
                       {"device", r.device},
                       {"amount", r.amount},
                       {"issued", r.issued},
                       {"signature", r.signature}});
    }

    void Redeem(const Req& req, Res& res) {
        Receipt r;
        r.view = req.get_param_value("view");
        r.unit = req.get_param_value("unit");
        r.device = req.get_param_value("device");
        r.signature = req.get_param_value("signature");
        try {
            size_t used = 0;
            const std::string amount = req.get_param_value("amount"),
                              issued = req.get_param_value("issued");
            r.amount = std::stoi(amount, &used);
            // stoi stops at the first character that does not belong to the number: "50x" gives 50
            // with used 2 against a length of 3, and is refused. An empty or overflowing number
            // throws from stoi itself; the catch turns all of these into a 400.
            if (used != amount.size()) throw std::invalid_argument("amount");
            r.issued = std::stoll(issued, &used);
            if (used != issued.size()) throw std::invalid_argument("issued");
        } catch (const std::exception&) {
            return Error(res, 400, "amount and issued are whole numbers");
        }
        if (!PlainId(r.view) || !PlainId(r.unit) || !PlainId(r.device))
            return Error(res, 400, "view, unit and device: 1 to 64 of [A-Za-z0-9._/-]");
        // The signature alone decides, without a look at served, so a receipt can still be
        // redeemed after its ad was pushed out of memory. redeemRefused counts wrong signatures,
        // not the malformed requests answered with 400 above.
        if (!key->Verifies(r)) {
            ++redeemRefused;
            res.status = 403;
            return Json(res, json{{"valid", false}, {"error", "the signature does not match"}});
        }
        ++redeemed;
        Json(res, json{{"valid", true}, {"view", r.view}, {"amount", r.amount}});
    }

    void Picture(const Req& req, Res& res) {
        const HouseAd* ad = FindHouseAd(req.matches[1]);
        const std::string format = req.matches[2];
        AdFormat f = AdFormat::Banner;
        bool known = false;
        for (AdFormat each :
             {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Video})
            if (format == FormatName(each)) f = each, known = true;
        // Both names are checked before the cache is touched, because pictures[...] adds an entry
        // for whatever key it is given.
        if (!ad || !known) return Error(res, 404, "no such picture");
        std::string png;
        {
            std::lock_guard lock(mu);
            auto& cached = pictures[ad->id + "/" + format];
            // An empty entry means not drawn yet. Drawing under mu keeps two requests from drawing
            // the same picture at once, at the price that handlers needing mu wait meanwhile.
            if (cached.empty()) cached = social::EncodePng(DrawHouseAd(*ad, f));
            png = cached;
        }
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(png, "image/png");
    }

    std::map<std::string, double> Figures() const {
        std::map<std::string, double> out;
        for (auto& [id, u] : units) {
            out[id + ".requests"] = static_cast<double>(u->requests);
            out[id + ".fills"] = static_cast<double>(u->fills);
            out[id + ".impressions"] = static_cast<double>(u->impressions);
            out[id + ".completions"] = static_cast<double>(u->completions);
        }
        out["redeemed"] = static_cast<double>(redeemed);
        out["redeemRefused"] = static_cast<double>(redeemRefused);
        return out;
    }

    void Routes(httplib::Server& s) {
        auto bind = [this](void (Impl::*f)(const Req&, Res&)) {
            // The lambda keeps the bare this, so the routes must not run once Impl is gone; the
            // destructor calls Stop for that reason.
            return [this, f](const Req& req, Res& res) { (this->*f)(req, res); };
        };
        s.Get("/ads/v1/ad", bind(&Impl::Ad));
        s.Get("/ads/v1/impression", bind(&Impl::Impression));
        s.Get("/ads/v1/complete", bind(&Impl::Complete));
        s.Get("/ads/v1/redeem", bind(&Impl::Redeem));
        // The pattern takes lower-case letters only, so a house ad's id and a format's name must
        // consist of them for the picture to be found.
        s.Get(R"(/ads/v1/picture/([a-z]+)/([a-z]+)\.png)", bind(&Impl::Picture));
        s.Get("/ads/v1/status", [this](const Req&, Res& res) { Json(res, json(Figures())); });
        s.set_error_handler(httplib::Server::HandlerWithResponse([](const Req&, Res& res) {
            // A filled body means that a handler has already written its own answer, such as
            // Redeem's "valid": false; the text below is for bare errors like an unknown path.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Error(res, res.status, res.status == 404 ? "no such page" : "request refused");
            return httplib::Server::HandlerResponse::Handled;
        }));
        s.set_exception_handler(
            [](const Req&, Res& res, std::exception_ptr) { Error(res, 500, "internal error"); });
    }
};

AdsService::AdsService(AdsConfig config, Clock clock) : impl_(std::make_shared<Impl>()) {
    auto& i = *impl_;
    i.config = std::move(config);
    i.clock = clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
    for (const auto& u : i.config.units) {
        auto c = std::make_unique<UnitCounters>();
        c->unit = u;
        // Of two units with the same id, the later one replaces the earlier.
        i.units[u.id] = std::move(c);
    }
    // A seed other than 0 repeats the same draws from run to run, given the same requests in the
    // same order.
    i.random.seed(i.config.seed ? i.config.seed : std::random_device{}());
}

AdsService::~AdsService() {
    Stop();
}

void AdsService::Start() {
    auto& i = *impl_;
    if (i.gate) return;
    // Checked before the key is loaded or made, so a bad id leaves no new key file behind.
    for (const auto& u : i.config.units)
        if (!PlainId(u.id)) throw std::invalid_argument("ads: unit id '" + u.id + "' is not plain");
    // The key outlives Stop, so receipts signed before a Stop and a new Start still verify.
    if (!i.key)
        i.key = i.config.rewardKeyHex.empty()
                    ? RewardKey::LoadOrCreate(i.config.dataDir + "/ads-reward.key")
                    : RewardKey::FromHex(i.config.rewardKeyHex);
    auto router = std::make_unique<web::GateRouter>();
    router->set_payload_max_length(i.config.http.maxRequestBytes);
    i.Routes(*router);
    i.gate = web::GateFor(i.config.http, *router);
    // Moving the pointer leaves the router object where it is, so the reference given to GateFor
    // stays valid.
    i.router = std::move(router);
    try {
        i.gate->Start();
    } catch (...) {
        // gate doubles as the sign of a running service: without this reset a later Start would
        // return at once.
        i.gate.reset();
        i.router.reset();
        throw;
    }
    if (i.config.http.logConnections)
        std::fprintf(stderr, "teenpatti-server: ads on port %d\n", i.gate->port());
}

void AdsService::Stop() {
    if (!impl_->gate) return;
    impl_->gate->Stop();
    impl_->gate.reset();
    impl_->router.reset();
}

int AdsService::port() const {
    return impl_->gate ? impl_->gate->port() : 0;
}

std::map<std::string, double> AdsService::Figures() const {
    return impl_->Figures();
}

}  // namespace tp::ads
