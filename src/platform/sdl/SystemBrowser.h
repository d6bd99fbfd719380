// The system browser: opens a URL through SDL (the desktop's default handler).
// Thread rule: main thread.
#pragma once

#include <string>

namespace tp::sdl {

// Answers whether the URL was handed to a browser; only http and https URLs are opened.
bool OpenUrl(const std::string& url);

}  // namespace tp::sdl
