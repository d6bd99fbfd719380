/*
 * Runs the hold on a friend row's invite button as a sequence timed against a stored release time,
 * which outlives the sequence when the row is hidden.
 */
#include "services/InviteTimer.h"

#include <algorithm>

#include "platform/engine/Bindings.h"
#include "platform/engine/Time.h"

namespace tp {

void InviteTimer::BindOperations(engine::OpTable<InviteTimer>& ops) {
    ops.Bind("SetFbId", &InviteTimer::SetFbId);
    ops.Bind("InviteBtnOff", &InviteTimer::InviteBtnOff);
}

// Pressed at 100 s and shown again at 109 s, the button waits 115 - 109 = 6 s more; after 115 s
// the wait is 0.
void InviteTimer::OnEnable() {
    if (releaseAt_ > 0.0f)
        hold_ = StartSequence(HoldBack(std::max(0.0f, releaseAt_ - engine::Time::time())));
}

void InviteTimer::InviteBtnOff() {
    if (!BtnInvite) return;
    BtnInvite->interactable = false;
    releaseAt_ = engine::Time::time() + kHoldSeconds;
    // An earlier sequence left running would release the button before the new hold is over.
    StopSequence(hold_);
    hold_ = StartSequence(HoldBack(kHoldSeconds));
}

bool InviteTimer::Holding() const {
    return releaseAt_ > 0.0f && engine::Time::time() < releaseAt_;
}

engine::Sequence InviteTimer::HoldBack(float seconds) {
    co_await engine::Wait(seconds);
    releaseAt_ = 0.0f;
    BtnInvite->interactable = true;
    OnFrndInviteCall.Invoke(BtnInvite, fbId);
}

}  // namespace tp
