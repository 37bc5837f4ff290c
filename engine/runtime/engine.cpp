#include "engine/runtime/engine.h"

#include <limits>

#include "engine/physics/camera.h"

namespace engine {

Engine::Engine(std::unique_ptr<Prefs> prefs) : prefs_(std::move(prefs)) {
    Prefs::SetCurrent(prefs_.get());
    TweenManager::SetCurrent(&tweens_);
    Input::SetCurrent(&input_);
    Physics::SetCurrent(&physics_);
    world_ = std::make_unique<World>();
}

Engine::~Engine() {
    world_.reset();  // first, so that components going with it still reach the other systems
    prefs_->Commit();
    Physics::SetCurrent(nullptr);
    Input::SetCurrent(nullptr);
    TweenManager::SetCurrent(nullptr);
    Prefs::SetCurrent(nullptr);
}

void Engine::Step(float realDeltaSeconds, const RawInput& raw) {
    input_.Sample(raw);
    world_->BeginFrame(realDeltaSeconds);
    const Time& time = world_->time();
    physics_.Step(time.deltaTime);
    if (input_.pointerPressedThisFrame()) DispatchPress();
    world_->RunStarts();
    world_->RunUpdates();
    world_->RunRoutines();
    world_->RunDelayedCalls();
    tweens_.Advance(time.deltaTime, time.unscaledDeltaTime);
    world_->EndFrame();
    prefs_->Commit();
}

// The scene gets a press that the interface did not take: the nearest collider under the pointer
// hands it to its object's components.
void Engine::DispatchPress() {
    Camera* camera = Camera::main();
    if (!camera) return;
    RaycastHit hit;
    if (!physics_.Raycast(camera->ScreenPointToRay(input_.pointerPosition()), std::numeric_limits<float>::infinity(),
                          kAllLayers, hit))
        return;
    Ref<GameObject> pressed(&hit.collider->gameObject());
    for (size_t i = 0; pressed && i < pressed->components().size(); ++i) pressed->components()[i]->OnPress();
}

}  // namespace engine
