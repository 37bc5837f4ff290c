#include "engine/runtime/engine.h"

#include <limits>

#include "engine/physics/camera.h"
#include "engine/ui/canvas.h"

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
    DispatchPointer();
    world_->RunStarts();
    world_->RunUpdates();
    world_->RunRoutines();
    world_->RunDelayedCalls();
    tweens_.Advance(time.deltaTime, time.unscaledDeltaTime);
    world_->EndFrame();
    prefs_->Commit();
}

// The interface sees the pointer every frame, so that a button clicks on release; a press that it
// does not take goes to the scene.
void Engine::DispatchPointer() {
    Vec2 point = input_.pointerPosition();
    if (auto* canvas = world_->FindFirstObjectOfType<Canvas>())
        point = canvas->ScreenToCanvasPoint(point, input_.screenSize());
    bool taken = ui_.HandlePointer(input_.pointerPressedThisFrame(), input_.pointerHeld(),
                                   input_.pointerReleasedThisFrame(), point);
    if (!taken && input_.pointerPressedThisFrame()) DispatchPressToScene();
    ui_.HandleTyping(input_.typedThisFrame(), input_.erasedThisFrame());
}

// The nearest collider under the pointer hands the press to its object's components.
void Engine::DispatchPressToScene() {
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
