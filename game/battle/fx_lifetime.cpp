/*
 * Start schedules Remove after lifetime seconds, so lifetime has to be set before Start runs.
 */
#include "game/battle/fx_lifetime.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace lapmon {

void FxLifetime::Start() { Invoke(&FxLifetime::Remove, lifetime); }

void FxLifetime::Remove() { world().Destroy(&gameObject()); }

}  // namespace lapmon
