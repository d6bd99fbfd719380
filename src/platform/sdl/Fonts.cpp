/*
 * Finds a regular and a bold face on disk, opens them at the sizes asked for and renders text into
 * pixel masks. Open settles both paths but opens no font; Get opens a size on first use and keeps
 * it in a map that owns it until Close or the destructor. RenderMask draws through Get, so it
 * shares those fonts.
 */
#include "platform/sdl/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>

namespace tp::sdl {

namespace {
// Turns a/X.ttf into a/X-Bold.ttf. A path without .ttf gives an empty string, which Candidates
// drops.
std::string BoldSibling(const std::string& path) {
    const auto dot = path.rfind(".ttf");
    if (dot == std::string::npos) return {};
    return path.substr(0, dot) + "-Bold.ttf";
}
}  // namespace

Fonts::~Fonts() {
    Close();
}

void Fonts::Close() {
    // The paths stay set, so a later Get opens its sizes afresh.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
}

std::vector<std::string> Fonts::Candidates(const std::string& preferred, bool bold) {
    std::vector<std::string> out;
    if (!preferred.empty()) out.push_back(bold ? BoldSibling(preferred) : preferred);
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/share/fonts/TTF/",
          "/usr/local/share/fonts/", "/usr/share/fonts/truetype/"}) {
        out.push_back(std::string(dir) + name);
    }
    std::erase_if(out, [](const std::string& s) { return s.empty(); });
    return out;
}

bool Fonts::Open(const std::string& preferred, std::string& error) {
    auto pick = [](const std::vector<std::string>& paths) -> std::string {
        for (auto& p : paths) {
            // The error_code overload reports a path that cannot be examined as no file instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        return {};
    };
    const auto regular = Candidates(preferred, false);
    regularPath_ = pick(regular);
    if (regularPath_.empty()) {
        error = "no font found (set font.path; the fonts-dejavu-core package provides one); tried:";
        for (auto& p : regular) error += " " + p;
        return false;
    }
    // Starts from the regular path that was found, not from preferred, so the bold face is sought
    // beside the face in use.
    boldPath_ = pick(Candidates(regularPath_, true));
    if (boldPath_.empty()) boldPath_ = regularPath_;
    return true;
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    // Clamping before the key is built makes sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 400);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    if (!ready()) return nullptr;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (!f) {
        if (!reported_) std::fprintf(stderr, "tp_sdl: cannot open font: %s\n", TTF_GetError());
        reported_ = true;
        return nullptr;
    }
    open_[key] = f;
    return f;
}

Pixmap Fonts::RenderMask(const std::string& utf8, int pixelSize, bool bold) {
    TTF_Font* f = Get(pixelSize, bold);
    if (!f || utf8.empty()) return Pixmap(1, 1);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return Pixmap(1, 1);
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) return Pixmap(1, 1);
    Pixmap pm(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        // Rows may be padded, so each is found by pitch in bytes, then copied tightly by width.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        std::copy(row, row + conv->w, pm.pixels().begin() + static_cast<ptrdiff_t>(y) * conv->w);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return pm;
}

}  // namespace tp::sdl
