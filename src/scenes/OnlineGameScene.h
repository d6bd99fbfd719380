// The scene "OnlineGameScene": the splash, the entry choice, the main menu with its store,
// settings, private table, won/lost and chips panels, the connection error panel and the quit
// dialog, laid out on the 1280x720 canvas, with every button bound to its operation. The
// connection object is "maneger", the menu controller "MainMenuObj".
#pragma once

#include "platform/engine/Scene.h"

namespace tp {

inline constexpr const char* kOnlineGameSceneName = "OnlineGameScene";

void BuildOnlineGameScene(engine::Scene& scene);

}  // namespace tp
