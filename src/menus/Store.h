// The store and settings panels of the menu, the sound toggle, and the links to the app
// store. The stored "SoundVal" (0 on, 1 off) is the one switch every sound obeys.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp {

class Store : public engine::Component {
public:
    engine::GameObject* storeObj = nullptr;
    engine::GameObject* SettingObj = nullptr;
    engine::GameObject* SoundOnObj = nullptr;   // the toggle's face while sound is on
    engine::GameObject* SoundOffObj = nullptr;  // and while it is off
    engine::GameObject* MenuObj = nullptr;      // carries MenuSound
    engine::GameObject* FbLogoutObj = nullptr;

    TP_OPERATIONS(Store)

public:
    void Start() override;

    void SoundOnbtn();
    void SoundOffbtn();
    void OnStore();
    void CloseStore();
    void OnSetting();
    void OffSetting();
    void MoreGames();
    void Rate();
    void fbOut();
};

}  // namespace tp
