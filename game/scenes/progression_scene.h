#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/widget_index.h"

namespace lapmon {

class KelmManager;

// What leads a game scene from one battle and one line to the next: the after-match reward, the
// introduction of a new line's first monster with its pages in catalogue order, and the
// quick-battle button.
void BuildProgressionScene(engine::World& world, const GameData& data, const SceneCatalogue& scene,
                           const WidgetIndex& ui, KelmManager& manager);

}  // namespace lapmon
