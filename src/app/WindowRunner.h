// The windowed run of teenpatti (and its off-screen screenshot run): the menu scene, or the
// offline table with --offline, in the SDL window.
#pragma once

#include "app/AppOptions.h"

namespace tp {

// Answers the process exit status; errors go to stderr.
int RunWindowed(const AppOptions& options);

}  // namespace tp
