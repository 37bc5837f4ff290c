#pragma once

#include "engine/core/world.h"

namespace lapmon {

#include <string>
#include <vector>

// The game's scenes in build order.
void RegisterScenes(engine::World& world);
std::vector<std::string> SceneNames();

}  // namespace lapmon
