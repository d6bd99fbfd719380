// A picture as the social network sends one: a w x h PNG of one colour, written by SDL_image.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tp::testsupport {

inline std::vector<uint8_t> Png(int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    const std::string path =
        ::testing::TempDir() + "/tp_pic_" + std::to_string(::getpid()) + ".png";
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path.c_str());
    return bytes;
}

}  // namespace tp::testsupport
