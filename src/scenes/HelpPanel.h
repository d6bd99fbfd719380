// The help panel, built alike for the offline table and for the menu scene (where the main
// menu and the online table share it): the dimmed cover with the help's pages and tabs, and
// a note of what the round does while it is open. Internal to the scenes library.
// Thread rule: main thread, while a scene is being built.
#pragma once

#include <functional>

#include "platform/engine/GameObject.h"
#include "scenes/UiBuilder.h"

namespace tp {

class HelpPages;

// Where the help is read: at the offline table the round waits; online it cannot.
enum class HelpPlace { OfflineTable, MenuAndOnlineTable };

// Builds the help under parent (nullptr: a scene root), hidden; answers its cover "HelpObj",
// which carries the HelpPages. close runs for the close button.
engine::GameObject* BuildHelpPanel(UiBuilder& b, engine::GameObject* parent, HelpPlace place,
                                   std::function<void(HelpPages&)> close);

}  // namespace tp
