// The game's ad network clients against the real ad service over HTTP: loads, shows on a
// recording screen, a rewarded view's receipt and its check, network B keeping its
// placements loaded, and the fall-backs (service down, no fill, slow past the time bound, a
// broken creative) that answer a failed load in a later frame and never hold one.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/engine/Pictures.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Time.h"
#include "platform/sdk/HttpAdNetworks.h"
#include "platform/sdl/PictureDecoder.h"
#include "server/ads/AdsService.h"
#include "server/social/Png.h"
#include "support/TestPorts.h"

namespace tp::sdk {
namespace {

namespace fs = std::filesystem;

// Records what the networks put on the screen and lets the test end it.
struct RecordingScreen : IAdScreen {
    std::vector<std::string> calls;
    std::vector<AdCreative> creatives;
    std::function<void(VideoEnd)> video;
    std::function<void()> interstitial;
    void ShowBanner(const AdCreative& c, bool bottom, bool full) override {
        calls.push_back(std::string("banner ") + (bottom ? "bottom" : "top") +
                        (full ? " full" : ""));
        creatives.push_back(c);
    }
    void HideBanner() override { calls.push_back("hide banner"); }
    void ShowInterstitial(const AdCreative& c, std::function<void()> closed) override {
        calls.push_back("interstitial");
        creatives.push_back(c);
        interstitial = std::move(closed);
    }
    void PlayVideo(const AdCreative& c, std::function<void(VideoEnd)> ended) override {
        calls.push_back("video " + c.format);
        creatives.push_back(c);
        video = std::move(ended);
    }
};

class AdClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("tp_ad_client_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        config.http.host = "127.0.0.1";
        config.http.port = 0;
        config.http.logConnections = false;
        config.dataDir = dir.string();
        config.rewardKeyHex = std::string(64, 'a');
        config.videoSeconds = 4.0;
        AdScreen::Use(&screen);
        engine::Pictures::UseDecoder(std::make_shared<sdl::SdlPictureDecoder>());
    }
    void TearDown() override {
        engine::Pictures::UseDecoder(nullptr);
        engine::Pictures::Clear();
        AdScreen::Use(nullptr);
        service.reset();
        fs::remove_all(dir);
    }
    void StartService() {
        service = std::make_unique<ads::AdsService>(config, [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(now.load()));
        });
        service->Start();
        client.port = service->port();
        client.requestSeconds = 10.0;  // a loaded machine; the slow case sets its own
        client.deviceId = "dev-7";
    }
    // Steps frames until pred holds, waiting on the real clock for the work off the frame
    // (a deadline, not a sleep that has to be long enough). Answers the frames it took.
    long Until(const std::function<bool()>& pred, double seconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        long frames = 0;
        while (!pred() && std::chrono::steady_clock::now() < end) {
            host.Step(0.02);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(pred()) << "not within " << seconds << " s";
        return frames;
    }

    engine::TestHost host;
    fs::path dir;
    ads::AdsConfig config;
    std::atomic<int64_t> now{1'700'000'000};
    std::unique_ptr<ads::AdsService> service;
    AdServiceConfig client;
    RecordingScreen screen;
};

// Network A's rewarded ad: loaded, shown as a video, watched to its end, and rewarded with a
// receipt the service's check calls valid; the reward comes before the close. A receipt
// changed on its way is not valid.
TEST_F(AdClientTest, NetworkARewardedViewEarnsAReceiptTheServiceVouchesFor) {
    StartService();
    HttpAdNetworkA a(client);
    auto ad = a.CreateRewarded("local-a/rewarded");
    std::vector<std::string> events;
    std::optional<RewardReceipt> receipt;
    ad->events.loaded = [&] { events.push_back("loaded"); };
    ad->events.opening = [&] { events.push_back("opening"); };
    ad->events.earned = [&](const std::string& type, double amount, const RewardReceipt& r) {
        events.push_back("earned " + type + " " + std::to_string(static_cast<int>(amount)));
        receipt = r;
    };
    ad->events.closed = [&] { events.push_back("closed"); };
    ad->LoadAd({});
    EXPECT_FALSE(ad->IsLoaded()) << "answered in a later frame";
    Until([&] { return ad->IsLoaded(); });
    ad->Show();
    ASSERT_EQ(screen.calls, std::vector<std::string>{"video rewarded"});
    EXPECT_EQ(screen.creatives[0].seconds, 4.0);
    EXPECT_FALSE(screen.creatives[0].picture.empty());
    const engine::DecodedPicture* pic = engine::Pictures::Find(screen.creatives[0].sprite);
    ASSERT_NE(pic, nullptr) << "decoded at load";
    EXPECT_EQ(pic->width, 640);
    EXPECT_FALSE(ad->IsLoaded()) << "one show per load";
    // The impression reaches the service before the view ends.
    Until([&] { return service->Figures().at("local-a/rewarded.impressions") == 1; });
    now += 4;
    screen.video(VideoEnd::Finished);
    Until([&] { return !events.empty() && events.back() == "closed"; });
    EXPECT_EQ(events,
              (std::vector<std::string>{"loaded", "opening", "earned coins 5000", "closed"}));
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->device, "dev-7");
    EXPECT_EQ(receipt->amount, 5000);
    EXPECT_EQ(RewardReceipt::Decode(receipt->Encode())->signature, receipt->signature);

    HttpRewardCheck check(client);
    // The two checks run side by side and may answer in either order.
    std::map<std::string, RedeemAnswer> answers;
    RewardReceipt changed = *receipt;
    changed.amount = 50000;
    check.Redeem(*receipt, [&](RedeemAnswer x) { answers["as signed"] = x; });
    check.Redeem(changed, [&](RedeemAnswer x) { answers["changed"] = x; });
    Until([&] { return answers.size() == 2; });
    EXPECT_EQ(answers["as signed"], RedeemAnswer::Valid);
    EXPECT_EQ(answers["changed"], RedeemAnswer::Invalid);
}

// A skipped rewarded ad closes without a reward, and the service signs nothing for it.
TEST_F(AdClientTest, ASkippedRewardedAdEarnsNothing) {
    StartService();
    HttpAdNetworkA a(client);
    auto ad = a.CreateRewarded("local-a/rewarded");
    bool earned = false, closed = false;
    ad->events.earned = [&](const std::string&, double, const RewardReceipt&) { earned = true; };
    ad->events.closed = [&] { closed = true; };
    ad->LoadAd({});
    Until([&] { return ad->IsLoaded(); });
    ad->Show();
    screen.video(VideoEnd::Skipped);
    Until([&] { return closed; });
    EXPECT_FALSE(earned);
    EXPECT_EQ(service->Figures().at("local-a/rewarded.completions"), 0);
}

// Network B loads its placements by itself, answers its rewarded placement with the result
// and the receipt, and loads the placement again for the next show.
TEST_F(AdClientTest, NetworkBKeepsItsPlacementsLoadedAndReportsTheResult) {
    StartService();
    HttpAdNetworkB b(client);
    EXPECT_FALSE(b.IsReady("nowhere"));
    b.Initialize("game");
    Until([&] { return b.IsReady() && b.IsReady("rewardedVideoZone"); });
    std::vector<std::pair<VideoEnd, bool>> results;
    b.Show("rewardedVideoZone", [&](VideoEnd e, const std::optional<RewardReceipt>& r) {
        results.push_back({e, !!r});
    });
    EXPECT_FALSE(b.IsReady("rewardedVideoZone"));
    Until([&] { return service->Figures().at("local-b/rewardedVideoZone.impressions") == 1; });
    now += 4;
    screen.video(VideoEnd::Finished);
    Until([&] { return !results.empty(); });
    EXPECT_EQ(results[0], std::make_pair(VideoEnd::Finished, true));
    Until([&] { return b.IsReady("rewardedVideoZone"); });

    b.Show("rewardedVideoZone", [&](VideoEnd e, const std::optional<RewardReceipt>& r) {
        results.push_back({e, !!r});
    });
    screen.video(VideoEnd::Skipped);
    Until([&] { return results.size() == 2; });
    EXPECT_EQ(results[1], std::make_pair(VideoEnd::Skipped, false));

    b.Show();  // the default video: no result to give
    EXPECT_EQ(screen.calls.back(), "video video");
    EXPECT_EQ(service->Figures().at("local-b/rewardedVideoZone.completions"), 1);
}

// Network A's banner shows where it was made, the full width for the smart size, and goes
// when its object does; an interstitial shows once per load.
TEST_F(AdClientTest, BannerAndInterstitialGoOnTheScreen) {
    StartService();
    HttpAdNetworkA a(client);
    {
        auto banner = a.CreateBanner("local-a/banner", BannerSize::Smart, BannerPosition::Bottom);
        bool loaded = false;
        banner->events.loaded = [&] { loaded = true; };
        banner->LoadAd({});
        Until([&] { return loaded; });
        EXPECT_EQ(screen.calls, std::vector<std::string>{"banner bottom full"});
    }
    EXPECT_EQ(screen.calls.back(), "hide banner");
    auto inter = a.CreateInterstitial("local-a/interstitial");
    bool closed = false, failedToShow = false;
    inter->events.closed = [&] { closed = true; };
    inter->events.failedToShow = [&](const std::string&) { failedToShow = true; };
    inter->LoadAd({});
    Until([&] { return inter->IsLoaded(); });
    inter->Show();
    EXPECT_EQ(screen.calls.back(), "interstitial");
    screen.interstitial();
    EXPECT_TRUE(closed);
    inter->Show();
    EXPECT_TRUE(failedToShow);
}

// A tiny ad service that answers what the test says, for the broken creatives.
struct BrokenService {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    explicit BrokenService(std::string ad, std::string picture = "not a png") {
        server.Get("/ads/v1/ad", [ad](const httplib::Request&, httplib::Response& res) {
            res.set_content(ad, "application/json");
        });
        server.Get(R"(/p\.png)", [picture](const httplib::Request&, httplib::Response& res) {
            res.set_content(picture, "image/png");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~BrokenService() {
        server.stop();
        thread.join();
    }
};

struct FaultCase {
    const char* what;
    std::string reason;  // a part of the failure's reason
};

class LoadFaults : public AdClientTest, public ::testing::WithParamInterface<FaultCase> {};

// Each fault answers a failed load with its reason in a later frame; the frames go on
// meanwhile, and nothing is loaded.
TEST_P(LoadFaults, AFaultyServiceFailsTheLoadWithoutHoldingAFrame) {
    const std::string what = GetParam().what;
    std::unique_ptr<BrokenService> broken;
    const std::string good =
        R"({"fill":true,"ad":"a1","unit":"local-a/interstitial","format":"interstitial",)"
        R"("creative":"joker","title":"T","line":"L","picture":"/p.png"})";
    if (what == "down") {
        client.port = test::FreePort();
    } else if (what == "noFill") {
        config.fillRate = 0.0;
        StartService();
    } else if (what == "slow") {
        config.latencySeconds = 1.5;
        StartService();
        client.requestSeconds = 0.3;
    } else {
        std::string ad = good, picture = "not a png";
        if (what == "notJson") ad = "<html>";
        if (what == "missingTitle") ad.replace(ad.find(R"("title":"T",)"), 12, "");
        if (what == "anotherUnit")
            ad.replace(ad.find("local-a/interstitial"), 20, "local-a/banner");
        if (what == "truncatedPicture") {
            social::Rgba img;
            img.width = img.height = 64;
            img.pixels.assign(64 * 64 * 4, 200);
            picture = social::EncodePng(img).substr(0, 60);  // its header whole, its data not
        }
        if (what == "videoWithoutLength")
            ad.replace(ad.find(R"("format":"interstitial")"), 23, R"("format":"video")");
        broken = std::make_unique<BrokenService>(ad, picture);
        client.port = broken->port;
    }
    HttpAdNetworkA a(client);
    auto inter = a.CreateInterstitial("local-a/interstitial");
    std::string error;
    inter->events.failedToLoad = [&](const std::string& e) { error = e; };
    bool loaded = false;
    inter->events.loaded = [&] { loaded = true; };
    const long before = engine::Time::frameCount();
    inter->LoadAd({});
    EXPECT_TRUE(error.empty()) << "never inside the call";
    Until([&] { return !error.empty(); });
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_GT(engine::Time::frameCount(), before);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(inter->IsLoaded());
    inter->Show();
    EXPECT_TRUE(screen.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFaults,
                         ::testing::Values(FaultCase{"down", "no answer"},
                                           FaultCase{"noFill", "no fill"},
                                           FaultCase{"slow", "no answer"},
                                           FaultCase{"notJson", "broken creative"},
                                           FaultCase{"missingTitle", "broken creative"},
                                           FaultCase{"anotherUnit", "broken creative"},
                                           FaultCase{"videoWithoutLength", "broken creative"},
                                           FaultCase{"badPicture", "not a PNG"},
                                           FaultCase{"truncatedPicture", "does not decode"}),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace tp::sdk
