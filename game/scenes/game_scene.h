#pragma once

#include "engine/core/world.h"

namespace lapmon {

// Layers of the game scenes.
inline constexpr int kGroundLayer = 8;

// A game scene: the camera rig with its two viewpoints and the ground.
void BuildGameScene(engine::World& world);

}  // namespace lapmon
