// Where the 3D characters' hair ends round the head, shared by the hair's shell (the models)
// and the face picture (painted dark a little past it, the fine hairs at the hairline).
// Angles round the head from the back (0) through the character's right (a quarter turn) to
// the front (a half turn); the reach in degrees down from the crown, seen from the head's
// middle, kHairMiddle over the jaw's hinge (kHairRadius to the crown), in metres of the
// man's head (the woman's is that scaled by 0.95).
#pragma once

#include <algorithm>
#include <cmath>

namespace tp::art {

inline constexpr float kHairMiddle = 0.1f, kHairRadius = 0.128f;

inline float HairlineDegrees(bool female, float angle) {
    const float c = -std::cos(angle);  // 1 at the front, -1 at the back
    auto between = [c](float front, float side, float back) {
        return c > 0 ? side + (front - side) * c : side + (back - side) * -c;
    };
    auto bump = [c](float at, float width) {
        const float d = (c - at) / width;
        return d * d < 1 ? (1 - d * d) * (1 - d * d) : 0.0f;
    };
    if (female) return between(61, 100, 122);
    // Receding a little at the temples, sideburns before the ears, a tapered nape.
    return between(56, 84, 114) - 6 * bump(0.72f, 0.2f) + 16 * bump(0.36f, 0.2f) +
           8 * bump(-1, 0.16f);
}

}  // namespace tp::art
