#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/widget_index.h"

namespace lapmon {

class KelmManager;

// Battles are fought on an arena of their own beside the board, where the board's view never
// reaches and the board's monsters and labels never stand in a battle's picture.
constexpr engine::Vec3 kBattleArenaCentre{-40, 0, 3};

// The sandy floor every battle is fought on, its top this high over `centre`; returns the floor's
// own object.
constexpr float kBattleFloorHeight = 0.1f;
engine::GameObject* BuildBattleFloor(engine::World& world, engine::Vec3 centre);

// The battlefield of a game scene: the two monsters' points, the close-up viewpoints, the
// confetti, the battle monsters' templates in catalogue order and the battle manager wired to the
// battle's interface.
void BuildBattleScene(engine::World& world, const GameData& data, const SceneCatalogue& scene, const WidgetIndex& ui,
                      KelmManager& manager);

}  // namespace lapmon
