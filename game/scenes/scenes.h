#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/scenes/game_data.h"

namespace lapmon {

// The game's scenes in build order; the builders read `data`, which must outlive the world.
void RegisterScenes(engine::World& world, const GameData& data);
std::vector<std::string> SceneNames(const GameData& data);
// Refuses layouts that lack a widget a scene's code looks up, or have it of another kind, with a
// DataError naming the file and the widget; reads the layouts, builds nothing.
void CheckNeededWidgets(const GameData& data);

}  // namespace lapmon
