// One engine instance per thread: its scenes, clock, scheduler of sequences, input state,
// audio log, and the phase hooks of the platform layers. Creating an Engine makes it the
// current engine of the calling thread (the thread-local statics of the game, such as the
// session state, belong to that thread too), so several game clients can run in one process
// on threads of their own.
//
// Frame order: input, network delivery (callbacks and remote calls), Update, sequences,
// deferred destroys, deferred scene load, drawing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Transform.h"

namespace tp::engine {

class Scene;

enum class FramePhase { Input, Network, Draw };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The calling thread's engine; nullptr when none was created on it.
    static Engine* Current();

    // Runs one frame of dt game seconds (and realDt real seconds, default the same).
    void Frame(double dt, double realDt = -1.0);

    // A function the platform layer runs in a phase of every frame; answers an id to remove it.
    int AddPhaseHook(FramePhase phase, std::function<void()> fn);
    void RemovePhaseHook(int id);

    // Loads the scene at once (start-up); otherwise use SceneManager::LoadScene.
    void LoadSceneNow(const std::string& name);

    // Destroys every object (OnDisable/OnDestroy) and every sequence; the destructor does it
    // too. Frames do nothing afterwards.
    void Shutdown();

    // Delivers OnApplicationPause to every component; going to the background (paused) also
    // flushes the preference store, as the app may not come back.
    void SetPaused(bool paused);

    // The redraw rule of a window. NeedsRedraw answers whether the picture the UI model would
    // draw now (DrawList of the draw roots) differs from the one last marked drawn, or
    // input arrived or a redraw was asked for since then. Skipping a draw skips no game time.
    bool NeedsRedraw();
    // After NeedsRedraw: true with the canvas area holding every change when the same
    // objects changed only their looks or places and no redraw was asked for; false: draw
    // everything.
    bool RedrawArea(RectTransform& area) const;
    void MarkDrawn();
    void RequestRedraw();

    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    double gameTime() const;
    double realTime() const;
    long frameCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
};

}  // namespace tp::engine
