// One game client at an online table for scene tests: the real "OnlineGameScene" on its own
// thread with its own net::Client, stepping the test's SteppedClock, driven by pressing the
// scene's buttons by name (or by a scripted bot that presses them), with an optional
// off-screen window for pictures.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/ControleTurn.h"
#include "online/OnlineBot.h"
#include "online/Player.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "platform/net/Client.h"
#include "platform/sdl/Window.h"
#include "profile/omni.h"
#include "scenes/SceneRegistry.h"
#include "support/SteppedClock.h"
#include "support/ThreadTasks.h"
#include "table_view/AnimScript.h"
#include "table_view/TurnAnim.h"

namespace tp::testing {

using testsupport::SteppedClock;

struct GameOptions {
    bool bot = false;  // a seeded bot plays the user's seat
    bool pressButtons =
        false;            // the user's own turns: See once, then Chaal, by the panel's buttons
    bool window = false;  // an off-screen window, for pictures
    bool botUsesPanel = false;  // the bot presses the action panel's buttons
    // Stored preferences to start with ("View3_D", "F_char", ...), set before the scene loads.
    std::vector<std::pair<std::string, int>> prefs;
};

// One game on its own thread, stepping with the test's clock; the test runs code on that
// thread through Run.
class Game {
public:
    Game(int relayPort, int webPort, SteppedClock& clock, uint64_t seed, GameOptions options = {})
        : clock_(clock),
          seed_(seed),
          options_(options),
          thread_([this, relayPort, webPort] { Main(relayPort, webPort); }) {
        ready_.get_future().wait();
    }
    ~Game() {
        stop_ = true;
        thread_.join();
    }

    template <class F>
    auto Run(F fn) -> decltype(fn()) {
        return tasks_.Run(fn);
    }
    // Asks pred every frame until it holds or `seconds` of real time pass (a guard: the
    // clock waits for every game, so game time does not run out on a slow machine).
    bool WaitFor(const std::function<bool()>& pred, double seconds = 30.0) {
        return tasks_.WaitFor(pred, seconds);
    }

    // Game thread only.
    static engine::GameObject* Obj(const std::string& name) {
        for (auto* o : engine::SceneManager::GetActiveScene().AllObjects())
            if (o->name() == name) return o;
        return nullptr;
    }
    static bool Shown(const std::string& name) { return IsShowing(Obj(name)); }
    static std::string TextOf(const std::string& name) {
        auto* o = Obj(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    bool Press(const std::string& name) { return host_->Press(name); }
    // The bot of a game made with `bot`, or nullptr. Game thread only.
    OnlineBot* Bot() const { return bot_; }
    // Runs after each frame. Game thread only (set it through Run).
    std::function<void()> afterFrame;
    // Draws the current frame into the PNG; false without a window.
    bool Picture(const std::string& path) {
        if (window_ == nullptr) return false;
        window_->DrawNow();
        std::string error;
        return window_->SaveScreenshot(path, error);
    }
    static AnimScript* View() {
        engine::GameObject* o = engine::GameObject::FindWithTag("AnimAll");
        return o ? o->GetComponent<AnimScript>() : nullptr;
    }
    static ControleTurn* Turn() {
        engine::GameObject* o = engine::GameObject::FindWithTag("turn");
        return o ? o->GetComponent<ControleTurn>() : nullptr;
    }
    static bool Seated() {
        auto* t = Turn();
        return t && t->my_playerScript && t->my_playerScript->IsMine();
    }
    static int Actor() { return net::Client::Current().LocalActorId(); }
    static std::string Nick() { return net::Client::Current().NickName(); }
    // The screen seat that shows the named player, or -1.
    static int SeatShowing(const std::string& nick) {
        auto* v = View();
        for (int s = 0; v && s < 4; ++s)
            if (v->otherPosi[static_cast<size_t>(s)]->activeInHierarchy() &&
                v->OtherName[static_cast<size_t>(s)]->text == nick)
                return s;
        return -1;
    }

    static std::string Describe() {
        std::string out = "room " +
                          std::string(net::Client::Current().CurrentRoom()
                                          ? net::Client::Current().CurrentRoom()->name
                                          : "-") +
                          " players " + std::to_string(net::Client::Current().PlayerList().size()) +
                          " nick '" + Nick() + "'";
        auto* v = View();
        for (int s = 0; v && s < 4; ++s)
            out += " | seat" + std::to_string(s) +
                   (v->otherPosi[static_cast<size_t>(s)]->activeSelf() ? " on '" : " off '") +
                   v->OtherName[static_cast<size_t>(s)]->text + "'";
        if (v) out += " myPos " + std::to_string(v->myVirtualPosi) + " k " + std::to_string(v->k);
        for (size_t n = 0; v && n < v->PosiTable.size() && n < v->P_TableID.size(); ++n)
            out += " pair " + std::to_string(v->PosiTable[n]) + "=" +
                   std::to_string(v->P_TableID[n].actorId);
        if (auto* t = Turn()) out += t->isWatchany ? " watching" : " playing";
        for (auto& p : net::Client::Current().PlayerList())
            out += " [" + std::to_string(p.actorId) + " '" + p.nickName + "']";
        return out;
    }

    // Through the splash, the entry choice and the menu to a quick-play table.
    bool EnterTable() {
        if (!WaitFor([this] { return Shown("PlayasObj") && Press("GuestBtn"); })) return false;
        if (!WaitFor([] { return Shown("MenuObj") && net::Client::Current().InsideLobby(); }))
            return false;
        if (!WaitFor([this] { return Press("PlayNowBtn"); })) return false;
        return WaitFor([] { return Seated() && Shown("gamePlayObj"); });
    }

private:
    void Main(int relayPort, int webPort) {
        omni::ResetAll();
        engine::TestHost host(seed_);  // distinct seeds give distinct guest names
        host_ = &host;
        auto& settings = engine::Settings::Current();
        settings.Override("relay.host", "127.0.0.1");
        settings.Override("relay.port", std::to_string(relayPort));
        settings.Override("internet.checkUrl", "http://127.0.0.1:" + std::to_string(webPort) + "/");
        net::Client client(&host.engine());
        for (const auto& [key, value] : options_.prefs) engine::PlayerPrefs::SetInt(key, value);
        RegisterGameScenes();
        host.LoadScene("OnlineGameScene");
        if (options_.bot) {
            auto& bot = engine::GameObject::Create("Bot")->AddComponent<OnlineBot>(seed_);
            bot.wander = false;
            bot.usePanel = options_.botUsesPanel;
            engine::GameObject::DontDestroyOnLoad(&bot.gameObject());
            bot_ = &bot;
        }
        std::unique_ptr<sdl::Window> window;
        if (options_.window) {
            sdl::WindowOptions o;
            o.offscreen = true;
            o.softwareRenderer = true;
            o.audio = false;
            std::string error;
            window = sdl::Window::Open(host.engine(), o, error);
            if (window)
                window->SetDrawing(false);
            else
                std::fprintf(stderr, "no off-screen window: %s\n", error.c_str());
        }
        window_ = window.get();
        ready_.set_value();
        const double kFrame = clock_.frame();
        const int id = clock_.Attach();
        while (!stop_) {
            tasks_.RunPending();
            // Every game steps one shared clock, a frame once all have run the last one and
            // the network is still.
            const double target = clock_.Time();
            while (host.engine().gameTime() + kFrame / 2 <= target) {
                host.Step(kFrame);
                if (options_.pressButtons && Shown("BackImgObj") && !host.Press("SeeBtnObj"))
                    host.Press("ChaalBtnObj");
                if (afterFrame) afterFrame();
            }
            clock_.Reached(id, host.engine().gameTime());
            clock_.WaitPast(target);
        }
        clock_.Detach(id);
        client.Disconnect();
        window_ = nullptr;
        window.reset();
        host.engine().Shutdown();
        host_ = nullptr;
        bot_ = nullptr;
    }

    SteppedClock& clock_;
    uint64_t seed_;
    GameOptions options_;
    sdl::Window* window_ = nullptr;
    testsupport::ThreadTasks tasks_;
    std::atomic<bool> stop_{false};
    std::promise<void> ready_;
    engine::TestHost* host_ = nullptr;
    OnlineBot* bot_ = nullptr;
    std::thread thread_;
};

}  // namespace tp::testing
