#include "platform/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Vibration.h"
#include "platform/sdl/WindowFocus.h"

namespace tp::sdl {

using engine::Input;
using engine::Key;
using engine::Vec2;

namespace {

constexpr double kStep = 1.0 / 60.0;
// Frames between scripted taps, so a panel's opening animation is over before the next one.
constexpr long kPressGap = 30;

// Taps the object's centre when it is active and the topmost target there.
bool TapWhenShown(const std::string& name) {
    engine::GameObject* target = engine::GameObject::Find(name);
    if (!target) return false;
    const engine::RectTransform r = target->WorldRect();
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    if (Input::HitTest(cx, cy) != target) return false;
    Input::QueueTap(cx, cy);
    return true;
}

// The renderer's OpenGL implementation when it draws in software (Mesa's llvmpipe, softpipe
// or swrast), else empty; a renderer that is not OpenGL counts as a GPU one.
std::string SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return {};
    std::string gl(reinterpret_cast<const char*>(name)), lower = gl;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(soft) != std::string::npos) return gl;
    return {};
}

// Output pixels of the canvas within the letterbox.
SDL_Rect CanvasRect(const Viewport& v) {
    return {static_cast<int>(std::lround(v.offsetX)), static_cast<int>(std::lround(v.offsetY)),
            static_cast<int>(std::lround(kCanvasWidth * v.scale)),
            static_cast<int>(std::lround(kCanvasHeight * v.scale))};
}

template <class T>
T* Enabled(engine::GameObject& o) {
    for (auto* c : o.GetComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::Open(engine::Engine& engine, const WindowOptions& options,
                                     std::string& error) {
    std::unique_ptr<Window> w(new Window(engine));
    if (options.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    std::string driver = !options.renderDriver.empty()
                             ? options.renderDriver
                             : engine::Settings::Current().GetString("render.driver", "auto");
    if (driver != "auto" && driver != "gpu" && driver != "software") {
        std::fprintf(stderr, "teenpatti: render.driver '%s' is not auto, gpu or software; auto\n",
                     driver.c_str());
        driver = "auto";
    }
    bool software = options.offscreen || options.softwareRenderer || driver == "software";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touch is handled as such; the mouse copies SDL would make of it are ignored below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    w->video_ = true;
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    w->ttf_ = true;
    const std::string fontPath = !options.fontPath.empty() ? options.fontPath
                                                           : engine::Settings::Current().GetString(
                                                                 "font.path", kDefaultFontPath);
    if (!w->fonts_.Open(fontPath, error)) return nullptr;

    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(64, options.width), std::max(36, options.height), flags);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    if (!options.offscreen) UseFocusWindow(w->window_);
    if (!software) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const std::string softGl =
            w->renderer_ && driver == "auto" ? SoftwareGl(w->renderer_) : std::string();
        if (!softGl.empty()) {
            // Without a GPU, OpenGL runs on the processor through threads of its own and
            // costs several times what SDL's software renderer does for the same picture.
            std::fprintf(stderr,
                         "teenpatti: OpenGL draws in software here (%s): drawing with SDL's "
                         "software renderer (setting render.driver \"gpu\" keeps OpenGL)\n",
                         softGl.c_str());
            SDL_DestroyRenderer(w->renderer_);
            w->renderer_ = nullptr;
        }
        SDL_RendererInfo info;
        w->vsync_ = w->renderer_ && SDL_GetRendererInfo(w->renderer_, &info) == 0 &&
                    (info.flags & SDL_RENDERER_PRESENTVSYNC);
    }
    if (!w->renderer_) {
        // Else SDL backs the window surface with a GL texture, whose software driver alone
        // costs some 75 MB of memory and the processor time the software renderer saves.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // Only SDL's software renderer keeps its picture from one present to the next (in the
    // window surface); a GPU renderer's back buffer is undefined after one.
    w->partial_ = w->rendererName() == "software";
    w->art_ = std::make_unique<ArtBook>(w->fonts_);
    w->ui_ = std::make_unique<UiRenderer>(w->renderer_, *w->art_, w->fonts_);
    w->scene3d_ = std::make_unique<Renderer3d>(w->renderer_, *w->art_, *w->ui_);
    Window* const self = w.get();
    w->ui_->SetViewDraw([self](const engine::Camera& cam, engine::GameObject& viewObject) {
        self->scene3d_->DrawView(cam, viewObject, self->drawnView_);
    });

    if (options.audio) {
        std::string audioError;
        if (!w->audio_.Open(audioError))
            std::fprintf(stderr, "teenpatti: %s\n", audioError.c_str());
    }
    engine::AudioLog::SetSink([self](const engine::AudioPlay& p) { self->audio_.Handle(p); });
    w->offscreen_ = options.offscreen;
    engine::Vibration::SetSink([self] { self->StartShake(); });
    w->drawHook_ = engine.AddPhaseHook(engine::FramePhase::Draw, [self] { self->Draw(); });
    SDL_StartTextInput();
    return w;
}

Window::~Window() {
    if (drawHook_) engine_.RemovePhaseHook(drawHook_);
    engine::AudioLog::SetSink(nullptr);
    engine::Vibration::SetSink(nullptr);
    if (shakeEnd_ != 0) SDL_SetWindowPosition(window_, shakeX_, shakeY_);
    scene3d_.reset();
    ui_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        UseFocusWindow(nullptr);
        SDL_DestroyWindow(window_);
    }
    fonts_.Close();
    if (ttf_) TTF_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Viewport Window::viewport() const {
    int ow = 1280, oh = 720;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return Viewport::Fit(ow, oh);
}

Vec2 Window::WindowToCanvas(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Window points and output pixels differ on high-density screens.
    const float px = x * ow / std::max(1, ww), py = y * oh / std::max(1, wh);
    const Viewport v = Viewport::Fit(ow, oh);
    return {v.ToCanvasX(px), v.ToCanvasY(py)};
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return {};
    return info.name;
}

double Window::framePeriod() const {
    SDL_DisplayMode mode;
    if (vsync_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 30 &&
        mode.refresh_rate <= 360)
        return 1.0 / mode.refresh_rate;
    return kStep;
}

void Window::Draw() {
    if (!drawing_) return;
    const bool sameView = viewport() == drawnView_;
    if (skipUnchanged_ && sameView && !engine_.NeedsRedraw()) return;
    engine::RectTransform area;
    if (!skipUnchanged_ || !partial_ || !sameView || !engine_.RedrawArea(area)) {
        DrawNow();
        return;
    }
    // Output pixels of the changed area, a pixel over on each side for smoothed edges.
    const Viewport v = drawnView_;
    const int x0 = static_cast<int>(std::floor(v.offsetX + area.x * v.scale)) - 2;
    const int y0 = static_cast<int>(std::floor(v.offsetY + area.y * v.scale)) - 2;
    const int x1 = static_cast<int>(std::ceil(v.offsetX + (area.x + area.w) * v.scale)) + 2;
    const int y1 = static_cast<int>(std::ceil(v.offsetY + (area.y + area.h) * v.scale)) + 2;
    SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    const SDL_Rect canvas = CanvasRect(v);
    if (!SDL_IntersectRect(&clip, &canvas, &clip)) {
        engine_.MarkDrawn();  // changes off the canvas only
        return;
    }
    DrawCanvas(&clip);
    if (!unpresented_ || wholePresent_) {
        dirtyX0_ = clip.x;
        dirtyY0_ = clip.y;
        dirtyX1_ = clip.x + clip.w;
        dirtyY1_ = clip.y + clip.h;
    } else {
        dirtyX0_ = std::min(dirtyX0_, clip.x);
        dirtyY0_ = std::min(dirtyY0_, clip.y);
        dirtyX1_ = std::max(dirtyX1_, clip.x + clip.w);
        dirtyY1_ = std::max(dirtyY1_, clip.y + clip.h);
    }
    if (!unpresented_) wholePresent_ = false;
    unpresented_ = true;
}

void Window::DrawNow() {
    const Viewport v = viewport();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Only the letterbox bars need clearing: the canvas is painted whole below.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const SDL_Rect canvas = CanvasRect(v);
    if (canvas.x > 0 || canvas.y > 0 || canvas.w < outW || canvas.h < outH) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    drawnView_ = v;
    DrawCanvas(nullptr);
    unpresented_ = true;
    wholePresent_ = true;
}

void Window::DrawCanvas(const SDL_Rect* clip) {
    const Viewport v = drawnView_;
    const SDL_Rect canvas = CanvasRect(v);
    const SDL_Rect& area = clip ? *clip : canvas;
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const std::vector<engine::GameObject*> roots = engine::SceneManager::DrawRoots();
    // Under a 3D picture that covers the area the backdrop would only be painted over.
    if (!scene3d_->Covers(roots, v, area)) {
        SDL_SetRenderDrawColor(renderer_, 26, 14, 22, 255);
        SDL_RenderFillRect(renderer_, &area);
    }
    scene3d_->Draw(roots, v, &area);
    ui_->Draw(roots, v, engine_.realTime());
    SDL_RenderSetClipRect(renderer_, nullptr);
    ++framesDrawn_;
    engine_.MarkDrawn();
}

void Window::Present() {
    // Presenting an undrawn frame would show a stale back buffer, and costs a full copy.
    if (!unpresented_) return;
    unpresented_ = false;
    if (wholePresent_ || !partial_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // The software renderer draws into the window surface: send only what was drawn again.
    SDL_RenderFlush(renderer_);
    const SDL_Rect r{dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    wholePresent_ = true;
}

void Window::DragSlider(Vec2 p) {
    engine::Slider* s = dragging_.get();
    if (!s || !s->interactable) return;
    const engine::RectTransform r = s->gameObject().WorldRect();
    s->SetFromFraction(SliderGeometry::Of(r.w, r.h).FractionAt(p.x - r.x, r.w));
}

void Window::PointerDown(Vec2 p) {
    pointerDown_ = true;
    pressed_.Reset(nullptr);
    held_.Reset(nullptr);
    dragging_.Reset(nullptr);
    if (!Viewport::OnCanvas(p.x, p.y)) return;
    Input::QueuePointerDown(p.x, p.y);
    engine::GameObject* hit = Input::HitTest(p.x, p.y);
    if (!hit) return;
    pressed_.Reset(hit);
    if (auto* b = Enabled<engine::Button>(*hit); b && b->interactable) {
        b->heldDown = true;
        held_.Reset(b);
    } else if (auto* s = Enabled<engine::Slider>(*hit); s && s->interactable) {
        dragging_.Reset(s);
        DragSlider(p);
    }
}

void Window::PointerMove(Vec2 p) {
    if (!pointerDown_) return;
    if (dragging_) {
        DragSlider(p);
        return;
    }
    // The pressed look follows the pointer: sliding off a button lets it go.
    if (auto* b = held_.get())
        b->heldDown = Viewport::OnCanvas(p.x, p.y) && Input::HitTest(p.x, p.y) == pressed_.get();
}

void Window::PointerUp(Vec2 p) {
    if (!pointerDown_) return;
    pointerDown_ = false;
    if (auto* b = held_.get()) b->heldDown = false;
    held_.Reset(nullptr);
    if (dragging_) {
        dragging_.Reset(nullptr);
        pressed_.Reset(nullptr);
        return;
    }
    // A tap is a press and release over the same target; a release elsewhere still counts
    // as a tap on nothing, which ends a text edit as a tap on the background would.
    engine::GameObject* target = pressed_.get();
    pressed_.Reset(nullptr);
    if (!Viewport::OnCanvas(p.x, p.y)) return;
    engine::GameObject* hit = Input::HitTest(p.x, p.y);
    if (hit == target) Input::QueueTap(p.x, p.y);
}

bool Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // The last chance to keep what the game holds: pause as the system would.
            engine_.SetPaused(true);
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            engine_.SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.SetPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(
                    WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                PointerMove(
                    WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(
                    WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger at a time, as a phone game takes one tap at a time.
            if (e.type == SDL_FINGERDOWN) {
                if (finger_ >= 0) break;
                finger_ = static_cast<long long>(e.tfinger.fingerId);
            } else if (static_cast<long long>(e.tfinger.fingerId) != finger_) {
                break;
            }
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            const Vec2 p = WindowToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
            if (e.type == SDL_FINGERDOWN)
                PointerDown(p);
            else if (e.type == SDL_FINGERMOTION)
                PointerMove(p);
            else {
                PointerUp(p);
                finger_ = -1;
            }
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                if (!e.key.repeat) Input::QueueKeyDown(Key::Escape);
            } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                if (!e.key.repeat) Input::QueueKeyDown(Key::Enter);
            } else if (k == SDLK_BACKSPACE) {
                Input::QueueKeyDown(Key::Backspace);
            } else if (k == SDLK_LEFT) {
                Input::QueueKeyDown(Key::Left);
            } else if (k == SDLK_RIGHT) {
                Input::QueueKeyDown(Key::Right);
            } else if (k == SDLK_UP) {
                Input::QueueKeyDown(Key::Up);
            } else if (k == SDLK_DOWN) {
                Input::QueueKeyDown(Key::Down);
            } else if (k == SDLK_SPACE) {
                if (!e.key.repeat) Input::QueueKeyDown(Key::Space);
            }
            break;
        }
        case SDL_TEXTINPUT:
            Input::QueueText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            // Shown, exposed, resized, moved between screens: what was shown may be gone.
            engine_.RequestRedraw();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_.SetPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine_.SetPaused(false);
            break;
        default:
            break;
    }
    return true;
}

bool Window::PumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!HandleEvent(e)) open = false;
    StepShake();
    return open;
}

// A quarter of a second of small jumps round the window's place, then back to it.
constexpr uint32_t kShakeMillis = 250;
constexpr int kShakePixels = 6;

void Window::StartShake() {
    if (offscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return;
    if (shakeEnd_ == 0) SDL_GetWindowPosition(window_, &shakeX_, &shakeY_);
    shakeEnd_ = std::max<uint32_t>(1, SDL_GetTicks() + kShakeMillis);
}

void Window::StepShake() {
    if (shakeEnd_ == 0) return;
    const uint32_t now = SDL_GetTicks();
    if (static_cast<int32_t>(shakeEnd_ - now) <= 0) {
        SDL_SetWindowPosition(window_, shakeX_, shakeY_);
        shakeEnd_ = 0;
        return;
    }
    const int step = static_cast<int>(now / 30) % 4;
    static constexpr int kDx[4] = {1, -1, 1, -1}, kDy[4] = {0, 1, -1, 0};
    SDL_SetWindowPosition(window_, shakeX_ + kDx[step] * kShakePixels,
                          shakeY_ + kDy[step] * kShakePixels / 2);
}

SDL_Surface* Window::Capture(std::string& error) {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) !=
        0) {
        error = std::string("cannot read the picture back: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) {
    SDL_Surface* s = Capture(error);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

int RunWindow(engine::Engine& engine, const WindowOptions& options) {
    WindowOptions o = options;
    const bool shot = !o.screenshotPath.empty();
    if (shot) {
        o.offscreen = true;
        o.softwareRenderer = true;
        o.fast = true;
    }
    std::string error;
    auto window = Window::Open(engine, o, error);
    if (!window) {
        std::fprintf(stderr, "teenpatti: %s\n", error.c_str());
        return 1;
    }
    if (shot) {
        if (!(o.afterSeconds >= 0.0)) {
            std::fprintf(stderr, "teenpatti: --after must be a number of seconds, 0 or more\n");
            return 1;
        }
        // Whole frames of 1/60 s make the picture the same on every run.
        const long frames = std::max(1L, std::lround(o.afterSeconds / kStep));
        size_t nextPress = 0;
        long lastPress = -kPressGap;
        window->SetDrawing(false);
        for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
            window->PumpEvents();
            window->SetDrawing(i == frames - 1);
            engine.Frame(kStep);
            if (nextPress < o.presses.size() && i - lastPress >= kPressGap &&
                TapWhenShown(o.presses[nextPress])) {
                ++nextPress;
                lastPress = i;
            }
        }
        for (size_t k = nextPress; k < o.presses.size(); ++k)
            std::fprintf(stderr, "teenpatti: --press %s: not tapped, it never showed\n",
                         o.presses[k].c_str());
        if (window->framesDrawn() == 0) window->DrawNow();
        if (!window->SaveScreenshot(o.screenshotPath, error)) {
            std::fprintf(stderr, "teenpatti: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // Every frame runs the game; only a frame whose picture changed is drawn and presented.
    window->SetSkipUnchanged(true);
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(window->framePeriod()));
    auto last = Clock::now();
    auto next = last;
    while (!engine.quitRequested()) {
        if (!window->PumpEvents()) break;
        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (window dragged, debugger) must not jump the game clock.
        const double dt = o.fast ? kStep : std::clamp(real, 0.0, 0.1);
        engine.Frame(dt, o.fast ? kStep : real);
        window->Present();
        if (o.fast) continue;
        // Paced by the clock, not by the present: a present that does not wait for the
        // display (no vsync, a software GL) or a frame not drawn at all would spin.
        next += period;
        const auto after = Clock::now();
        if (next < after - period) next = after;  // fell behind: no burst to catch up
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace tp::sdl
