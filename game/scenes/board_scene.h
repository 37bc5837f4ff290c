#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"

namespace lapmon {

class KelmManager;

// The merge board of a game scene: tiles and their layouts, the track's collider, the sound
// manager (kept across scene loads), haptics, shiny charges, the monsters' looks and the board's
// buttons, all wired to the game manager.
void BuildBoardScene(engine::World& world, const GameData& data, KelmManager& manager);

engine::Color ToColor(Rgb c);

}  // namespace lapmon
