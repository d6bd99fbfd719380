#include "menus/LookAtCam.h"

namespace tp {

void LookAtCam::Update() {
    if (Cam == nullptr) return;
    // Its +z away from the camera, so a picture on its front side reads the right way round.
    const engine::Vec3 here = gameObject().transform.position();
    gameObject().transform.LookAt(here + (here - Cam->transform.position()));
}

}  // namespace tp
