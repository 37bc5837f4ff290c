#include "engine/runtime/engine.h"

namespace engine {

Engine::Engine(std::unique_ptr<Prefs> prefs) : prefs_(std::move(prefs)) {
    Prefs::SetCurrent(prefs_.get());
    TweenManager::SetCurrent(&tweens_);
    world_ = std::make_unique<World>();
}

Engine::~Engine() {
    world_.reset();  // first, so that components going with it still reach the other systems
    prefs_->Commit();
    TweenManager::SetCurrent(nullptr);
    Prefs::SetCurrent(nullptr);
}

void Engine::Step(float realDeltaSeconds) {
    world_->BeginFrame(realDeltaSeconds);
    world_->RunStarts();
    world_->RunUpdates();
    world_->RunRoutines();
    world_->RunDelayedCalls();
    const Time& time = world_->time();
    tweens_.Advance(time.deltaTime, time.unscaledDeltaTime);
    world_->EndFrame();
    prefs_->Commit();
}

}  // namespace engine
