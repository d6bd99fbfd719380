/*
 * Plays one clip at a time for an object and works out how far it moves, scales, fades or turns
 * the picture. SetInteger and Play go through Enter, which rewinds the clock; Update advances it
 * and sends the events it passes; pose only reads it. Event handlers run inside Update and may
 * change state or add states, so Update watches entries_ and fetches its clip pointer again after
 * them.
 */
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace tp::engine {

namespace {

float EaseOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

// Pop-in with a slight overshoot, as panels usually open.
float EaseOutBack(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // With c3 one more than c1 the curve starts at 0 and ends at 1; it peaks at about 1.08 when t
    // is 0.6.
    constexpr float c1 = 1.5f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// Float clip times summed over many frames fall a hair short of an event time.
constexpr float kEventEpsilon = 1e-4f;
}  // namespace

void Animator::SetInteger(const std::string& param, int value) {
    params_[param] = value;
    // The first state added for the pair wins. Setting the value again while its state is current
    // does not restart the clip, and a value with no state leaves the present clip running.
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].param != param || states_[i].value != value) continue;
        if (current_ != i) Enter(i);
        return;
    }
}

int Animator::GetInteger(const std::string& param) const {
    auto it = params_.find(param);
    return it == params_.end() ? 0 : it->second;
}

void Animator::AddState(const std::string& param, int value, AnimClip clip) {
    // Update walks the events with one rising index, so they must be in time order; the stable
    // sort keeps events of equal time in the order given.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    // Written as a negation so that a NaN length becomes 0 as well.
    if (!(clip.length >= 0.0f)) clip.length = 0.0f;
    states_.push_back({param, value, std::move(clip)});
}

// Unlike SetInteger, this restarts a clip that is already current, and it leaves the parameters
// untouched.
void Animator::Play(const std::string& clipName) {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].clip.name == clipName) {
            Enter(i);
            return;
        }
    }
}

const AnimClip* Animator::currentClip() const {
    return current_ ? &states_[*current_].clip : nullptr;
}

float Animator::normalizedTime() const {
    const AnimClip* c = currentClip();
    if (!c) return 0.0f;
    if (c->length <= 0.0f) return 1.0f;
    if (c->loop) return std::fmod(clipTime_, c->length) / c->length;
    return std::min(clipTime_ / c->length, 1.0f);
}

void Animator::Enter(size_t stateIndex) {
    current_ = stateIndex;
    clipTime_ = 0.0f;
    nextEvent_ = 0;
    // Re-entering the same state leaves current_ equal, so this count is what shows Update that it
    // happened.
    ++entries_;
}

void Animator::Update() {
    if (!current_) return;
    const unsigned entry = entries_;
    // Fires the events of the current clip up to time t; false when a handler changed state.
    auto fireUpTo = [&](float t) {
        const size_t state = *current_;
        while (current_ == state && entries_ == entry &&
               nextEvent_ < states_[state].clip.events.size()) {
            const AnimEvent& ev = states_[state].clip.events[nextEvent_];
            if (ev.time > t + kEventEpsilon) break;
            // Stepped before the call: a handler that enters a state sets nextEvent_ to 0, and a
            // later increment would skip that state's first event.
            ++nextEvent_;
            const AnimEvent copy = ev;  // the handler may add states
            gameObject().SendMessage(copy.operation, copy.arg);
        }
        return entries_ == entry;
    };
    const AnimClip* clip = &states_[*current_].clip;
    const float dt = std::max(0.0f, Time::deltaTime() * speed);
    clipTime_ += dt;
    if (clip->loop && clip->length > 0.0f) {
        // Bounded: a long frame wraps a short clip at most a few times.
        for (int wraps = 0; clipTime_ >= clip->length - kEventEpsilon && wraps < 64; ++wraps) {
            if (!fireUpTo(clip->length - kEventEpsilon * 2)) return;
            clipTime_ = std::max(0.0f, clipTime_ - clip->length);
            nextEvent_ = 0;
            // Handlers may have grown states_, which can move its elements, so the old pointer
            // cannot be kept.
            clip = &states_[*current_].clip;
        }
        // After 64 wraps the time still left is cut to within one cycle, and events of the dropped
        // cycles do not fire.
        if (clipTime_ >= clip->length) clipTime_ = std::fmod(clipTime_, clip->length);
        fireUpTo(clipTime_);
        return;
    }
    // The clip holds at its end; nextEvent_ stays past the fired events, so later frames do not
    // send them again.
    if (clipTime_ > clip->length) clipTime_ = clip->length;
    fireUpTo(clipTime_);
}

void Animator::OnDisable() {
    params_.clear();
    current_.reset();
    clipTime_ = 0.0f;
    nextEvent_ = 0;
    ++entries_;
}

AnimPose Animator::pose() const {
    AnimPose e;
    const AnimClip* clip = currentClip();
    if (!clip || clip->effect == AnimEffect::None) return e;
    const float t = normalizedTime();
    const float in = EaseOut(t);
    auto slide = [&](bool entering, int side) {
        const RectTransform wr = gameObject().WorldRect();
        // At k = 1 the object sits just outside the canvas: for the left side, x 100 and width 200
        // give dx -300, which puts its right edge at 0.
        const float k = entering ? 1.0f - in : in;
        switch (side) {
            case 0:
                e.dx = -(wr.x + wr.w) * k;
                break;
            case 1:
                e.dx = (kCanvasWidth - wr.x) * k;
                break;
            case 2:
                e.dy = -(wr.y + wr.h) * k;
                break;
            default:
                e.dy = (kCanvasHeight - wr.y) * k;
                break;
        }
    };
    switch (clip->effect) {
        case AnimEffect::None:
            break;
        case AnimEffect::ScaleIn:
            e.scale = EaseOutBack(t);
            break;
        case AnimEffect::ScaleOut:
            e.scale = 1.0f - in;
            break;
        case AnimEffect::FadeIn:
            e.alpha = t;
            break;
        case AnimEffect::FadeOut:
            e.alpha = 1.0f - t;
            break;
        case AnimEffect::SlideInLeft:
            slide(true, 0);
            break;
        case AnimEffect::SlideInRight:
            slide(true, 1);
            break;
        case AnimEffect::SlideInTop:
            slide(true, 2);
            break;
        case AnimEffect::SlideInBottom:
            slide(true, 3);
            break;
        case AnimEffect::SlideOutLeft:
            slide(false, 0);
            break;
        case AnimEffect::SlideOutRight:
            slide(false, 1);
            break;
        case AnimEffect::SlideOutTop:
            slide(false, 2);
            break;
        case AnimEffect::SlideOutBottom:
            slide(false, 3);
            break;
        case AnimEffect::Pulse:
            // Swings between 0.94 and 1.06 and is 1 at both ends, so a looping clip repeats
            // without a jump.
            e.scale = 1.0f + 0.06f * std::sin(2.0f * std::numbers::pi_v<float> * t);
            break;
        case AnimEffect::MoveFrom:
            e.dx = clip->fromX * (1.0f - in);
            e.dy = clip->fromY * (1.0f - in);
            break;
        case AnimEffect::Spin:
            e.rotation = 360.0f * t;
            break;
    }
    return e;
}

}  // namespace tp::engine
