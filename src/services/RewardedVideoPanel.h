// The panel that plays a video ad (network A's rewarded ad, network B's default video and
// its rewarded placement): the creative's picture with a slow zoom, its frames' words in
// turn, the seconds left and a progress bar, for the creative's length by the game clock; a
// skip button ends it early. It reports finished, skipped or failed once per video, never
// inside the call that started it.
// Thread rule: main thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/sdk/AdSdk.h"

namespace tp {

class RewardedVideoPanel : public engine::Component {
public:
    engine::GameObject* panel = nullptr;  // shown while a video plays
    engine::Image* picture = nullptr;
    engine::Text* titleTxt = nullptr;
    engine::Text* frameTxt = nullptr;
    engine::Text* timeTxt = nullptr;
    engine::Image* progress = nullptr;  // horizontal fill
    engine::Text* skipTxt = nullptr;

    // How far the picture grows over a video (its slow zoom).
    static constexpr float kZoom = 0.08f;

    // The sprite of a creative's picture as its network decoded it; empty when there is none.
    static engine::Sprite SpriteOf(const sdk::AdCreative& creative);

    TP_OPERATIONS(RewardedVideoPanel)

public:
    void Update() override;

    void Play(const sdk::AdCreative& creative, std::function<void(sdk::VideoEnd)> ended);
    // The skip button.
    void Skip();
    bool playing() const { return playing_; }
    double elapsed() const { return elapsed_; }

private:
    void End(sdk::VideoEnd end);
    void Draw();

    sdk::AdCreative creative_;
    std::function<void(sdk::VideoEnd)> ended_;
    std::vector<std::function<void(sdk::VideoEnd)>> failed_;  // reported at the next frame
    double elapsed_ = 0.0;
    bool playing_ = false;
    engine::RectTransform pictureRest_;
    bool restKnown_ = false;
};

}  // namespace tp
