// What the UI model would draw, folded into one number: the objects under the draw roots in
// draw order with everything a back end reads to draw them (placement, activity, images,
// texts, buttons' looks, sliders, input fields and the caret's blink, group alpha, the poses
// of running animator clips). Two equal signatures mean the same picture, so a frame whose
// signature matches the last drawn one need not be drawn again. Only a subtree the back end
// skips whole (DrawsNothing) is left out; everything else counts, covered or not.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Transform.h"

namespace tp::engine {

class GameObject;

// The back end skips an object and its subtree when its alpha (groups and fades down the
// tree) or its scale leaves nothing to see.
inline bool DrawsNothing(float alpha, float scale) {
    return alpha <= 0.002f || (scale < 1e-4f && scale > -1e-4f);
}

// One drawn object: its place in the tree, the fold of what it draws (its own looks and where
// they land), and the canvas area it can touch, its rect under its map with room to spare.
struct DrawnNode {
    const GameObject* object = nullptr;
    int depth = 0;
    uint64_t look = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const DrawnNode&, const DrawnNode&) = default;
};

// The objects under the roots a back end draws, in draw order.
std::vector<DrawnNode> DrawList(const std::vector<GameObject*>& roots, double realTime);

// When both lists hold the same objects in the same tree, answers true with the canvas area
// that holds every difference (empty when none); else false: draw everything.
bool ChangedArea(const std::vector<DrawnNode>& before, const std::vector<DrawnNode>& after,
                 RectTransform& area);

}  // namespace tp::engine
