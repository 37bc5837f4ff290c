#include "game/launch/fov_adjust.h"

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"

namespace lapmon {

void FOVAdjust::AdjustFOV() { StartRoutine(Adjust()); }

// Judged after the frame is drawn, where the cameras ended up.
engine::Routine FOVAdjust::Adjust() {
    co_await engine::EndOfFrame();
    if (!SeenByACamera())
        if (engine::Camera* camera = engine::Camera::main())
            engine::DOProperty(*camera, &engine::Camera::fieldOfView, &engine::Camera::SetFieldOfView, kWideFieldOfView,
                               kWidenSeconds);
    world().Destroy(&gameObject());
}

// A marker without a renderer draws nothing, so there is nothing to bring into view.
bool FOVAdjust::SeenByACamera() const {
    if (!gameObject().GetComponent<engine::Renderer>()) return true;
    for (const engine::Camera* camera : world().FindObjectsOfType<engine::Camera>())
        if (camera->enabled() && camera->Sees(transform().position())) return true;
    return false;
}

}  // namespace lapmon
