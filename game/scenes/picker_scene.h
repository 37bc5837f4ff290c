#pragma once

#include "engine/core/world.h"
#include "game/scenes/game_data.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {

inline constexpr const char* kPickerScene = "picker";

// The starter picker: a floor, a readable dice with its face markers and detector, the three
// starter models, the bee with its picture, the camera and the start and selection panels.
void BuildPickerScene(engine::World& world, const GameData& data);

// The widgets of the picker layout that the picker looks up.
const NeededWidgets& PickerWidgets();

}  // namespace lapmon
