// The windowed run of teenpatti (and its off-screen screenshot run): the menu scene, or the
// offline table with --offline, in the SDL window. With --bot online the seeded bot enters
// as a guest, quick-plays and acts through the action panel; a screenshot of that live table
// follows the wall clock.
#pragma once

#include "app/AppOptions.h"

namespace tp {

// Answers the process exit status; errors go to stderr.
int RunWindowed(const AppOptions& options);

}  // namespace tp
