#pragma once

#include <string>
#include <utility>

#include "engine/render/renderer.h"

namespace engine {

// A rounded box is a unit box whose four upright edges are rounded off by a quarter of its sides.
enum class MeshKind { Box, Sphere, Cylinder, Plane, Capsule, RoundedBox, Creature };

// A procedural mesh. A creature mesh is built by the renderer from the art parameters stored
// under `creatureArt` (a species' key), with the first `creatureDetails` of the details that
// levels add to a creature.
class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
public:
    MeshKind mesh() const { return mesh_; }
    void SetMesh(MeshKind mesh) { mesh_ = mesh; }
    const std::string& creatureArt() const { return creatureArt_; }
    void SetCreatureArt(std::string key) { creatureArt_ = std::move(key); }
    int creatureDetails() const { return creatureDetails_; }
    void SetCreatureDetails(int details) { creatureDetails_ = details; }

private:
    MeshKind mesh_ = MeshKind::Box;
    std::string creatureArt_;
    int creatureDetails_ = 0;
};

}  // namespace engine
