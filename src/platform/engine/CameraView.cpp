/*
 * Keeps a camera's viewport on the world rectangle of the view's object. Show clears the previous
 * camera's shownInView mark, and Update refits so that the picture follows a view that moves or
 * resizes.
 */
#include "platform/engine/CameraView.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace tp::engine {

void CameraView::Show(Camera* camera) {
    if (camera_ && camera_ != camera) camera_->shownInView = false;
    camera_ = camera;
    if (camera_) camera_->shownInView = true;
    Fit();
}

void CameraView::Start() {
    Fit();
}

void CameraView::Update() {
    Fit();
}

void CameraView::Fit() {
    if (!camera_) return;
    const RectTransform r = gameObject().WorldRect();
    // On a 1280 wide canvas, a view at x 640 and 320 wide gives 0.5 and 0.25.
    camera_->viewportX = r.x / kCanvasWidth;
    camera_->viewportY = r.y / kCanvasHeight;
    camera_->viewportW = r.w / kCanvasWidth;
    camera_->viewportH = r.h / kCanvasHeight;
}

const CameraView* CameraView::Holding(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* v = dynamic_cast<const CameraView*>(c.get())) return v;
    return nullptr;
}

}  // namespace tp::engine
