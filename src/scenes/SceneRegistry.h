// Registers the builder of every scene of the game with the current engine.
#pragma once

namespace tp {

void RegisterGameScenes();

}  // namespace tp
