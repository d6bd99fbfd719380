// The online table's screen objects inside "OnlineGameScene": the table screen (gamePlayObj),
// the object "AnimContObj" tagged "AnimAll" with the table view, action panel and table menus,
// the deal object tagged "animcard", the chat panel, menus and message boxes, laid out on the
// 1280x720 canvas with every button bound. The dealt-card templates are registered as prefabs.
#pragma once

#include "platform/engine/Scene.h"

namespace tp {

class FriendListView;

struct OnlineTableObjects {
    engine::GameObject* gamePlayObj = nullptr;  // the table screen, hidden until a seat is taken
    engine::GameObject* animAll = nullptr;      // "AnimContObj"
    engine::GameObject* lodingObj = nullptr;    // the table loading panel
    // The help, a scene root drawn over the table: the main menu opens it too.
    engine::GameObject* helpObj = nullptr;
    // The friend panel's list view: the social login's friend rows show there at the table.
    FriendListView* friends = nullptr;
};

// Builds the table screen; call it where the table should sit in the draw order.
OnlineTableObjects BuildOnlineTable(engine::Scene& scene);

// Links the table to the menu scene's connection object and its connecting indicator, once
// those exist, and starts the table view's components.
void LinkOnlineTable(const OnlineTableObjects& table, engine::GameObject* maneger,
                     engine::GameObject* gameLodingObj);

// Links the 3D table to the menu's backdrop, which steps aside for it, and to the menu
// object whose Info3d takes the taps on its characters (none while the table's loading cover
// or the connecting indicator shows).
void LinkTable3d(const OnlineTableObjects& table, engine::GameObject* menuBack,
                 engine::GameObject* menuTaps, engine::GameObject* gameLodingObj);

}  // namespace tp
