// End to end in the off-screen window: the menu scene drawn by the SDL back end, the game's
// real ad network clients, the server's ad service over HTTP. A rewarded video watched to its
// end in the window pays 5,000 chips once: the service signs the view and vouches for it, the
// balance rises by the reward, and nothing is paid again after.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "AdsServerOptions.h"
#include "app/AdsSetup.h"
#include "menus/MenuSceneFixture.h"
#include "platform/engine/Settings.h"
#include "platform/sdk/AdSdk.h"
#include "platform/sdl/Window.h"
#include "profile/ProfileKeys.h"
#include "server/app/ServerProcess.h"
#include "services/RewardLedger.h"

namespace tp::testing {
namespace {

namespace fs = std::filesystem;

class AdsWindow : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        dir = fs::path(::testing::TempDir()) / ("tp_ads_window_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const server::ServerOptions o = test::AdsServerOptions(dir.string());
        server = std::make_unique<server::ServerProcess>(o);
        server->Start();
        adsPort = o.adsPort;
        auto settings = std::make_shared<engine::Settings>();
        settings->Load(dir.string());
        settings->Override("ads.port", std::to_string(adsPort));
        engine::Settings::Use(settings);
        InstallAds(*settings, dir.string());
        sdl::WindowOptions w;
        w.offscreen = true;
        w.softwareRenderer = true;
        w.audio = false;
        std::string error;
        window = sdl::Window::Open(host_.engine(), w, error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        window.reset();
        UninstallAds();
        engine::Settings::Use(nullptr);
        MenuScene::TearDown();
        server.reset();
        fs::remove_all(dir);
    }
    // One frame of the window: the game steps 1/60 s; the picture is drawn ten times a
    // second (the software renderer's full frames are the slow part here).
    void Frame() {
        window->PumpEvents();
        host_.Step(1.0 / 60);
        if (++frames % 6 == 0) window->DrawNow();
    }
    long frames = 0;
    // Frames until pred holds; the work off the frame (HTTP) takes real time, so the wait is
    // a deadline on the wall clock.
    bool Until(const std::function<bool()>& pred, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    nlohmann::json Status() {
        httplib::Client c("127.0.0.1", adsPort);
        auto r = c.Get("/ads/v1/status");
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    }
    static float Chips() { return engine::PlayerPrefs::GetFloat(keys::kGuestChips); }

    fs::path dir;
    std::unique_ptr<server::ServerProcess> server;
    int adsPort = 0;
    std::unique_ptr<sdl::Window> window;
};

TEST_F(AdsWindow, ARewardedVideoWatchedToItsEndPaysFiveThousandOnce) {
    EnterAsGuest();
    ASSERT_TRUE(Until([] { return sdk::AdNetworks::B()->IsReady("rewardedVideoZone"); }))
        << "network B never loaded its rewarded placement";
    const float start = Chips();
    ASSERT_TRUE(host_.Press("RewardVideoBtn"));
    Frame();
    ASSERT_TRUE(engine::IsShowing(engine::GameObject::Find("AdVideo")));
    // Watched to its end, frame by frame in the window.
    for (int i = 0; i < 6 * 60 + 12; ++i) Frame();
    EXPECT_FALSE(engine::IsShowing(engine::GameObject::Find("AdVideo")));
    ASSERT_TRUE(Until([&] { return Chips() > start; })) << "no reward arrived";
    EXPECT_EQ(Chips(), start + 5000.0f);
    // Nothing more comes, however long the game runs, and nothing is left owed.
    for (int i = 0; i < 5 * 60; ++i) Frame();
    EXPECT_EQ(Chips(), start + 5000.0f);
    EXPECT_TRUE(RewardLedger::Owed().empty());
    const auto s = Status();
    EXPECT_EQ(s.value("local-b/rewardedVideoZone.impressions", 0.0), 1);
    EXPECT_EQ(s.value("local-b/rewardedVideoZone.completions", 0.0), 1);
    EXPECT_EQ(s.value("redeemed", 0.0), 1);
    if (const char* shots = std::getenv("TP_ADS_SHOTS")) {
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(std::string(shots) + "-paid.png", error)) << error;
    }
}

}  // namespace
}  // namespace tp::testing
