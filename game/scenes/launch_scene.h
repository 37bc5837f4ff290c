#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {

inline constexpr const char* kLaunchScene = "launch";
inline constexpr const char* kLoadingScene = "loading";

// Build index 0: the loading screen with the loader that marks the opening battle as due and
// hands over to the picker.
void BuildLaunchScene(engine::World& world, const GameData& data);
// The same loading screen with the A/B loader, whose label swings while it waits.
void BuildLoadingScene(engine::World& world, const GameData& data);

// The widgets of the launch layout that the loading screen looks up.
const NeededWidgets& LaunchWidgets();

}  // namespace lapmon
