#pragma once

#include <memory>

#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"

namespace engine {

// Runs one frame of every engine system in a fixed order from a real-time step handed in by the
// platform, so that headless runs and the desktop build share one loop. Owns the systems and
// makes them current for the components of this thread.
class Engine {
public:
    explicit Engine(std::unique_ptr<Prefs> prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    TweenManager& tweens() { return tweens_; }
    Prefs& prefs() { return *prefs_; }

    void Step(float realDeltaSeconds);

private:
    std::unique_ptr<Prefs> prefs_;
    TweenManager tweens_;
    std::unique_ptr<World> world_;
};

}  // namespace engine
