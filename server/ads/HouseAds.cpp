/*
 * Holds the list of house ads and draws their pictures pixel by pixel, without image files.
 * DrawHouseAd paints ground, rim, mode sign and cards in that order, and later shapes cover
 * earlier ones, since Canvas has no layers. The shapes come down to Fill, which runs a test on
 * each pixel of a box and hands the hits to Put for blending. y grows downwards, and signs and
 * cards are sized as fractions of a box side or a card height, so they scale.
 */
#include "server/ads/HouseAds.h"

#include <algorithm>
#include <cmath>

namespace tp::ads {
namespace {

struct Canvas {
    social::Rgba img;
    Canvas(int w, int h) {
        img.width = w;
        img.height = h;
        img.pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    }
    // Colours are 0xRRGGBB. alpha mixes the new colour over the old: black at 0.35 over white
    // gives 255 * 0.65 = 165.75, stored as 166. Points outside the picture are skipped.
    void Put(int x, int y, uint32_t rgb, double alpha = 1.0) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
        const uint8_t c[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb)};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround(p[i] * (1.0 - alpha) + c[i] * alpha));
        p[3] = 255;
    }
    // Everything below is filled by a test per pixel: small pictures, so plain loops do.
    template <class Inside>
    void Fill(int x0, int y0, int x1, int y1, uint32_t rgb, Inside inside, double alpha = 1.0) {
        // The box is cut to the picture, with x1 and y1 excluded, and each pixel is tested at its
        // centre, hence the 0.5 below. The shapes add 1 to their far edges because the casts to
        // int drop the fraction.
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
                if (inside(x + 0.5, y + 0.5)) Put(x, y, rgb, alpha);
    }
    void Circle(double cx, double cy, double r, uint32_t rgb, double alpha = 1.0) {
        Fill(
            static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r) + 1,
            static_cast<int>(cy + r) + 1, rgb,
            [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
            alpha);
    }
    void RoundRect(double x, double y, double w, double h, double r, uint32_t rgb,
                   double alpha = 1.0) {
        Fill(
            static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w) + 1,
            static_cast<int>(y + h) + 1, rgb,
            [&](double px, double py) {
                // dx and dy measure how far a point lies outside the rectangle shrunk by r on each
                // side, 0 within it. For a 100 by 100 box at (0, 0) with r 10, the point (1, 1)
                // gives 9 and 9, 162 > 100, and is cut off; (1, 50) gives 9 and 0, 81, and is
                // kept.
                const double dx = std::max({x + r - px, 0.0, px - (x + w - r)});
                const double dy = std::max({y + r - py, 0.0, py - (y + h - r)});
                return px >= x && px <= x + w && py >= y && py <= y + h &&
                       dx * dx + dy * dy <= r * r;
            },
            alpha);
    }
    // A triangle by its corners (either winding).
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, uint32_t rgb) {
        auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
            // The sign of this cross product tells on which side of the edge (x, y) lies. A point
            // on the same side of all three edges is inside; 0 counts for either side, so
            // triangles sharing an edge leave no gap.
            return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        };
        Fill(static_cast<int>(std::min({ax, bx, cx})), static_cast<int>(std::min({ay, by, cy})),
             static_cast<int>(std::max({ax, bx, cx})) + 1,
             static_cast<int>(std::max({ay, by, cy})) + 1, rgb, [&](double x, double y) {
                 const double a = side(ax, ay, bx, by, x, y), b = side(bx, by, cx, cy, x, y),
                              c = side(cx, cy, ax, ay, x, y);
                 return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
             });
    }
};

constexpr uint32_t kRed = 0xC62828, kBlack = 0x1B1B1B, kWhite = 0xFFFFFF, kGold = 0xF2C14E;

// A suit sign of height s centred on (x, y): 0 spade, 1 heart, 2 diamond, 3 club.
void Suit(Canvas& c, int suit, double x, double y, double s) {
    const double r = s * 0.27;
    switch (suit) {
        case 1:
            // The two circles touch on the centre line and the triangle closes them to a point:
            // for s 100, r is 27, the circles sit at x - 27 and x + 27, and the triangle narrows
            // from 108 wide to its tip at y + 50.
            c.Circle(x - r, y - s * 0.15, r, kRed);
            c.Circle(x + r, y - s * 0.15, r, kRed);
            c.Triangle(x - 2 * r, y - s * 0.08, x + 2 * r, y - s * 0.08, x, y + s * 0.5, kRed);
            break;
        case 2:
            c.Triangle(x, y - s * 0.5, x + s * 0.36, y, x - s * 0.36, y, kRed);
            c.Triangle(x, y + s * 0.5, x + s * 0.36, y, x - s * 0.36, y, kRed);
            break;
        case 3:
            c.Circle(x, y - s * 0.22, r, kBlack);
            c.Circle(x - r * 1.1, y + s * 0.08, r, kBlack);
            c.Circle(x + r * 1.1, y + s * 0.08, r, kBlack);
            c.Triangle(x, y, x - s * 0.2, y + s * 0.5, x + s * 0.2, y + s * 0.5, kBlack);
            break;
        // Draws the spade, also for a number outside 0 to 3.
        default:
            c.Circle(x - r, y + s * 0.12, r, kBlack);
            c.Circle(x + r, y + s * 0.12, r, kBlack);
            c.Triangle(x - 2 * r, y + s * 0.06, x + 2 * r, y + s * 0.06, x, y - s * 0.5, kBlack);
            c.Triangle(x, y + s * 0.1, x - s * 0.2, y + s * 0.5, x + s * 0.2, y + s * 0.5, kBlack);
            break;
    }
}

// Three cards side by side with a shadow, the middle one raised; h is a card's height.
void Cards(Canvas& c, double x, double y, double h, const int suits[3]) {
    // The step is shorter than a card, so each later card covers 14% of the one before it: for h
    // 100 the cards are 70 wide, 60.2 apart, and overlap by 9.8.
    const double w = h * 0.7, step = w * 0.86;
    for (int i = 0; i < 3; ++i) {
        const double cx = x + i * step, cy = y - (i == 1 ? h * 0.08 : 0.0);
        c.RoundRect(cx + h * 0.03, cy + h * 0.04, w, h, h * 0.08, 0x000000, 0.35);
        c.RoundRect(cx, cy, w, h, h * 0.08, kWhite);
        c.RoundRect(cx + h * 0.04, cy + h * 0.04, w - h * 0.08, h - h * 0.08, h * 0.06, 0xF4EFE6);
        Suit(c, suits[i], cx + w / 2, cy + h / 2, h * 0.42);
    }
}

// The sign of the mode in the accent colour, in a box of side s at (x, y).
void ModeSign(Canvas& c, const HouseAd& ad, double x, double y, double s) {
    const double cx = x + s / 2, cy = y + s / 2;
    c.Circle(cx, cy, s * 0.5, ad.accent);
    // The smaller disc leaves a ring 0.08 * s wide and gives the sign a flat ground, so that
    // details painted in ad.ground below look like holes.
    c.Circle(cx, cy, s * 0.42, ad.ground);
    const uint32_t a = ad.accent;
    if (ad.id == "joker") {  // a star
        for (int i = 0; i < 5; ++i) {
            // -M_PI / 2 points straight up, and the tips follow 72 degrees apart. Each tip is two
            // triangles mirrored about its axis; the circle painted last, at 0.16 * s, covers the
            // inner corners at 0.15 * s.
            const double t = -M_PI / 2 + i * 2 * M_PI / 5;
            c.Triangle(cx, cy, cx + std::cos(t - 0.32) * s * 0.15,
                       cy + std::sin(t - 0.32) * s * 0.15, cx + std::cos(t) * s * 0.38,
                       cy + std::sin(t) * s * 0.38, a);
            c.Triangle(cx, cy, cx + std::cos(t + 0.32) * s * 0.15,
                       cy + std::sin(t + 0.32) * s * 0.15, cx + std::cos(t) * s * 0.38,
                       cy + std::sin(t) * s * 0.38, a);
        }
        c.Circle(cx, cy, s * 0.16, a);
    } else if (ad.id == "muflis") {  // an arrow down: the lowest hand wins
        c.RoundRect(cx - s * 0.08, cy - s * 0.3, s * 0.16, s * 0.32, s * 0.03, a);
        c.Triangle(cx - s * 0.25, cy, cx + s * 0.25, cy, cx, cy + s * 0.32, a);
    } else if (ad.id == "hukam") {  // a crown: the trump
        c.RoundRect(cx - s * 0.28, cy + s * 0.05, s * 0.56, s * 0.16, s * 0.03, a);
        c.Triangle(cx - s * 0.28, cy + s * 0.08, cx - s * 0.28, cy - s * 0.22, cx - s * 0.06,
                   cy + s * 0.08, a);
        c.Triangle(cx - s * 0.14, cy + s * 0.08, cx, cy - s * 0.3, cx + s * 0.14, cy + s * 0.08, a);
        c.Triangle(cx + s * 0.28, cy + s * 0.08, cx + s * 0.28, cy - s * 0.22, cx + s * 0.06,
                   cy + s * 0.08, a);
    } else if (ad.id == "private") {  // a lock
        c.Circle(cx, cy - s * 0.08, s * 0.17, a);
        c.Circle(cx, cy - s * 0.08, s * 0.1, ad.ground);
        // The body covers the lower part of the ring painted before it, which leaves the shackle.
        c.RoundRect(cx - s * 0.22, cy - s * 0.05, s * 0.44, s * 0.32, s * 0.04, a);
        c.Circle(cx, cy + s * 0.09, s * 0.05, ad.ground);
    } else if (ad.id == "offline") {  // a computer player's face
        c.RoundRect(cx - s * 0.25, cy - s * 0.22, s * 0.5, s * 0.42, s * 0.08, a);
        c.Circle(cx - s * 0.1, cy - s * 0.04, s * 0.06, ad.ground);
        c.Circle(cx + s * 0.1, cy - s * 0.04, s * 0.06, ad.ground);
        c.RoundRect(cx - s * 0.12, cy + s * 0.08, s * 0.24, s * 0.05, s * 0.02, ad.ground);
        c.RoundRect(cx - s * 0.02, cy - s * 0.34, s * 0.04, s * 0.12, s * 0.02, a);
    } else {  // a stack of chips
        for (int i = 0; i < 4; ++i) {
            c.RoundRect(cx - s * 0.22, cy + s * 0.16 - i * s * 0.12, s * 0.44, s * 0.1, s * 0.05,
                        i % 2 ? kWhite : a);
        }
    }
}

}  // namespace

// The names go into the picture paths, where Picture compares them again, so a changed name also
// changes the URLs.
const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Video:
            return "video";
    }
    return "banner";
}

std::vector<AdUnitConfig> DefaultUnits() {
    return {{"local-a/banner", AdFormat::Banner, -1.0},
            {"local-a/interstitial", AdFormat::Interstitial, -1.0},
            {"local-a/rewarded", AdFormat::Rewarded, -1.0},
            {"local-b/defaultVideo", AdFormat::Video, -1.0},
            {"local-b/rewardedVideoZone", AdFormat::Rewarded, -1.0}};
}

const std::vector<HouseAd>& HouseAds() {
    // Built on first use, once even with several threads, and not changed after, so the pointers
    // FindHouseAd hands out stay good. A new id needs its own branch in ModeSign, or it gets the
    // stack of chips.
    static const std::vector<HouseAd> ads = {
        {"regular", "Teen Patti", "The classic game, online", 0x0E5E3A, kGold},
        {"joker", "Joker Teen Patti", "One wild card in every hand", 0x4A1A6B, 0xFFB300},
        {"muflis", "Muflis", "The lowest hand wins the pot", 0x0D3B66, 0x4FC3F7},
        {"hukam", "Hukam", "The trump card rules the round", 0x6B1B1B, kGold},
        {"private", "Private Tables", "A table for you and your friends", 0x263238, 0x80CBC4},
        {"offline", "Play Offline", "Practise against the computer", 0x3E2723, 0xFF8A65},
    };
    return ads;
}

const HouseAd* FindHouseAd(const std::string& id) {
    for (const auto& a : HouseAds())
        if (a.id == id) return &a;
    return nullptr;
}

Size PictureSize(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return {640, 100};
        case AdFormat::Interstitial:
            return {960, 540};
        default:
            return {640, 360};
    }
}

social::Rgba DrawHouseAd(const HouseAd& ad, AdFormat format) {
    const Size size = PictureSize(format);
    Canvas c(size.width, size.height);
    const double w = size.width, h = size.height;
    // Ground: the mode's colour, lighter towards the top.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            c.Put(x, y, ad.ground);
            c.Put(x, y, kWhite, 0.18 * (1.0 - y / h));
        }
    // A gold rim.
    c.Fill(0, 0, size.width, size.height, ad.accent,
           [&](double x, double y) { return x < 4 || y < 4 || x > w - 4 || y > h - 4; });
    const int suits[3] = {1, 0, 2};
    if (format == AdFormat::Banner) {
        // The banner is laid out in fixed pixels for its size of 640 by 100, the other formats in
        // shares of w and h; a new banner size needs new numbers here.
        ModeSign(c, ad, 14, 10, 80);
        Cards(c, w - 184, 18, 66, suits);
    } else {
        // Felt oval behind the cards, the sign above them.
        c.Fill(
            0, 0, size.width, size.height, 0x000000,
            [&](double x, double y) {
                const double dx = (x - w / 2) / (w * 0.42), dy = (y - h * 0.62) / (h * 0.3);
                return dx * dx + dy * dy <= 1.0;
            },
            0.25);
        ModeSign(c, ad, w / 2 - h * 0.14, h * 0.06, h * 0.28);
        const double ch = h * 0.36;
        // The bracketed product is the full width of the three cards, built from the factors 0.7
        // and 0.86 in Cards, and must change with them. At 640 by 360, ch is 129.6, the row is
        // about 246.8 wide and starts at 320 - 123.4 = 196.6.
        Cards(c, w / 2 - (ch * 0.7 * (1 + 2 * 0.86)) / 2, h * 0.46, ch, suits);
    }
    return c.img;
}

std::vector<VideoFrame> VideoScript(const HouseAd& ad, double seconds) {
    const std::vector<std::string> lines = {ad.title, ad.line, "Watch, then tap to play",
                                            "Teen Patti: " + ad.title};
    std::vector<VideoFrame> out;
    // The lines share the time evenly: 6 seconds give starts at 0, 1.5, 3 and 4.5.
    for (size_t i = 0; i < lines.size(); ++i)
        out.push_back({seconds * static_cast<double>(i) / lines.size(), lines[i]});
    return out;
}

}  // namespace tp::ads
