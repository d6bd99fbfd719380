/*
 * Plays one video at a time, driven by Update. Play stores the creative and its callback and shows
 * the panel; Update adds the frame time and redraws; End, reached when the time runs out or
 * through Skip, hides the panel and reports. A request that cannot start is queued in failed_ and
 * answered from the next Update, without disturbing a video already playing.
 */
#include "services/RewardedVideoPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/MenuPanel.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Time.h"

namespace tp {

void RewardedVideoPanel::BindOperations(engine::OpTable<RewardedVideoPanel>& ops) {
    ops.Bind("Skip", &RewardedVideoPanel::Skip);
}

engine::Sprite RewardedVideoPanel::SpriteOf(const sdk::AdCreative& c) {
    // The network decoded it at load; a picture no longer kept draws as the plain ground.
    if (!c.sprite.empty() && engine::Pictures::Find(c.sprite)) return {c.sprite};
    return {};
}

void RewardedVideoPanel::Play(const sdk::AdCreative& creative,
                              std::function<void(sdk::VideoEnd)> ended) {
    // The negated comparison also turns away a NaN length, and a length above zero keeps the
    // division in Draw valid.
    if (playing_ || !(creative.seconds > 0.0) || !panel) {
        failed_.push_back(std::move(ended));
        return;
    }
    creative_ = creative;
    ended_ = std::move(ended);
    elapsed_ = 0.0;
    playing_ = true;
    if (picture) {
        // The place the scene gave it, before the first zoom moves it.
        if (!restKnown_) pictureRest_ = picture->gameObject().rect;
        restKnown_ = true;
        const engine::Sprite s = SpriteOf(creative);
        picture->sprite = s;
        // Without the picture the ground of the panel stands in.
        picture->color =
            s.empty() ? engine::Color{0.1f, 0.25f, 0.2f, 1} : engine::Color{1, 1, 1, 1};
    }
    if (titleTxt) titleTxt->text = creative.title;
    if (skipTxt) skipTxt->text = creative.format == "rewarded" ? "Skip (no reward)" : "Skip";
    Draw();
    engine::ShowPanel(panel);
}

void RewardedVideoPanel::Skip() {
    if (playing_ && creative_.skippable) End(sdk::VideoEnd::Skipped);
}

void RewardedVideoPanel::Update() {
    if (!failed_.empty()) {
        // Moved out first, so a callback that calls Play and fails again is queued for the next
        // frame instead of changing the list being walked.
        auto failed = std::move(failed_);
        failed_.clear();
        for (auto& f : failed)
            if (f) f(sdk::VideoEnd::Failed);
    }
    if (!playing_) return;
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= creative_.seconds) return End(sdk::VideoEnd::Finished);
    Draw();
}

void RewardedVideoPanel::Draw() {
    const double share = std::clamp(elapsed_ / creative_.seconds, 0.0, 1.0);
    if (progress) progress->fillAmount = static_cast<float>(share);
    if (frameTxt) {
        std::string words;
        // The last entry already reached wins, which relies on the frames being in order of time.
        for (const auto& f : creative_.frames)
            if (f.at <= elapsed_) words = f.text;
        frameTxt->text = words;
    }
    if (timeTxt) {
        // Rounded up: with 1.2 s to go it reads 2 s.
        const int left = static_cast<int>(std::ceil(creative_.seconds - elapsed_));
        timeTxt->text = (creative_.format == "rewarded" ? "Reward in " : "") +
                        std::to_string(std::max(left, 0)) + " s";
    }
    if (picture) {
        // Worked out from the resting place each time, so the growth does not pile up: at half
        // time a width of 100 becomes 104 and x drops by 2, which keeps the centre still.
        engine::RectTransform r = pictureRest_;
        const float grow = kZoom * static_cast<float>(share);
        r.x -= r.w * grow / 2;
        r.y -= r.h * grow / 2;
        r.w *= 1 + grow;
        r.h *= 1 + grow;
        picture->gameObject().rect = r;
    }
}

void RewardedVideoPanel::End(sdk::VideoEnd end) {
    // The state is cleared and the callback moved out before it is called, so the callback may
    // start another video at once.
    playing_ = false;
    engine::HidePanel(panel);
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended(end);
}

}  // namespace tp
