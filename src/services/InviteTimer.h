// On each friend row's invite button: holds the button back for 15 seconds after each use,
// so a second press in that time sends nothing, then gives it back and raises
// OnFrndInviteCall(button, fbId) (the seated-friend check may take it away again).
// Requests by name: SetFbId (the friend list, when it makes the row), InviteBtnOff.
// Thread rule: main thread.
#pragma once

#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Sequence.h"

namespace tp {

class InviteTimer : public engine::Component {
public:
    engine::Button* BtnInvite = nullptr;
    std::string fbId;

    static constexpr float kHoldSeconds = 15.0f;

    // Raised when a row's waiting time ends.
    static inline thread_local engine::Event<engine::Button*, std::string> OnFrndInviteCall;

    TP_OPERATIONS(InviteTimer)

public:
    void OnEnable() override;

    void SetFbId(const std::string& id) { fbId = id; }
    void InviteBtnOff();
    // Whether the button is held back now by the game clock, shown or not (a hidden row's
    // button takes up its wait when it shows again).
    bool Holding() const;

private:
    engine::Sequence HoldBack(float seconds);

    // When the hold ends (game seconds; 0: not held). A row hidden meanwhile (another page
    // of the list, the panel closed) stops its sequence, so showing it again takes up the
    // rest of the wait.
    float releaseAt_ = 0.0f;
    engine::SequenceHandle hold_;
};

}  // namespace tp
