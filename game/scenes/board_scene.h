#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/game_data.h"

namespace lapmon {

class KelmManager;

// The track's object, which scripts name too.
constexpr const char* kTrackName = "track";

// The merge board of a game scene: tiles and their layouts, the track's collider, the sound
// manager (kept across scene loads), haptics, shiny charges, the monsters' looks and the board's
// buttons, all wired to the game manager.
void BuildBoardScene(engine::World& world, const GameData& data, KelmManager& manager);

engine::Color ToColor(Rgb c);
// A mesh of that kind in a flat colour on `object`.
engine::MeshRenderer* AddMesh(engine::GameObject& object, engine::MeshKind kind, engine::Color color);
// The look of a species' shiny monsters, the same on the board, the track and in battle.
engine::Material ShinyMaterial(const std::string& species);

}  // namespace lapmon
