// A camera of the 3D scene: a perspective view from its object's place along the object's
// +z, onto a rectangle of the 1280x720 canvas. Screen points are canvas pixels, y down, as
// taps are. The drawing clears the rectangle to clearColor (unless clear is off), then draws
// the meshes; the UI goes over it.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math3d.h"
#include "platform/engine/Transform.h"

namespace tp::engine {

// Where a camera's view lands: the canvas rectangle, its centre and the focal length in
// canvas pixels (a view-space point (x, y, z) lands at cx + f x / z, cy - f y / z).
struct ScreenProjection {
    float x = 0, y = 0, w = kCanvasWidth, h = kCanvasHeight;
    float cx = kCanvasWidth / 2, cy = kCanvasHeight / 2, focal = 1;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f, farClip = 200.0f;
    // Fractions of the canvas, from its top-left corner.
    float viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;
    Color clearColor{0.1f, 0.06f, 0.09f, 1};
    bool clear = true;
    // Cameras draw in ascending depth, each over the last.
    float depth = 0;
    // Set by the CameraView that shows it: drawn at the view's place in the UI, not under it.
    bool shownInView = false;

    ScreenProjection projection() const;
    // World to the camera's own space: x right, y up, z the distance ahead.
    Mat4 worldToCamera() const;
    // Canvas pixels (x, y) and the distance ahead (z; not above 0 behind the camera).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The ray from the near plane through a canvas point, direction of unit length.
    Ray ScreenPointToRay(float x, float y) const;

    // The enabled camera of an active object tagged "MainCamera", else the first enabled one
    // in the scene; nullptr when there is none.
    static Camera* main();
    // Every enabled camera in the active scene and the kept objects, by depth.
    static std::vector<Camera*> AllCameras();
};

}  // namespace tp::engine
