// The stakes of the online table in use: boot, highest stake and pot limit, taken from the
// private values while a private table is played.
// Thread rule: the main thread (reads the session state).
#pragma once

#include "profile/omni.h"

namespace tp {

inline constexpr int kPrivateTableMode = 10;

inline bool OnPrivateTable() {
    return omni::private_GameMode == kPrivateTableMode;
}
inline float TableBoot() {
    return OnPrivateTable() ? omni::p_BootAmount : omni::BootAmount;
}
inline float TableMaxStake() {
    return OnPrivateTable() ? omni::p_MaxBootDouble : omni::MaxBootDouble;
}
inline float TablePotLimit() {
    return OnPrivateTable() ? omni::p_BootLimit : omni::BootLimit;
}

}  // namespace tp
