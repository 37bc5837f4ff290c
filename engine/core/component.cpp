/*
 * Holds the component calls that need the complete object and world types. Apart from the kind
 * numbering, they reach the world or transform through the owner, so the component must be
 * attached first.
 */
#include "engine/core/component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

uint32_t detail::ComponentKindOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> kinds;
    // The size is read before the insert, so new types get 0, 1, 2 and so on, and a known type
    // keeps its number.
    return kinds.try_emplace(type, static_cast<uint32_t>(kinds.size())).first->second;
}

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
