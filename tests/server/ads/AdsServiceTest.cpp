// The ad service over real HTTP: fill and no fill, the house ads' pictures, the rewarded
// view from impression to signed receipt and its redemption, the refusals, the reward key
// kept across restarts, and the service as a part of the server with its counters on the
// web host's /status.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "AdsServerOptions.h"
#include "server/ads/AdsService.h"
#include "server/ads/HouseAds.h"
#include "server/ads/RewardReceipt.h"
#include "server/app/ServerProcess.h"
#include "server/social/Png.h"
#include "support/TestPorts.h"

namespace tp::ads {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* kRewarded = "local-a/rewarded";

class AdsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("tp_ads_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        config.http.host = "127.0.0.1";
        config.http.port = 0;
        config.http.logConnections = false;
        config.dataDir = dir.string();
        config.rewardKeyHex = kKey;
        config.seed = 7;
    }
    void TearDown() override {
        service.reset();
        fs::remove_all(dir);
    }
    void StartService() {
        service = std::make_unique<AdsService>(config, [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(now.load()));
        });
        service->Start();
        client = std::make_unique<httplib::Client>("127.0.0.1", service->port());
    }
    httplib::Result Get(const std::string& path) { return client->Get(path); }
    json GetJson(const std::string& path, int status = 200) {
        auto r = Get(path);
        EXPECT_TRUE(r) << path;
        if (!r) return json();
        EXPECT_EQ(r->status, status) << path << ": " << r->body;
        return json::parse(r->body, nullptr, false);
    }
    json Load(const std::string& unit, const std::string& device = "dev-1") {
        return GetJson("/ads/v1/ad?unit=" + unit + "&device=" + device);
    }
    // A rewarded ad shown and watched to its end by the stepped clock: its receipt.
    json Watch(const std::string& device = "dev-1") {
        const json ad = Load(kRewarded, device);
        EXPECT_TRUE(ad.value("fill", false));
        const std::string q = "?ad=" + ad.value("ad", "") + "&device=" + device;
        GetJson("/ads/v1/impression" + q);
        now += static_cast<int64_t>(config.videoSeconds) + 1;
        return GetJson("/ads/v1/complete" + q);
    }
    static std::string RedeemQuery(const json& r) {
        return "/ads/v1/redeem?view=" + r.value("view", "") + "&unit=" + r.value("unit", "") +
               "&device=" + r.value("device", "") +
               "&amount=" + std::to_string(r.value("amount", 0)) +
               "&issued=" + std::to_string(r.value("issued", int64_t{0})) +
               "&signature=" + r.value("signature", "");
    }

    fs::path dir;
    AdsConfig config;
    std::atomic<int64_t> now{1'700'000'000};
    std::unique_ptr<AdsService> service;
    std::unique_ptr<httplib::Client> client;
};

// Every unit of the game's defaults fills with a house ad whose picture is a PNG of the
// format's size; the video formats carry their length and timed frames.
TEST_F(AdsServiceTest, EachDefaultUnitFillsWithAHouseAdAndItsPicture) {
    StartService();
    for (const AdUnitConfig& unit : DefaultUnits()) {
        SCOPED_TRACE(unit.id);
        const json ad = Load(unit.id);
        ASSERT_TRUE(ad.value("fill", false));
        EXPECT_EQ(ad.value("format", ""), FormatName(unit.format));
        EXPECT_NE(FindHouseAd(ad.value("creative", "")), nullptr);
        EXPECT_FALSE(ad.value("title", "").empty());
        auto pic = Get(ad.value("picture", ""));
        ASSERT_TRUE(pic);
        ASSERT_EQ(pic->status, 200);
        EXPECT_EQ(pic->get_header_value("Content-Type"), "image/png");
        const auto png = social::DecodePng(pic->body, 2048);
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, PictureSize(unit.format).width);
        EXPECT_EQ(png->height, PictureSize(unit.format).height);
        const bool video = unit.format == AdFormat::Rewarded || unit.format == AdFormat::Video;
        EXPECT_EQ(ad.contains("seconds"), video);
        if (video) {
            EXPECT_DOUBLE_EQ(ad.value("seconds", 0.0), config.videoSeconds);
            ASSERT_TRUE(ad["frames"].is_array());
            ASSERT_FALSE(ad["frames"].empty());
            EXPECT_EQ(ad["frames"][0].value("at", -1.0), 0.0);
            for (const auto& f : ad["frames"]) EXPECT_LT(f.value("at", 99.0), config.videoSeconds);
        }
    }
}

// The house ads differ from one another (a picture drawn per mode, not one for all).
TEST_F(AdsServiceTest, EachModeHasItsOwnPicture) {
    std::set<std::vector<uint8_t>> seen;
    for (const HouseAd& ad : HouseAds())
        seen.insert(DrawHouseAd(ad, AdFormat::Interstitial).pixels);
    EXPECT_EQ(seen.size(), HouseAds().size());
}

// The fill rate decides how many loads get an ad, per unit when the unit sets its own; the
// counters count each request and each fill.
TEST_F(AdsServiceTest, TheFillRateDecidesWhichRequestsGetAnAd) {
    config.fillRate = 0.0;
    config.units = {{"never", AdFormat::Banner, -1.0},
                    {"always", AdFormat::Banner, 1.0},
                    {"half", AdFormat::Banner, 0.5}};
    StartService();
    const json none = Load("never");
    EXPECT_FALSE(none.value("fill", true));
    EXPECT_EQ(none.value("error", ""), "no fill");
    EXPECT_TRUE(Load("always").value("fill", false));
    int filled = 0;
    for (int i = 0; i < 200; ++i) filled += Load("half").value("fill", false) ? 1 : 0;
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
    const auto f = service->Figures();
    EXPECT_EQ(f.at("never.requests"), 1);
    EXPECT_EQ(f.at("never.fills"), 0);
    EXPECT_EQ(f.at("always.fills"), 1);
    EXPECT_EQ(f.at("half.requests"), 200);
    EXPECT_EQ(f.at("half.fills"), filled);
}

TEST_F(AdsServiceTest, ALatencySettingAnswersLate) {
    config.latencySeconds = 0.3;
    StartService();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Load(kRewarded).value("fill", false));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

// A rewarded view: shown, watched to its end, signed once; a second completion answers the
// same receipt and counts nothing; the service says the receipt is valid.
TEST_F(AdsServiceTest, AWatchedRewardedViewIsSignedOnceAndRedeems) {
    StartService();
    const json ad = Load(kRewarded);
    EXPECT_EQ(ad.value("reward", 0), 5000);
    const std::string q = "?ad=" + ad.value("ad", "") + "&device=dev-1";
    GetJson("/ads/v1/impression" + q);
    GetJson("/ads/v1/impression" + q);  // counted once
    now += 7;
    const json receipt = GetJson("/ads/v1/complete" + q);
    EXPECT_EQ(receipt.value("view", ""), ad.value("ad", ""));
    EXPECT_EQ(receipt.value("unit", ""), kRewarded);
    EXPECT_EQ(receipt.value("device", ""), "dev-1");
    EXPECT_EQ(receipt.value("amount", 0), 5000);
    EXPECT_EQ(receipt.value("issued", int64_t{0}), now.load());
    EXPECT_EQ(GetJson("/ads/v1/complete" + q), receipt);

    Receipt r{receipt["view"],   receipt["unit"],   receipt["device"],
              receipt["amount"], receipt["issued"], receipt["signature"]};
    EXPECT_TRUE(RewardKey::FromHex(kKey).Verifies(r)) << "signed with the configured key";
    const json answer = GetJson(RedeemQuery(receipt));
    EXPECT_TRUE(answer.value("valid", false));
    EXPECT_EQ(answer.value("amount", 0), 5000);

    const auto f = service->Figures();
    EXPECT_EQ(f.at(std::string(kRewarded) + ".impressions"), 1);
    EXPECT_EQ(f.at(std::string(kRewarded) + ".completions"), 1);
    EXPECT_EQ(f.at("redeemed"), 1);
    EXPECT_EQ(f.at("redeemRefused"), 0);
}

// A receipt changed in any field, or signed under another key, is not valid.
TEST_F(AdsServiceTest, AForgedReceiptIsRefused) {
    StartService();
    const json good = Watch();
    struct Forgery {
        const char* what;
        std::function<void(json&)> change;
    };
    const std::vector<Forgery> forgeries = {
        {"more chips", [](json& r) { r["amount"] = 500000; }},
        {"another view", [](json& r) { r["view"] = "0123456789abcdef0123456789abcdef"; }},
        {"another device", [](json& r) { r["device"] = "dev-2"; }},
        {"another unit", [](json& r) { r["unit"] = "local-b/rewardedVideoZone"; }},
        {"later", [](json& r) { r["issued"] = r["issued"].get<int64_t>() + 1; }},
        {"a flipped digit",
         [](json& r) {
             std::string s = r["signature"];
             s[0] = s[0] == '0' ? '1' : '0';
             r["signature"] = s;
         }},
        {"no signature", [](json& r) { r["signature"] = ""; }},
        {"another key",
         [](json& r) {
             Receipt x{r["view"], r["unit"], r["device"], r["amount"], r["issued"], ""};
             r["signature"] = RewardKey::FromHex(std::string(64, 'f')).Sign(x);
         }},
    };
    for (const auto& f : forgeries) {
        SCOPED_TRACE(f.what);
        json r = good;
        f.change(r);
        EXPECT_FALSE(GetJson(RedeemQuery(r), 403).value("valid", true));
    }
    EXPECT_EQ(service->Figures().at("redeemRefused"), static_cast<double>(forgeries.size()));
    EXPECT_TRUE(GetJson(RedeemQuery(good)).value("valid", false));
}

// Requests the service refuses, each with its reason, counting nothing.
TEST_F(AdsServiceTest, MalformedAndOutOfOrderRequestsAreRefused) {
    StartService();
    const std::string banner = Load("local-a/banner").value("ad", "");
    const std::string rewarded = Load(kRewarded).value("ad", "");
    struct Case {
        std::string path;
        int status;
    };
    const std::vector<Case> cases = {
        {"/ads/v1/ad?unit=nope&device=dev-1", 404},
        {"/ads/v1/ad?unit=local-a/banner&device=", 400},
        {"/ads/v1/ad?unit=local-a/banner&device=a%20b", 400},
        {"/ads/v1/ad?unit=local-a/banner&device=" + std::string(65, 'd'), 400},
        {"/ads/v1/impression?ad=unknown&device=dev-1", 404},
        {"/ads/v1/impression?ad=" + banner + "&device=dev-2", 403},
        {"/ads/v1/complete?ad=" + banner + "&device=dev-1", 409},    // not rewarded
        {"/ads/v1/complete?ad=" + rewarded + "&device=dev-1", 409},  // never shown
        {"/ads/v1/redeem?view=v&unit=u&device=d&amount=5000x&issued=1&signature=00", 400},
        {"/ads/v1/redeem?view=v&unit=u&device=d&amount=5000&issued=&signature=00", 400},
        {"/ads/v1/redeem?view=v%0a&unit=u&device=d&amount=5000&issued=1&signature=00", 400},
        {"/ads/v1/picture/joker/poster.png", 404},
        {"/ads/v1/picture/nobody/banner.png", 404},
        {"/ads/v2/ad", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const json j = GetJson(c.path, c.status);
        EXPECT_FALSE(j.value("error", "").empty());
    }
    const auto f = service->Figures();
    EXPECT_EQ(f.at(std::string(kRewarded) + ".completions"), 0);
    EXPECT_EQ(f.at("redeemed"), 0);
}

// Without a key setting the service makes one, keeps it readable by its owner only, and
// signs with it again after a restart, so a receipt earned before still redeems.
TEST_F(AdsServiceTest, TheKeptRewardKeyOutlivesARestart) {
    config.rewardKeyHex.clear();
    StartService();
    const json receipt = Watch();
    const fs::path keyFile = dir / "ads-reward.key";
    ASSERT_TRUE(fs::exists(keyFile));
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    service.reset();
    StartService();
    EXPECT_TRUE(GetJson(RedeemQuery(receipt)).value("valid", false));
    // A malformed key setting stops the start with a reason.
    config.rewardKeyHex = "abc";
    AdsService bad(config);
    EXPECT_THROW(bad.Start(), std::invalid_argument);
}

// As a part of teenpatti-server: its own port, its counters per unit on the web host's
// /status, and left out with one line when optional and its port is taken.
TEST_F(AdsServiceTest, TheServerRunsItOnItsPortWithCountersOnTheStatusPage) {
    server::ServerOptions o = test::AdsServerOptions(dir.string());
    {
        server::ServerProcess server(o);
        server.Start();
        httplib::Client ads("127.0.0.1", o.adsPort);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ads.Get("/ads/v1/ad?unit=local-a/banner&device=d"));
        httplib::Client web("127.0.0.1", o.webPort);
        auto status = web.Get("/status");
        ASSERT_TRUE(status);
        const json j = json::parse(status->body);
        ASSERT_TRUE(j.contains("ads")) << status->body;
        EXPECT_EQ(j["ads"].value("local-a/banner.requests", 0.0), 3);
        EXPECT_EQ(j["ads"].value("local-a/banner.fills", 0.0), 3);
        EXPECT_EQ(j["ads"].value("local-b/rewardedVideoZone.completions", -1.0), 0);
    }
    o.adsPort = test::FreePort();
    httplib::Server holder;
    ASSERT_TRUE(holder.bind_to_port("127.0.0.1", o.adsPort));
    {
        server::ServerProcess server(o);
        EXPECT_THROW(server.Start(), std::runtime_error);
    }
    o.adsOptional = true;
    server::ServerProcess server(o);
    ::testing::internal::CaptureStderr();
    server.Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ads not started"), std::string::npos) << err;
    httplib::Client web("127.0.0.1", o.webPort);
    auto status = web.Get("/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 200);
}

}  // namespace
}  // namespace tp::ads
