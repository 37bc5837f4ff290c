#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/widget_index.h"

namespace lapmon {

class KelmManager;

// The first minutes of a game scene: the tutorial with its overlay, openings and hands, the
// finish line on the track, the rain with its sunshine offer and the skip offer with its scenery.
// Built after the board.
void BuildFirstMinutes(engine::World& world, const GameData& data, KelmManager& manager, const WidgetIndex& ui);

}  // namespace lapmon
