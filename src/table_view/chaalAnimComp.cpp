/*
 * Plays a sound while fading the object's image and label, then restores them. chaalSound starts
 * the fade that Update carries on, and chaalComplete resets the animator and, after a short wait,
 * calls ResetUser to make the object opaque again.
 */
#include "table_view/chaalAnimComp.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "profile/SoundSwitch.h"
#include "table_view/ViewHelpers.h"

namespace tp {

void chaalAnimComp::BindOperations(engine::OpTable<chaalAnimComp>& ops) {
    ops.Bind("chaalSound", &chaalAnimComp::chaalSound);
    ops.Bind("chaalComplete", &chaalAnimComp::chaalComplete);
    ops.Bind("ResetUser", &chaalAnimComp::ResetUser);
}

void chaalAnimComp::Awake() {
    if (chaalAnim == nullptr) chaalAnim = gameObject().GetComponent<engine::Animator>();
    if (audio == nullptr) audio = gameObject().GetComponent<engine::AudioSource>();
}

void chaalAnimComp::Update() {
    if (!ischaal) return;
    // The fade lasts time_ seconds at any frame rate: with time_ 0.5, a frame of 0.1 s takes 0.2
    // off alpha. Zero or less counts as one second.
    alpha -= engine::Time::deltaTime() / (time_ > 0.0f ? time_ : 1.0f);
    if (alpha < 0.0f) alpha = 0.0f;
    Apply(alpha);
}

void chaalAnimComp::chaalSound() {
    PlayEffect(audio, ChaalSound);
    ischaal = true;
}

void chaalAnimComp::chaalComplete() {
    if (chaalAnim != nullptr) chaalAnim->SetInteger("chaal", 0);
    // A repeated call restarts the wait, leaving one reset pending.
    StopSequence(complete_);
    complete_ = StartSequence(CompleteLater());
}

engine::Sequence chaalAnimComp::CompleteLater() {
    co_await engine::Wait(0.35f);
    ResetUser();
}

void chaalAnimComp::ResetUser() {
    ischaal = false;
    alpha = 1.0f;
    Apply(alpha);
}

void chaalAnimComp::Apply(float a) {
    if (auto* img = gameObject().GetComponent<engine::Image>()) img->color.a = a;
    if (engine::GameObject* first = gameObject().child(0))
        if (auto* text = first->GetComponent<engine::Text>()) text->color.a = a;
}

}  // namespace tp
