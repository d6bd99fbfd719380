#include "online/TableControlPrefab.h"

#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
#include "online/ControleTurn.h"
#include "online/GamelogicScript.h"
#include "online/OtherPlayerInfo.h"
#include "online/OwnershipScript.h"
#include "online/Player.h"
#include "online/PlayerData.h"
#include "platform/engine/Scene.h"
#include "platform/net/NetworkView.h"

namespace tp {

void RegisterTableControlPrefab() {
    RegisterPlayerPrefab();
    engine::SceneManager::RegisterPrefab(kTableControlPrefab, [](engine::GameObject* parent) {
        auto* obj = engine::GameObject::Create("RoomControl", parent);
        obj->SetTag("turn");
        // The view comes first, with its id, so calls held for view 4 reach the components
        // below and each finds the view in its Awake.
        auto& view = obj->AddComponent<net::NetworkView>();
        view.SetViewId(kTableViewId);
        // The turn engine, round logic and master handover join here, one line each.
        obj->AddComponent<PlayerData>();
        obj->AddComponent<OtherPlayerInfo>();
        obj->AddComponent<ModeBaseCards>();
        obj->AddComponent<patti3Simple>();
        obj->AddComponent<ControleTurn>();
        obj->AddComponent<GamelogicScript>();
        obj->AddComponent<OwnershipScript>();
        return obj;
    });
}

}  // namespace tp
