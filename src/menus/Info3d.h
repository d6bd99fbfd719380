// The 3D characters' taps (on the menu object): the user's choice of a male or a female
// character in the choice view (tags "Male" and "Female", stored as "F_char" at once), and at
// the 3D table the taps on the characters (tags "user", "pother1" to "pother4"), which open
// the players' information through the table view. A tap is cast as a ray from the main
// camera (or castCamera, the menu's choice view), only within that camera's picture; the
// object hit also gets "OnMouseDown" (Button1). While a loading or a switching cover shows
// (the menu's, the choice's or the table's), taps do nothing.
// Thread rule: main thread of the owning engine.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tp::engine {
class Camera;
}

namespace tp {

class Info3d : public engine::Component {
public:
    engine::GameObject* anim_script = nullptr;  // the table view's object (tag "AnimAll")
    engine::GameObject* LoadingObj = nullptr;   // the menu's, while the offline table loads
    engine::GameObject* SwitchObj = nullptr;    // over the choice's stage while it opens
    // The table's two loading covers (a table being found or switched, the connection being
    // left): the characters under them are going.
    std::vector<engine::GameObject*> TableCovers;
    engine::GameObject* CharcterSelection = nullptr;  // the choice view
    engine::GameObject* SelectedMaleObj = nullptr;
    engine::GameObject* SelectedFemaleObj = nullptr;
    engine::Camera* castCamera = nullptr;  // while it shows; otherwise the main camera

    TP_OPERATIONS(Info3d)

public:
    void Start() override;
    void Update() override;

    void SelectedCharachter();
    void BackCharacterSel();
    // What a tap that hit an object of this tag does (the choice view or the table).
    void Tapped(const std::string& tag);

private:
    void Mark(bool female);
};

}  // namespace tp
