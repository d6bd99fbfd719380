// Screenshots a scene test takes when the environment names a prefix: an off-screen window
// at 1280x720 on the software renderer, each shot drawn after one more frame and written as
// PREFIX-NAME.png. Without the variable it draws nothing and the test runs as it would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/TestHost.h"
#include "platform/sdl/Window.h"

namespace tp::testsupport {

class ShotWindow {
public:
    ShotWindow(engine::TestHost& host, const char* envVar) : host_(host) {
        const char* prefix = std::getenv(envVar);
        if (prefix == nullptr) return;
        prefix_ = prefix;
        sdl::WindowOptions o;
        o.offscreen = true;
        o.softwareRenderer = true;
        o.audio = false;
        window_ = sdl::Window::Open(host.engine(), o, error_);
        EXPECT_TRUE(window_) << error_;
    }

    void Shot(const std::string& name) {
        if (!window_) return;
        host_.Step(1.0 / 30);
        std::string error;
        EXPECT_TRUE(window_->SaveScreenshot(prefix_ + "-" + name + ".png", error)) << error;
    }

private:
    engine::TestHost& host_;
    std::string prefix_, error_;
    std::unique_ptr<sdl::Window> window_;
};

}  // namespace tp::testsupport
