#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {

// The services root's own canvas, kept across scene loads: the settings panel with the game's
// sound and vibration switches, the debug window with the game's tools, and the frame-rate label.
// Needs the services root; made before the first scene, so that scripts can name its widgets.
void BuildServicesPanel(engine::World& world, const GameData& data);

// The widgets of the services layout that the panel looks up.
const NeededWidgets& ServicesPanelWidgets();

}  // namespace lapmon
