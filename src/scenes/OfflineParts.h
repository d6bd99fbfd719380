// The pieces of the offline table "OfflineScene", built in draw order by BuildOfflineScene:
// each builder makes one group of the table or one panel over it and hands its objects to the
// table's components. Internal to the scenes library. Thread rule: main thread, while the
// scene is being built.
#pragma once

#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "scenes/UiBuilder.h"

namespace tp {

class CheckRoomInfo;
class GameController;
class GamePlay;
class TurnAnimAi;

namespace offline_table {

// The names every offline builder writes with.
using engine::Animator;
using namespace builder_names;

// What every builder of the offline table works with.
struct OfflineParts {
    UiBuilder& b;
    TurnAnimAi& anim;
    GamePlay& gamePlay;
    GameController& controller;
    CheckRoomInfo& roomInfo;
    // The highlights the controller turns off together.
    std::vector<GameObject*> particles;
};

// Panels over the table, each starting hidden.
void BuildTableInfoPanel(OfflineParts& p);
void BuildHelpPanel(OfflineParts& p);
void BuildQuitPanel(OfflineParts& p);
void BuildChipsMessage(OfflineParts& p);
void BuildLoadingCover(OfflineParts& p);

}  // namespace offline_table
}  // namespace tp
