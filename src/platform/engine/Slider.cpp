/*
 * Fits a new value to the slider's limits and calls the listeners only if the fitted value
 * differs; NaN is ignored.
 */
#include "platform/engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace tp::engine {

float Slider::Clamp(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    const float c = Clamp(v);
    if (c == value_) return;
    value_ = c;
    // Iterates a copy, because a listener may call AddListener and reallocate the vector.
    const auto listeners = onValueChanged_;
    for (auto& fn : listeners)
        if (fn) fn(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    if (!std::isnan(v)) value_ = Clamp(v);
}

}  // namespace tp::engine
