/*
 * Fetches ads over HTTP, hands them to the current ad screen and obtains and checks the receipts
 * for rewarded views. FetchAd runs off the frame: it reads the ad's JSON through ParseAd, then
 * downloads the picture. The completion decodes the picture and stores the creative. Network A
 * gives the caller one object per ad, loaded on request, while network B keeps one creative ready
 * per placement and refills it after a show. In both, a creative is taken out when shown and its
 * impression reported. A finished rewarded video needs a second request for its receipt, which
 * CheckReceipt later puts to the service.
 */
#include "platform/sdk/HttpAdNetworks.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/Pictures.h"
#include "platform/engine/Time.h"
#include "platform/sdk/HttpTimeouts.h"

namespace tp::sdk {
namespace {

using nlohmann::json;

// Bounds on what a reply may ask for: 120 seconds and 64 frames are still accepted, and the
// picture may have up to 4194304 bytes.
constexpr double kLongestVideo = 120.0;
constexpr size_t kMostFrames = 64;
constexpr size_t kLargestPicture = 4u << 20;

std::string Q(const std::string& s) {
    return httplib::detail::encode_query_param(s);
}

// Each call makes its own client, so requests running on different worker threads share no
// connection.
httplib::Result Get(const AdServiceConfig& c, const std::string& path) {
    httplib::Client client(c.host, c.port);
    Timeouts(client, c.requestSeconds);
    return client.Get(path);
}

// Looks at the header alone; damage further in is found by DecodePicture. The least size is the
// 8-byte signature plus a 25-byte header chunk, 33 in all, so the reads at 16 to 23 stay inside.
bool IsPng(const std::string& bytes) {
    static const char kMagic[] = "\x89PNG\r\n\x1a\n";
    // The signature, then the header chunk with a width and height that are not zero.
    if (bytes.size() < 33 || bytes.compare(0, 8, kMagic, 8) != 0) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    // Reads a big-endian number: bytes 00 00 01 40 give 320. The step through uint8_t matters
    // where char is signed, since a byte of 0x80 or more would otherwise fill the upper bits with
    // ones.
    auto word = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
    };
    return word(16) > 0 && word(20) > 0 && word(16) <= 4096 && word(20) <= 4096;
}

AdLoad Failed(std::string why) {
    AdLoad out;
    out.error = std::move(why);
    return out;
}

// Decodes the creative's picture on the main thread, once per creative and format (the
// engine keeps every picture for the run); false when it does not decode, so the load fails
// rather than put a broken picture on the screen.
bool DecodePicture(AdCreative& c) {
    if (!engine::Pictures::HasDecoder()) return true;  // nothing to draw it with: words only
    // Maps creative and format to a sprite id, so showing the same creative again adds no second
    // picture.
    thread_local std::map<std::string, std::string> decoded;
    const std::string key = c.creative + "/" + c.format;
    auto it = decoded.find(key);
    // A remembered id the engine no longer finds is decoded anew, and insert_or_assign then
    // replaces the stale entry.
    if (it == decoded.end() || !engine::Pictures::Find(it->second)) {
        const auto sprite = engine::Pictures::Add(c.picture);
        if (!sprite) return false;
        it = decoded.insert_or_assign(key, sprite->id).first;
    }
    c.sprite = it->second;
    return true;
}

// Runs a copy of an event, so a handler that destroys the ad object ends nothing it needs.
template <class F, class... Args>
void Fire(const F& event, Args&&... args) {
    // An event nobody has set is skipped, so callers need no check of their own.
    if (!event) return;
    F copy = event;
    copy(std::forward<Args>(args)...);
}

// Drops tasks that are no longer waiting; called before a new one is added, so the lists stay
// short.
void Prune(std::vector<engine::OffFrameTask>& tasks) {
    std::erase_if(tasks, [](const engine::OffFrameTask& t) { return !t.waiting(); });
}

// What each of network A's ad objects shares: its unit, the load under way and the creative.
struct AdObject {
    AdServiceConfig config;
    std::string unit;
    bool test = false;
    engine::OffFrameTask load;
    std::optional<AdCreative> creative;
    std::vector<engine::OffFrameTask> reports;
    // The object is gone: a panel's late callback must not reach it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Callbacks hold their own copy of the pointer, so the flag can still be read after this
    // object is destroyed.
    ~AdObject() { *alive = false; }

    // Events is kept by reference until the load ends and must live that long; the ad classes pass
    // the member of their own base. The worker gets copies of the configuration, unit and test
    // flag instead.
    void Load(const AdRequest& request, AdEvents& events, std::function<void()> onLoaded) {
        test = std::find(request.testDevices.begin(), request.testDevices.end(), config.deviceId) !=
               request.testDevices.end();
        // Emptied at once, so IsLoaded is false during a reload and stays false if it fails.
        creative.reset();
        load = engine::RunOffFrame<AdLoad>(
            [c = config, u = unit, t = test] { return FetchAd(c, u, t); },
            [this, &events, onLoaded = std::move(onLoaded)](AdLoad& r) {
                // A picture that does not decode is turned into an ordinary failed load, which
                // leaves one failure path below. Decoding waits until here because it belongs on
                // the main thread.
                if (r.ok && !DecodePicture(r.creative))
                    r = Failed("broken creative: the picture does not decode");
                if (!r.ok) {
                    std::fprintf(stderr, "teenpatti: ad %s not loaded: %s\n", unit.c_str(),
                                 r.error.c_str());
                    Fire(events.failedToLoad, r.error);
                    return;
                }
                // The order matters: the creative is stored first because a banner's onLoaded
                // takes it straight away. The loaded event comes last, as its handler may destroy
                // the ad and nothing here touches it afterwards.
                creative = std::move(r.creative);
                if (onLoaded) onLoaded();
                Fire(events.loaded);
            });
    }
    // The loaded creative, shown once: taken out, its impression reported.
    std::optional<AdCreative> Take() {
        std::optional<AdCreative> c = std::move(creative);
        // Moving from an optional leaves it holding a moved-from value, so without the reset
        // IsLoaded would stay true.
        creative.reset();
        if (c) {
            Prune(reports);
            reports.push_back(engine::RunOffFrame<bool>(
                [cfg = config, ad = c->ad] {
                    ReportImpression(cfg, ad);
                    return true;
                },
                [](bool&) {}));
        }
        return c;
    }
};

class HttpBanner final : public IBannerView {
public:
    HttpBanner(AdServiceConfig config, std::string unit, BannerSize size, BannerPosition position)
        : size_(size), position_(position) {
        ad_.config = std::move(config);
        ad_.unit = std::move(unit);
    }
    ~HttpBanner() override {
        // A banner that was never put up leaves the screen alone.
        if (shown_ && AdScreen::Current()) AdScreen::Current()->HideBanner();
    }
    void LoadAd(const AdRequest& request) override {
        // A banner has no separate show: it goes up as soon as its load succeeds, before the
        // loaded event fires.
        ad_.Load(request, events, [this] {
            auto c = ad_.Take();
            if (!c || !AdScreen::Current()) return;
            AdScreen::Current()->ShowBanner(*c, position_ == BannerPosition::Bottom,
                                            size_ == BannerSize::Smart);
            shown_ = true;
        });
    }

private:
    AdObject ad_;
    BannerSize size_;
    BannerPosition position_;
    bool shown_ = false;
};

// Network A's interstitial and rewarded ad: the same load, each its own show.
template <class Interface>
class HttpFullScreen : public Interface {
public:
    HttpFullScreen(AdServiceConfig config, std::string unit) {
        ad_.config = std::move(config);
        ad_.unit = std::move(unit);
    }
    // The events are reached through this-> because they sit in a base that depends on the
    // template parameter. No onLoaded is given, so the creative waits for Show.
    void LoadAd(const AdRequest& request) override { ad_.Load(request, this->events, {}); }
    bool IsLoaded() const override { return ad_.creative.has_value(); }
    void Show() override {
        IAdScreen* screen = AdScreen::Current();
        // Checked before Take, so a missing screen costs nothing: the creative stays loaded for a
        // later Show.
        if (!IsLoaded() || !screen) return Fire(this->events.failedToShow, "no ad loaded");
        auto c = ad_.Take();
        Fire(this->events.opening);
        Present(*screen, *c);
    }

protected:
    virtual void Present(IAdScreen& screen, const AdCreative& c) = 0;
    AdObject ad_;
};

class HttpInterstitial final : public HttpFullScreen<IInterstitialAd> {
public:
    using HttpFullScreen::HttpFullScreen;

private:
    void Present(IAdScreen& screen, const AdCreative& c) override {
        screen.ShowInterstitial(c, [this, alive = ad_.alive] {
            // The flag is read before any member, because the panel may close after the ad object
            // is gone.
            if (*alive) Fire(events.closed);
        });
    }
};

class HttpRewarded final : public HttpFullScreen<IRewardedAd> {
public:
    using HttpFullScreen::HttpFullScreen;

private:
    void Present(IAdScreen& screen, const AdCreative& c) override {
        // The ad id and reward are copied, since c belongs to the caller and is gone when the
        // video ends.
        screen.PlayVideo(c, [this, alive = ad_.alive, ad = c.ad, reward = c.reward](VideoEnd e) {
            if (!*alive) return;
            if (e == VideoEnd::Failed) return Fire(events.failedToShow, "the video did not play");
            // A skipped video closes without a receipt request, so nothing is earned.
            if (e == VideoEnd::Skipped) return Fire(events.closed);
            // The reward comes before the close: a close makes the next ad in its place.
            complete_ = engine::RunOffFrame<std::optional<RewardReceipt>>(
                [cfg = ad_.config, ad] { return FetchReceipt(cfg, ad); },
                [this, reward](std::optional<RewardReceipt>& r) {
                    // With a reward of 50 and a receipt, earned fires with "coins" and 50.0, then
                    // closed. Without a receipt closed fires alone.
                    if (r) Fire(events.earned, std::string("coins"), double(reward), *r);
                    Fire(events.closed);
                });
        });
    }
    engine::OffFrameTask complete_;
};

}  // namespace

// Turns a reply into a checked creative, or into a failure with its reason. The picture is not
// handled here; FetchAd adds it.
AdLoad ParseAd(const std::string& body, const std::string& unit) {
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object()) return Failed("broken creative: not a JSON object");
    if (!j.value("fill", false)) return Failed(j.value("error", std::string("no fill")));
    AdLoad out;
    AdCreative& c = out.creative;
    // A required field that is missing or of the wrong type throws from at or get, and the handler
    // below turns that into a failed load.
    try {
        c.ad = j.at("ad").get<std::string>();
        c.unit = j.at("unit").get<std::string>();
        c.format = j.at("format").get<std::string>();
        c.creative = j.at("creative").get<std::string>();
        c.title = j.at("title").get<std::string>();
        c.line = j.at("line").get<std::string>();
        // Both formats are played as videos, but a receipt is asked for "rewarded" alone in
        // network B. Banners and interstitials skip the timing fields.
        const bool video = c.format == "rewarded" || c.format == "video";
        if (c.format != "banner" && c.format != "interstitial" && !video)
            return Failed("broken creative: format " + c.format);
        if (video) {
            c.seconds = j.at("seconds").get<double>();
            // Zero is refused and 120 accepted; 120.5 fails with "a video of 120.500000 s".
            if (!(c.seconds > 0.0 && c.seconds <= kLongestVideo))
                return Failed("broken creative: a video of " + std::to_string(c.seconds) + " s");
            c.skippable = j.value("skippable", true);
            const json& frames = j.at("frames");
            if (!frames.is_array() || frames.size() > kMostFrames)
                return Failed("broken creative: frames");
            for (const auto& f : frames) {
                AdFrame fr{f.at("at").get<double>(), f.at("text").get<std::string>()};
                // A frame must start inside the video: for 30 seconds, 0 and 29.9 pass and 30 does
                // not.
                if (!(fr.at >= 0.0 && fr.at < c.seconds))
                    return Failed("broken creative: frame time");
                c.frames.push_back(std::move(fr));
            }
            // A video without a reward field is worth 0.
            c.reward = j.value("reward", 0);
        }
    } catch (const json::exception& e) {
        return Failed(std::string("broken creative: ") + e.what());
    }
    // The id is needed for the impression and the receipt, and the unit must be the one asked for,
    // so a reply meant for another slot is not shown.
    if (c.ad.empty() || c.unit != unit) return Failed("broken creative: another unit's ad");
    out.ok = true;
    return out;
}

AdLoad FetchAd(const AdServiceConfig& config, const std::string& unit, bool testDevice) {
    auto r = Get(config, "/ads/v1/ad?unit=" + Q(unit) + "&device=" + Q(config.deviceId) +
                             (testDevice ? "&test=1" : ""));
    if (!r) return Failed("no answer from the ad service (" + httplib::to_string(r.error()) + ")");
    if (r->status != 200) return Failed("the ad service answered " + std::to_string(r->status));
    AdLoad out = ParseAd(r->body, unit);
    if (!out.ok) return out;
    // Parsed a second time because AdLoad does not carry the picture's path. ParseAd has
    // succeeded, so this is known to be an object.
    const json j = json::parse(r->body, nullptr, false);
    const std::string path = j.value("picture", std::string());
    // The path must begin with a slash, as it is requested from the ad service's own host and
    // port. An ad of any format needs a picture.
    if (path.empty() || path[0] != '/') return Failed("broken creative: no picture");
    auto pic = Get(config, path);
    if (!pic) return Failed("no answer for the picture");
    if (pic->status != 200 || pic->body.size() > kLargestPicture || !IsPng(pic->body))
        return Failed("broken creative: the picture is not a PNG");
    out.creative.picture.assign(pic->body.begin(), pic->body.end());
    return out;
}

// The answer is ignored and nothing is retried, so a lost report does not affect the show.
void ReportImpression(const AdServiceConfig& config, const std::string& ad) {
    Get(config, "/ads/v1/impression?ad=" + Q(ad) + "&device=" + Q(config.deviceId));
}

std::optional<RewardReceipt> FetchReceipt(const AdServiceConfig& config, const std::string& ad) {
    auto r = Get(config, "/ads/v1/complete?ad=" + Q(ad) + "&device=" + Q(config.deviceId));
    if (!r || r->status != 200) {
        std::fprintf(stderr, "teenpatti: the rewarded view was not confirmed (%s)\n",
                     r ? std::to_string(r->status).c_str() : "no answer");
        return std::nullopt;
    }
    const json j = json::parse(r->body, nullptr, false);
    RewardReceipt out;
    // A body that is not JSON also ends here, since at throws on a value that is not an object.
    try {
        out.view = j.at("view").get<std::string>();
        out.unit = j.at("unit").get<std::string>();
        out.device = j.at("device").get<std::string>();
        out.amount = j.at("amount").get<int>();
        out.issued = j.at("issued").get<int64_t>();
        out.signature = j.at("signature").get<std::string>();
    } catch (const json::exception&) {
        return std::nullopt;
    }
    // Kept as text until paid: a receipt that would not read back is no receipt.
    if (!RewardReceipt::Decode(out.Encode())) return std::nullopt;
    return out;
}

// Separates a refusal from a missing verdict: 400 and 403 are Invalid, while no answer or another
// status, such as 500, is Unreachable.
RedeemAnswer CheckReceipt(const AdServiceConfig& config, const RewardReceipt& r) {
    auto res =
        Get(config, "/ads/v1/redeem?view=" + Q(r.view) + "&unit=" + Q(r.unit) +
                        "&device=" + Q(r.device) + "&amount=" + std::to_string(r.amount) +
                        "&issued=" + std::to_string(r.issued) + "&signature=" + Q(r.signature));
    if (!res) return RedeemAnswer::Unreachable;
    if (res->status == 403 || res->status == 400) return RedeemAnswer::Invalid;
    if (res->status != 200) return RedeemAnswer::Unreachable;
    const json j = json::parse(res->body, nullptr, false);
    // A 200 is not enough: the reply must say valid and name the same view, so an answer about
    // another receipt does not count.
    return j.is_object() && j.value("valid", false) && j.value("view", std::string()) == r.view
               ? RedeemAnswer::Valid
               : RedeemAnswer::Invalid;
}

// ---- network A --------------------------------------------------------------------------

HttpAdNetworkA::HttpAdNetworkA(AdServiceConfig config) : config_(std::move(config)) {}

void HttpAdNetworkA::Initialize(const std::string& appId) {
    appId_ = appId;
}

std::unique_ptr<IBannerView> HttpAdNetworkA::CreateBanner(const std::string& unitId,
                                                          BannerSize size,
                                                          BannerPosition position) {
    return std::make_unique<HttpBanner>(config_, unitId, size, position);
}

std::unique_ptr<IInterstitialAd> HttpAdNetworkA::CreateInterstitial(const std::string& unitId) {
    return std::make_unique<HttpInterstitial>(config_, unitId);
}

std::unique_ptr<IRewardedAd> HttpAdNetworkA::CreateRewarded(const std::string& unitId) {
    return std::make_unique<HttpRewarded>(config_, unitId);
}

// ---- network B --------------------------------------------------------------------------

HttpAdNetworkB::HttpAdNetworkB(AdServiceConfig config) : config_(std::move(config)) {
    // The set of placements is fixed here. Loads and video callbacks keep references to the
    // entries, so none may be removed while they run.
    for (const auto& [name, unit] : config_.placements) placements_[name].unit = unit;
}

void HttpAdNetworkB::Initialize(const std::string& gameId) {
    gameId_ = gameId;
    for (auto& [name, p] : placements_) Refill(p);
}

// Starts a load unless a creative is ready, one is already loading, or the last failure is too
// recent. With retrySeconds at 30 and a failure at 100, a call at 120 does nothing and one at 130
// loads. A negative failedAt means there is no failure to wait out.
void HttpAdNetworkB::Refill(Placement& p) {
    if (p.ready || p.load.waiting()) return;
    const double now = engine::Time::realtimeSinceStartup();
    if (p.failedAt >= 0.0 && now - p.failedAt < config_.retrySeconds) return;
    p.load = engine::RunOffFrame<AdLoad>(
        [c = config_, u = p.unit] { return FetchAd(c, u, false); },
        [&p](AdLoad& r) {
            if (r.ok && !DecodePicture(r.creative))
                r = Failed("broken creative: the picture does not decode");
            if (r.ok) {
                p.ready = std::move(r.creative);
                p.failedAt = -1.0;
                return;
            }
            std::fprintf(stderr, "teenpatti: video %s not loaded: %s\n", p.unit.c_str(),
                         r.error.c_str());
            p.failedAt = engine::Time::realtimeSinceStartup();
        });
}

// Asking also drives the retries: no timer runs, so after a failed load the next attempt waits for
// a call such as this one. An unknown name answers false and adds no entry.
bool HttpAdNetworkB::IsReady(const std::string& placement) {
    auto it = placements_.find(placement);
    if (it == placements_.end()) return false;
    Refill(it->second);
    return it->second.ready.has_value();
}

void HttpAdNetworkB::Show() {
    Show("", {});
}

void HttpAdNetworkB::Show(const std::string& placement, PlacementResult result) {
    auto it = placements_.find(placement);
    IAdScreen* screen = AdScreen::Current();
    Prune(shows_);
    if (it == placements_.end() || !it->second.ready || !screen) {
        // Never inside the call: the result comes in the next network phase.
        shows_.push_back(engine::RunOffFrameRaw(
            [] {}, [result] { Fire(result, VideoEnd::Failed, std::nullopt); }, true));
        return;
    }
    Placement& p = it->second;
    AdCreative c = std::move(*p.ready);
    // Without the reset the moved-from creative would still count as ready, and Refill would not
    // load the next one.
    p.ready.reset();
    shows_.push_back(engine::RunOffFrame<bool>(
        [cfg = config_, ad = c.ad] {
            ReportImpression(cfg, ad);
            return true;
        },
        [](bool&) {}));
    // Noted before the video starts, so the callback can decide about the receipt without the
    // creative.
    const bool rewarded = c.format == "rewarded";
    screen->PlayVideo(c, [this, &p, rewarded, ad = c.ad, result](VideoEnd e) {
        Refill(p);  // loaded ahead for the next show
        // Skipped and failed videos, and finished ones of the plain format, pass their ending on
        // at once with no receipt.
        if (e != VideoEnd::Finished || !rewarded) return Fire(result, e, std::nullopt);
        Prune(shows_);
        shows_.push_back(engine::RunOffFrame<std::optional<RewardReceipt>>(
            [cfg = config_, ad] { return FetchReceipt(cfg, ad); },
            [result](std::optional<RewardReceipt>& r) {
                // Watched, but the network cannot vouch for it: nothing is owed.
                Fire(result, r ? VideoEnd::Finished : VideoEnd::Failed, r);
            }));
    });
}

// ---- rewards ----------------------------------------------------------------------------

void HttpRewardCheck::Redeem(const RewardReceipt& receipt, std::function<void(RedeemAnswer)> done) {
    // Several receipts may be checked at the same time, each in its own task with its own copy of
    // the receipt.
    Prune(tasks_);
    tasks_.push_back(engine::RunOffFrame<RedeemAnswer>(
        [c = config_, receipt] { return CheckReceipt(c, receipt); },
        [done = std::move(done)](RedeemAnswer& a) { Fire(done, a); }));
}

}  // namespace tp::sdk
