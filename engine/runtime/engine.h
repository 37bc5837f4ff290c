#pragma once

#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_input.h"

namespace engine {

// Runs one frame of every engine system in a fixed order from a real-time step and the input the
// platform hands in, so that headless runs and the desktop build share one loop. Owns the systems
// and makes them current for the components of this thread.
class Engine {
public:
    explicit Engine(std::unique_ptr<Prefs> prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    TweenManager& tweens() { return tweens_; }
    Prefs& prefs() { return *prefs_; }
    Input& input() { return input_; }
    Physics& physics() { return physics_; }

    void Step(float realDeltaSeconds, const RawInput& raw = {});

private:
    void DispatchPointer();
    void DispatchPressToScene();

    std::unique_ptr<Prefs> prefs_;
    TweenManager tweens_;
    Input input_;
    Physics physics_;
    UiInput ui_;
    std::unique_ptr<World> world_;
};

}  // namespace engine
