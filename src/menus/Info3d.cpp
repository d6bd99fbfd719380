#include "menus/Info3d.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PlayerPrefs.h"
#include "profile/ProfileKeys.h"
#include "profile/omni.h"

namespace tp {

using engine::GameObject;

namespace {

bool Showing(const GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

void SetActive(GameObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}

}  // namespace

void Info3d::BindOperations(engine::OpTable<Info3d>& ops) {
    ops.Bind("SelectedCharachter", &Info3d::SelectedCharachter);
    ops.Bind("BackCharacterSel", &Info3d::BackCharacterSel);
}

void Info3d::Start() {
    if (anim_script == nullptr) anim_script = GameObject::FindWithTag("AnimAll");
    SelectedCharachter();
}

void Info3d::SelectedCharachter() {
    const bool female = engine::PlayerPrefs::GetInt(keys::kFChar) == 1;
    omni::Female_Charct = female ? 1 : 0;
    Mark(female);
    // The menu's label names the stored character, whichever of the two started first.
    gameObject().SendMessage("SelectCharcterObj");
}

void Info3d::Mark(bool female) {
    SetActive(SelectedFemaleObj, female);
    SetActive(SelectedMaleObj, !female);
}

void Info3d::Update() {
    if (Showing(LoadingObj) || Showing(SwitchObj)) return;
    float x = 0, y = 0;
    if (!engine::Input::GetPointerDown(&x, &y)) return;
    // The choice view's camera while it shows; at the table, the table's.
    const bool choosing = castCamera != nullptr && castCamera->enabled() &&
                          castCamera->gameObject().activeInHierarchy();
    // The table's covers hold only the table's taps: the connecting one also shows in the
    // menu, under the choice.
    if (!choosing)
        for (const GameObject* cover : TableCovers)
            if (Showing(cover)) return;
    const engine::Camera* cam = choosing ? castCamera : engine::Camera::main();
    if (cam == nullptr || !cam->enabled() || !cam->gameObject().activeInHierarchy()) return;
    // A tap beside the camera's picture is not on anything it shows.
    const engine::ScreenProjection p = cam->projection();
    if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(*cam, x, y, hit)) return;
    // Copied: the handlers below may destroy or retag the object.
    const std::string tag = hit.tag();
    hit.gameObject->SendMessage("OnMouseDown");
    Tapped(tag);
}

void Info3d::Tapped(const std::string& tag) {
    if (Showing(CharcterSelection)) {
        if (tag == "Male") {
            omni::Female_Charct = 0;
            engine::PlayerPrefs::SetInt(keys::kFChar, 0);
            Mark(false);
        } else if (tag == "Female") {
            omni::Female_Charct = 1;
            Mark(true);
            engine::PlayerPrefs::SetInt(keys::kFChar, 1);
        } else {
            return;
        }
        BackCharacterSel();
        return;
    }
    if (anim_script == nullptr) return;
    if (tag == "user") {
        anim_script->SendMessage("Userclick");
        return;
    }
    static constexpr const char* kSeats[4] = {"pother1", "pother2", "pother3", "pother4"};
    static constexpr const char* kClicks[4] = {"Player1click", "Player2click", "Player3click",
                                               "Player4click"};
    for (int s = 0; s < 4; ++s)
        if (tag == kSeats[s]) anim_script->SendMessage(kClicks[s]);
}

void Info3d::BackCharacterSel() {
    gameObject().SendMessage("OffCharSelection");
    SetActive(CharcterSelection, false);
}

}  // namespace tp
