// Frame benchmark of the SDL back end with the software renderer at 1280x720, off-screen:
// time from process start to the first drawn frame of the menu, the median (and 95th
// percentile) frame time at the offline table with the bot playing, and peak resident memory.
// Targets: first frame 300 ms, median frame 8 ms, peak memory 120 MB.
//
//   build/bench_frame [--frames N]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "offline/OfflineBot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestHost.h"
#include "platform/sdl/Window.h"
#include "scenes/OfflineScene.h"
#include "scenes/OnlineGameScene.h"
#include "scenes/SceneRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(10, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_frame [--frames N]\n");
            return 2;
        }
    }
    constexpr double kStep = 1.0 / 60.0;
    tp::engine::TestHost host(1);
    tp::RegisterGameScenes();
    host.LoadScene(tp::kOnlineGameSceneName);
    tp::sdl::WindowOptions options;
    options.offscreen = true;
    options.softwareRenderer = true;
    options.audio = true;
    std::string error;
    auto window = tp::sdl::Window::Open(host.engine(), options, error);
    if (!window) {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        return 1;
    }
    host.Step(kStep);
    window->Present();
    const double firstFrameMs = Ms(kProcessStart, Clock::now());

    tp::EnterOfflineTable();
    tp::engine::SceneManager::LoadScene(tp::kOfflineSceneName);
    host.Step(kStep);
    tp::engine::GameObject::Create("OfflineBot")->AddComponent<tp::OfflineBot>(1);
    for (int i = 0; i < 120; ++i) {  // the table's first deal and texture warm-up
        host.Step(kStep);
        window->Present();
    }
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        window->PumpEvents();
        host.Step(kStep);
        window->Present();
        times.push_back(Ms(t0, Clock::now()));
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    const double peak = PeakMb();
    auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
    std::printf("first_frame_ms=%.1f (target 300: %s)\n", firstFrameMs,
                verdict(firstFrameMs <= 300));
    std::printf(
        "median_frame_ms=%.2f p95_frame_ms=%.2f max_frame_ms=%.2f frames=%d (target 8: %s)\n",
        median, p95, times.back(), frames, verdict(median <= 8));
    std::printf("peak_rss_mb=%.1f (target 120: %s)\n", peak, verdict(peak <= 120));
    std::printf("textures=%zu texts=%zu\n", window->ui().cachedTextures(),
                window->ui().cachedTexts());
    return 0;
}
