// What the UI model would draw, folded into one number: the objects under the draw roots in
// draw order with everything a back end reads to draw them (placement, activity, images,
// texts, buttons' looks, sliders, input fields and the caret's blink, group alpha, the
// effects of running animator clips). Two equal signatures mean the same picture, so a frame
// whose signature matches the last drawn one need not be drawn again. It errs towards
// "changed": any field a back end reads counts, seen or not.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <cstdint>
#include <vector>

namespace tp::engine {

class GameObject;

uint64_t DrawSignature(const std::vector<GameObject*>& roots, double realTime);

}  // namespace tp::engine
