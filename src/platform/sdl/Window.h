// The SDL2 window of the game: the letterboxed 1280x720 canvas, mouse and touch as taps,
// Escape as the back key, text input, drawing of the 3D scene and over it the UI model in
// the engine's Draw phase, sound, and screenshots. RunWindow is what main() calls.
// Thread rule: everything on the main thread (the one that called Open).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/Renderer3d.h"
#include "platform/sdl/UiRenderer.h"
#include "platform/sdl/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace tp::engine {
class Button;
class Slider;
}  // namespace tp::engine

namespace tp::sdl {

struct WindowOptions {
    int width = 1280, height = 720;
    std::string title = "Teen Patti";
    // With a path: render off-screen (offscreen video driver, software renderer, dummy
    // audio), run afterSeconds of game time in frames of 1/60 s, write the PNG and return.
    std::string screenshotPath;
    double afterSeconds = 3.0;
    // Screenshot runs: objects to tap by name, in order, each the first frame it is active
    // and on top under its own centre, half a second after the previous tap at the earliest
    // (so a picture can show what lies behind a choice).
    std::vector<std::string> presses;
    // Step frames of 1/60 s as fast as possible instead of following the wall clock.
    bool fast = false;
    bool offscreen = false;         // the offscreen video driver (tests, benchmarks)
    bool softwareRenderer = false;  // never a GPU renderer
    // "auto": the GPU renderer unless its OpenGL draws in software (Mesa's llvmpipe without a
    // GPU), where SDL's own software renderer costs a fraction; "gpu": the GPU renderer
    // whatever it is; "software": SDL's software renderer. Empty: the setting
    // "render.driver", else "auto".
    std::string renderDriver;
    bool audio = true;
    // The regular face of the font; empty: the setting "font.path", then the usual places.
    std::string fontPath;
};

class Window {
public:
    // Starts SDL video, fonts and (unless off) audio, opens the window and hooks drawing into
    // the engine's Draw phase and sound into its audio log. Answers nullptr with the reason.
    static std::unique_ptr<Window> Open(engine::Engine& engine, const WindowOptions& options,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Turns pending SDL events into engine input. Answers false once the window was closed.
    // Minimising, the system sending the app to the background and a request to quit pause
    // the engine (OnApplicationPause, and the preference store flushed); coming back resumes.
    bool PumpEvents();
    // Handles one event as PumpEvents would (tests feed synthetic events here).
    bool HandleEvent(const SDL_Event& e);
    // Shows what was drawn since the last Present; nothing when nothing was.
    void Present();

    // Drawing can be switched off for frames nobody sees (screenshot runs).
    void SetDrawing(bool on) { drawing_ = on; }
    // With it on, a frame is drawn (and presented) only when the engine's redraw rule says
    // the picture changed (Engine::NeedsRedraw); the window's own events (exposed, resized)
    // ask for a redraw. With SDL's software renderer, whose picture stays in the window
    // surface, only the area that changed is drawn again and sent to the screen. Off (the
    // default), every frame draws whole.
    void SetSkipUnchanged(bool on) { skipUnchanged_ = on; }
    long framesDrawn() const { return framesDrawn_; }
    // Draws the current state now, outside a frame.
    void DrawNow();

    // A copy of the drawn picture (ARGB8888), or nullptr with the reason. Caller frees it.
    SDL_Surface* Capture(std::string& error);
    bool SaveScreenshot(const std::string& path, std::string& error);

    Viewport viewport() const;
    // Canvas coordinates of a point in window coordinates.
    engine::Vec2 WindowToCanvas(float x, float y) const;

    UiRenderer& ui() { return *ui_; }
    // The 3D scene, drawn under the UI.
    Renderer3d& scene3d() { return *scene3d_; }
    Audio& audio() { return audio_; }
    SDL_Window* sdlWindow() { return window_; }
    SDL_Renderer* sdlRenderer() { return renderer_; }
    bool vsync() const { return vsync_; }
    // The engine's vibration: a short shake of a window on the desktop (none off-screen or
    // full screen). Whether one is running now.
    bool shaking() const { return shakeEnd_ != 0; }
    // SDL's name of the renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    // Seconds between frames: the display's refresh period when presents wait for it, else
    // 1/60 s.
    double framePeriod() const;

private:
    explicit Window(engine::Engine& engine) : engine_(engine) {}
    void Draw();
    // Draws the canvas, or only the part of it within the clip (output pixels).
    void DrawCanvas(const SDL_Rect* clip);
    void PointerDown(engine::Vec2 p);
    void PointerMove(engine::Vec2 p);
    void PointerUp(engine::Vec2 p);
    void DragSlider(engine::Vec2 p);
    void StartShake();
    void StepShake();

    engine::Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool ttf_ = false, video_ = false;
    Fonts fonts_;
    std::unique_ptr<ArtBook> art_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<Renderer3d> scene3d_;
    Audio audio_;
    int drawHook_ = 0;
    bool drawing_ = true;
    bool skipUnchanged_ = false;
    bool unpresented_ = false;
    bool partial_ = false;  // the renderer keeps its picture between presents
    bool wholePresent_ = true;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // output pixels to present
    Viewport drawnView_;
    long framesDrawn_ = 0;
    bool offscreen_ = false;
    uint32_t shakeEnd_ = 0;        // SDL ticks; 0 while still
    int shakeX_ = 0, shakeY_ = 0;  // where the window stands still

    // The press in progress: its target, the button showing the pressed look, a slider drag.
    engine::Ref<engine::GameObject> pressed_;
    engine::Ref<engine::Button> held_;
    engine::Ref<engine::Slider> dragging_;
    long long finger_ = -1;
    bool pointerDown_ = false;
};

// Runs the game in a window until it is closed or the engine asks to quit; with a screenshot
// path, renders off-screen and writes the PNG. The caller has loaded the first scene.
// Answers the process exit code: 0, or 1 with a message on stderr.
int RunWindow(engine::Engine& engine, const WindowOptions& options);

}  // namespace tp::sdl
