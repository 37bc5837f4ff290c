#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world().RefreshLiveState(*owner_);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::ScheduleInvoke(std::function<void()> call, float seconds) {
    world().ScheduleInvoke(*this, std::move(call), seconds);
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(handle); }
void Component::StopAllRoutines() { world().StopRoutinesOf(*this); }

}  // namespace engine
