// The splash screen: backdrop choice, the progress ring, and its end before the menu.
// Asked by the connection object: StartSplash, OffSplash, On_Menu, OnMenuBack.
#pragma once

#include <array>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"

namespace tp {

class Loading : public engine::Component {
public:
    engine::Image* MainScreenBack = nullptr;
    std::array<engine::Sprite, 2> BackImg;
    engine::Image* circularSilder = nullptr;
    float time_ = 10.0f;  // seconds for the ring to fill
    engine::GameObject* SplashObj = nullptr;
    engine::GameObject* MenuBackScreen = nullptr;
    bool oneTime = false;  // the ring runs

    TP_OPERATIONS(Loading)

public:
    void Start() override;
    void Update() override;

    void StartSplash();
    void OffSplash();
    void On_Menu();
    void OnMenuBack();

private:
    engine::Sequence WaitOffSplash();
};

}  // namespace tp
