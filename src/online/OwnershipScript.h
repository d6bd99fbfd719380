// The master handover companion of the turn engine, on the table control object: hands the
// master role to a seated player when the master watches or stands up, clears the old
// master's flags 2 s after a hand-over, and leaves the room when the app is paused.
// Thread rule: main thread; service callbacks arrive there.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Client.h"

namespace tp {

class ControleTurn;

class OwnershipScript : public engine::Component, public net::ConnectionCallbacks {
public:
    engine::Ref<ControleTurn> contTurnScript;
    engine::Ref<engine::GameObject> turnObj;  // "AnimContObj", the table menus

    TP_OPERATIONS(OwnershipScript)

public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void ChangeMaster(int turnIndex);
    void TimerForMaster();

    void OnPlayerEnteredRoom(const net::Player& player) override;

private:
    engine::Sequence MasterTimer();
    engine::Subscription listening_;
};

}  // namespace tp
