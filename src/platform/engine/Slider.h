// A horizontal slider; SetValue clamps (and rounds with wholeNumbers) and tells listeners
// when the value changes.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace tp::engine {

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;

    float value() const { return value_; }
    void SetValue(float v);
    // Sets the value without telling listeners.
    void SetValueWithoutNotify(float v);
    // Back end: a drag or tap at fraction t (0..1) of the track.
    void SetFromFraction(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    float fraction() const {
        return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
    }
    void AddListener(std::function<void(float)> fn) { onValueChanged_.push_back(std::move(fn)); }

private:
    float Clamp(float v) const;
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> onValueChanged_;
};

}  // namespace tp::engine
