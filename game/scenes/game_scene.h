#pragma once

#include <string>

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {

// Layers of the game scenes.
inline constexpr int kGroundLayer = 8;

// A game scene: camera rig with its two viewpoints, ground, the monster catalogue of the scene,
// the interface and the game manager wired to it.
void BuildGameScene(engine::World& world, const GameData& data, const std::string& sceneName);

// The widgets of the game layout that the game scene and its battle look up.
const NeededWidgets& GameSceneWidgets();

}  // namespace lapmon
