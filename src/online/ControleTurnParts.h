// What the files of the turn engine (ControleTurn*.cpp) share apart from the class itself:
// the names it uses, the game modes and limits it tests, the game clock and the sender of a
// remote call.
// Thread rule: main thread.
#pragma once

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/net/Client.h"

namespace tp::controle_turn {

using engine::GameObject;
using engine::PlayerRef;
using engine::Sequence;
using engine::Value;
using engine::Wait;
using net::RpcTarget;

inline constexpr int kJokerMode = 2;
inline constexpr int kHukamMode = 5;
inline constexpr int kMaxSeats = 5;
inline constexpr int kMaxExtraWinners = 4;

inline double Now() {
    auto* e = engine::Engine::Current();
    return e ? e->gameTime() : 0.0;
}

// The sender of the remote call being delivered; 0 when the operation runs here by a call.
inline int Sender() {
    return net::Client::CurrentSender();
}

inline bool ValidAmount(float amount) {
    return std::isfinite(amount) && amount > 0.0f;
}

}  // namespace tp::controle_turn
