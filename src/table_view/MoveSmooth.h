// The camera of the 3D table (on the object tagged "MainCamera"): it stands behind the seat
// whose turn it is, and moves there smoothly along the ring of places round the table, user -
// seat 0 - seat 1 - seat 2 - seat 3 - user, looking at `target` all the way. A move between two
// places two steps apart goes through the place between them.
// Thread rule: main thread of the table's engine.
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math3d.h"

namespace tp {

class MoveSmooth : public engine::Component {
public:
    // The camera's places: the user's (code 10) and screen seats 0 to 3, set in the scene.
    engine::GameObject* UserTransform = nullptr;
    engine::GameObject* Player0Trans = nullptr;
    engine::GameObject* Player1Trans = nullptr;
    engine::GameObject* Player2Trans = nullptr;
    engine::GameObject* Player3Trans = nullptr;
    engine::GameObject* FinalPointTrans = nullptr;  // where a two-leg move ends
    engine::GameObject* startMarker = nullptr;
    engine::GameObject* endMarker = nullptr;
    engine::GameObject* target = nullptr;  // the point the camera looks at
    float speed = 1.0f;
    float startTime = 0.0f;
    float journeyLength = 0.0f;
    bool isstartPosi = false;  // moving
    bool isCheck = false;      // on the first leg of a two-leg move
    int current_posi = 10;

    // World places of the anchors when the camera is first enabled.
    static constexpr engine::Vec3 kUserPlace{286, 25, 24};
    static constexpr std::array<engine::Vec3, 4> kSeatPlaces{
        engine::Vec3{340, 23, 41}, engine::Vec3{343, 21.5f, 111}, engine::Vec3{229, 21.6f, 116},
        engine::Vec3{223, 22, 42.5f}};
    static constexpr float kStraightSpeed = 35.0f, kTwoLegSpeed = 55.0f;

    TP_OPERATIONS(MoveSmooth)

public:
    void OnEnable() override;
    void Update() override;

    // p: 0 to 3 for a seat, 10 for the user; other codes are ignored.
    void MoveLocation(int p);
    // The anchor of a position code, or nullptr.
    engine::GameObject* Anchor(int code) const;
    // Straight to the code's place now, with no move (the table opening).
    void PlaceAt(int code);

private:
    void StartLeg(const engine::Vec3& from, engine::GameObject* to);
    // The code of the place nearest the camera now.
    int NearestPlace() const;
    void Look();
    bool placed_ = false;
};

}  // namespace tp
