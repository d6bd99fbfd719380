// The fly-and-fade effect of the splash: the element flies from its start marker towards
// the end marker while an image fades out; when it is gone the pass starts again.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"

namespace tp {

class LodaingFade : public engine::Component {
public:
    engine::GameObject* startMarker = nullptr;
    engine::GameObject* endMarker = nullptr;
    engine::GameObject* S_posi = nullptr;   // where every pass starts
    engine::Image* startMarker1 = nullptr;  // the image that fades
    float speed = 1.0f;                     // canvas pixels per second
    float time_ = 5.0f;                     // seconds to fade out
    float startTime = 0.0f;
    float journeyLength = 0.0f;
    float alpha = 1.0f;
    bool isCall = false;      // set to restart a pass at once
    bool isStatcall = false;  // the first pass has started

    TP_OPERATIONS(LodaingFade)

public:
    void Update() override;

    void CallFuction();
};

}  // namespace tp
