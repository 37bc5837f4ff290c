#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {

inline constexpr const char* kStandaloneBattleScene = "battle";

// The stand-alone battle: its own two monsters, camera viewpoints, effects and attack buttons,
// with nothing of the merge game.
void BuildStandaloneBattleScene(engine::World& world, const GameData& data);

// The widgets of the stand-alone battle layout that the battle looks up.
const NeededWidgets& StandaloneBattleWidgets();

}  // namespace lapmon
