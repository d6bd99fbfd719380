// The DejaVu fonts opened at the pixel sizes asked for. The regular face's path is a
// setting ("font.path"); the bold face is looked for next to it, then in the usual places.
// Thread rule: the thread that initialised SDL_ttf.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/Pixmap.h"

typedef struct _TTF_Font TTF_Font;

namespace tp::sdl {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Fonts {
public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Finds the regular and bold faces, trying `preferred` first. Needs TTF_Init.
    // Answers false with a message naming every path tried.
    bool Open(const std::string& preferred, std::string& error);
    // Closes every opened size (before TTF_Quit).
    void Close();
    bool ready() const { return !regularPath_.empty(); }
    const std::string& regularPath() const { return regularPath_; }

    // nullptr when the face cannot be opened at that size (the error is reported once).
    TTF_Font* Get(int pixelSize, bool bold);

    // The text's coverage as the alpha of a white picture; empty picture (1x1) for no text.
    Pixmap RenderMask(const std::string& utf8, int pixelSize, bool bold);

    // Candidate paths for a face, most likely first.
    static std::vector<std::string> Candidates(const std::string& preferred, bool bold);

private:
    std::string regularPath_, boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    bool reported_ = false;
};

}  // namespace tp::sdl
