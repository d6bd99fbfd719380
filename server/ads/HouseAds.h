// The service's creatives: house ads for the game's own modes. Each has a title and a line
// the game sets in its own font, a picture drawn here (PNG, one size per format) and, for
// the video formats, a short timed script of frames the game's video panel plays.
// Thread rule: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/ads/AdsConfig.h"
#include "server/social/Png.h"

namespace tp::ads {

struct HouseAd {
    std::string id;  // "joker", "muflis", ...
    std::string title;
    std::string line;
    uint32_t ground;  // 0xRRGGBB of the picture's ground
    uint32_t accent;
};

struct VideoFrame {
    double at = 0.0;  // seconds from the start
    std::string text;
};

const std::vector<HouseAd>& HouseAds();
// nullptr for an unknown id.
const HouseAd* FindHouseAd(const std::string& id);

// Width and height of a format's picture.
struct Size {
    int width;
    int height;
};
Size PictureSize(AdFormat format);

social::Rgba DrawHouseAd(const HouseAd& ad, AdFormat format);
// The frames of a video creative of `seconds`, in order of time, the first at 0.
std::vector<VideoFrame> VideoScript(const HouseAd& ad, double seconds);

}  // namespace tp::ads
