#include "online/TableControlPrefab.h"

#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "platform/engine/Scene.h"
#include "platform/net/NetworkView.h"

namespace tp {

void RegisterTableControlPrefab() {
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
        return obj;
    });
}

}  // namespace tp
