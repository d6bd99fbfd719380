// Whether the game's window is in front, and bringing it there: what the push client asks
// to decide on a desktop notification and to answer one that was picked.
// Thread rule: main thread.
#pragma once

struct SDL_Window;

namespace tp::sdl {

// The window these answer for (Window sets it; nullptr: none, as in a headless run).
void UseFocusWindow(SDL_Window* window);
// True when the window has the keyboard focus, and when there is no window at all.
bool WindowInFront();
// Shows, restores and raises the window.
void RaiseWindow();

}  // namespace tp::sdl
