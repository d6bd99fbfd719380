/*
 * Runs the splash from its backdrop and filling ring to the menu's back screen. StartSplash arms
 * the ring, Update fills it, and WaitOffSplash completes it and swaps the panels.
 */
#include "menus/Loading.h"

#include <algorithm>

#include "platform/engine/MenuPanel.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace tp {

void Loading::BindOperations(engine::OpTable<Loading>& ops) {
    ops.Bind("StartSplash", &Loading::StartSplash);
    ops.Bind("OffSplash", &Loading::OffSplash);
    ops.Bind("On_Menu", &Loading::On_Menu);
    ops.Bind("OnMenuBack", &Loading::OnMenuBack);
}

void Loading::Start() {
    if (!MainScreenBack) return;
    const int pick = engine::Random::Range(0, 5);
    // Picks 2 and 3 take the first backdrop, all others the second.
    MainScreenBack->sprite = (pick == 2 || pick == 3) ? BackImg[0] : BackImg[1];
}

void Loading::Update() {
    if (!oneTime || !circularSilder) return;
    // At the default 10 seconds a frame of 0.02 s adds 0.002; a time_ of zero or less fills the
    // ring at once.
    const float step = time_ > 0.0f ? engine::Time::deltaTime() / time_ : 1.0f;
    circularSilder->fillAmount = std::min(1.0f, circularSilder->fillAmount + step);
}

void Loading::StartSplash() {
    ShowPanel(SplashObj);
    if (circularSilder) circularSilder->fillAmount = 0.0f;
    oneTime = true;
}

void Loading::OffSplash() {
    StartSequence(WaitOffSplash());
}

void Loading::On_Menu() {
    OffSplash();
}

void Loading::OnMenuBack() {
    ShowPanel(MenuBackScreen);
}

engine::Sequence Loading::WaitOffSplash() {
    // The full ring stays in view for the 0.9 seconds of the two waits.
    if (circularSilder) circularSilder->fillAmount = 1.0f;
    co_await engine::Wait(0.2f);
    co_await engine::Wait(0.7f);
    oneTime = false;
    HidePanel(SplashObj);
    ShowPanel(MenuBackScreen);
}

}  // namespace tp
