#pragma once

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace lapmon {

// The game's tools in the services' debug window: add coins, skip to a line, open the stand-alone
// battle, and show the frame-rate label.
void RegisterDebugTools(engine::World& world, engine::GameObject& fpsLabel);

// A whole decimal number inside [min, max], the whole text and nothing else; none otherwise.
std::optional<int> WholeNumber(const std::string& text, int min, int max);

}  // namespace lapmon
