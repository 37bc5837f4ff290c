#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/widget_index.h"

namespace lapmon {

class KelmManager;

// The battlefield of a game scene: the two monsters' points, the close-up viewpoints, the
// confetti, the battle monsters' templates in catalogue order and the battle manager wired to the
// battle's interface.
void BuildBattleScene(engine::World& world, const GameData& data, const SceneCatalogue& scene, const WidgetIndex& ui,
                      KelmManager& manager);

}  // namespace lapmon
