// The screen the ad networks draw on (sdk::IAdScreen), on the ads object: the banner strip
// at the top or the bottom (full width, or the standard size in the middle), the
// interstitial over everything with its close button, and the video panel.
// Thread rule: main thread.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/sdk/AdSdk.h"
#include "services/RewardedVideoPanel.h"

namespace tp {

class AdPanels : public engine::Component, public sdk::IAdScreen {
public:
    struct Banner {
        engine::GameObject* obj = nullptr;  // the strip; its picture and words are children
        engine::Image* picture = nullptr;
        engine::Text* titleTxt = nullptr;
        engine::Text* lineTxt = nullptr;
    };
    Banner top;
    Banner bottom;
    // The width of the standard banner; the smart one spans the screen.
    static constexpr float kStandardWidth = 640.0f;
    static constexpr float kScreenWidth = 1280.0f;

    engine::GameObject* interObj = nullptr;
    engine::Image* interPicture = nullptr;
    engine::Text* interTitle = nullptr;
    engine::Text* interLine = nullptr;

    RewardedVideoPanel* video = nullptr;

    TP_OPERATIONS(AdPanels)

public:
    void ShowBanner(const sdk::AdCreative& creative, bool atBottom, bool fullWidth) override;
    void HideBanner() override;
    void ShowInterstitial(const sdk::AdCreative& creative, std::function<void()> closed) override;
    void PlayVideo(const sdk::AdCreative& creative,
                   std::function<void(sdk::VideoEnd)> ended) override;
    // The interstitial's close button.
    void CloseInterstitial();

private:
    std::function<void()> interClosed_;
};

}  // namespace tp
