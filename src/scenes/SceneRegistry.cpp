/*
 * Gives the engine's scene manager the builder function for the offline and the online game scene,
 * keyed by scene name.
 */
#include "scenes/SceneRegistry.h"

#include "platform/engine/Scene.h"
#include "scenes/OfflineScene.h"
#include "scenes/OnlineGameScene.h"

namespace tp {

void RegisterGameScenes() {
    engine::SceneManager::Register(kOfflineSceneName, BuildOfflineScene);
    engine::SceneManager::Register(kOnlineGameSceneName, BuildOnlineGameScene);
}

}  // namespace tp
