#include "platform/sdl/SystemBrowser.h"

#include <SDL.h>

#include <cstdio>

namespace tp::sdl {

bool OpenUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    // The address is the network's login page; it carries no secret, so it can be shown.
    std::fprintf(stderr, "teenpatti: no browser could be opened (%s); open %s\n", SDL_GetError(),
                 url.c_str());
    return false;
}

}  // namespace tp::sdl
