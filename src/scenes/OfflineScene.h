// The scene "OfflineScene": the offline table against computer players, laid out on the
// 1280x720 canvas, with its buttons bound to the table's operations. Also registers the
// computer player template "AiPlayer" (tag "ai").
#pragma once

#include "platform/engine/Scene.h"

namespace tp {

inline constexpr const char* kOfflineSceneName = "OfflineScene";
inline constexpr const char* kAiPlayerPrefab = "AiPlayer";

void BuildOfflineScene(engine::Scene& scene);

}  // namespace tp
