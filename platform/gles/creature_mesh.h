#pragma once

#include "game/core/content.h"
#include "platform/gles/mesh.h"

namespace lapmon::gles {

// How a creature holds its face.
enum class CreatureFace { awake, asleep };

// The details that levels add, in the order they come: a tuft on the head, spots on the back, a
// brighter accent. (The fourth, a bigger badge ring, is the board's.)
constexpr int kMeshDetails = 3;

// A species' creature from its art parameters: feet on y = 0, facing -z (towards the board
// camera), about `art.size` units tall, with the first `details` level details. The stages of a
// line share the palette and differ through their shape parameters and size.
struct CreatureMeshes {
    MeshData body;
    MeshData outline;  // the parts of the silhouette alone, for the dark outline around them
};
CreatureMeshes CreatureMesh(const SpeciesArt& art, CreatureFace face, int details = 0);

}  // namespace lapmon::gles
