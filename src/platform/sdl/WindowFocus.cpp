/*
 * Answers focus questions about, and raises, one window remembered per thread, so a thread that
 * never called UseFocusWindow has none and counts as in front.
 */
#include "platform/sdl/WindowFocus.h"

#include <SDL.h>

namespace tp::sdl {

namespace {
thread_local SDL_Window* tWindow = nullptr;
}

void UseFocusWindow(SDL_Window* window) {
    tWindow = window;
}

bool WindowInFront() {
    if (!tWindow) return true;
    const Uint32 flags = SDL_GetWindowFlags(tWindow);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

void RaiseWindow() {
    if (!tWindow) return;
    SDL_ShowWindow(tWindow);
    SDL_RestoreWindow(tWindow);
    SDL_RaiseWindow(tWindow);
}

}  // namespace tp::sdl
