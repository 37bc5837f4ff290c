#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"

namespace lapmon {

inline constexpr const char* kStandaloneBattleScene = "battle";

// The stand-alone battle: its own two monsters, camera viewpoints, effects and attack buttons,
// with nothing of the merge game.
void BuildStandaloneBattleScene(engine::World& world, const GameData& data);

}  // namespace lapmon
