#pragma once

#include "game/core/content.h"
#include "platform/gles/mesh.h"

namespace lapmon::gles {

// How a creature holds its face.
enum class CreatureFace { awake, asleep };

// A species' creature from its art parameters: feet on y = 0, facing -z (towards the board
// camera), about `art.size` units tall. The stages of a line share the palette and differ
// through their shape parameters and size.
MeshData CreatureMesh(const SpeciesArt& art, CreatureFace face);

}  // namespace lapmon::gles
