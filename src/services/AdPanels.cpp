/*
 * Draws banners, interstitials and videos on panels wired in from the scene, and tells the caller
 * when an interstitial is closed or a video cannot play. One close callback is held at a time, in
 * interClosed_.
 */
#include "services/AdPanels.h"

#include "platform/engine/MenuPanel.h"

namespace tp {

void AdPanels::BindOperations(engine::OpTable<AdPanels>& ops) {
    ops.Bind("CloseInterstitial", &AdPanels::CloseInterstitial);
}

namespace {

void SetPicture(engine::Image* image, const sdk::AdCreative& c) {
    if (!image) return;
    const engine::Sprite s = RewardedVideoPanel::SpriteOf(c);
    image->sprite = s;
    image->color = s.empty() ? engine::Color{0.1f, 0.25f, 0.2f, 1} : engine::Color{1, 1, 1, 1};
}

}  // namespace

void AdPanels::ShowBanner(const sdk::AdCreative& c, bool atBottom, bool fullWidth) {
    // Both strips are hidden first, so moving the banner from top to bottom never leaves two
    // showing.
    HideBanner();
    Banner& b = atBottom ? bottom : top;
    if (!b.obj) return;
    b.obj->rect.w = fullWidth ? kScreenWidth : kStandardWidth;
    // The standard strip sits at (1280 - 640) / 2 = 320 with its picture at 0; the full one sits
    // at 0 with its picture at 320.
    b.obj->rect.x = (kScreenWidth - b.obj->rect.w) / 2;
    // The picture keeps its own width in the middle of the strip.
    if (b.picture) b.picture->gameObject().rect.x = (b.obj->rect.w - kStandardWidth) / 2;
    SetPicture(b.picture, c);
    if (b.titleTxt) b.titleTxt->text = c.title;
    if (b.lineTxt) b.lineTxt->text = c.line;
    engine::ShowPanel(b.obj);
}

void AdPanels::HideBanner() {
    for (Banner* b : {&top, &bottom})
        if (b->obj) engine::HidePanel(b->obj);
}

void AdPanels::ShowInterstitial(const sdk::AdCreative& c, std::function<void()> closed) {
    // A second one over the first closes the first.
    if (interClosed_) CloseInterstitial();
    SetPicture(interPicture, c);
    if (interTitle) interTitle->text = c.title;
    if (interLine) interLine->text = c.line;
    interClosed_ = std::move(closed);
    engine::ShowPanel(interObj);
}

void AdPanels::CloseInterstitial() {
    engine::HidePanel(interObj);
    // The callback is taken out before it runs, so one that opens another interstitial can store
    // its own without losing it here.
    auto closed = std::move(interClosed_);
    interClosed_ = nullptr;
    if (closed) closed();
}

void AdPanels::PlayVideo(const sdk::AdCreative& c, std::function<void(sdk::VideoEnd)> ended) {
    if (video) return video->Play(c, std::move(ended));
    // Without a video panel the caller still gets an answer, at once.
    if (ended) ended(sdk::VideoEnd::Failed);
}

}  // namespace tp
