// A rectangle of the UI that shows a camera's picture at its own place in the UI's draw
// order (a 3D choice inside a panel), where a plain camera draws under the whole UI. The
// camera, usually the view's child, has its viewport kept on the view's rect, so taps cast
// through it land where its picture is; it draws only the meshes under the view's object,
// and the cameras drawn under the UI leave those meshes out.
// Thread rule: main thread of the owning engine only.
#pragma once

#include "platform/engine/Component.h"

namespace tp::engine {

class Camera;

class CameraView : public Component {
public:
    // Shows the camera in this view from now on (nullptr: nothing).
    void Show(Camera* camera);
    Camera* camera() const { return camera_; }

    void Start() override;
    void Update() override;

    // The view that holds an object (itself or an ancestor), or nullptr.
    static const CameraView* Holding(const GameObject& obj);

private:
    void Fit();

    Camera* camera_ = nullptr;
};

}  // namespace tp::engine
