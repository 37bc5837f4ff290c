#pragma once

#include <string>
#include <utility>

#include "engine/render/renderer.h"

namespace engine {

enum class MeshKind { Box, Sphere, Cylinder, Plane, Capsule, Creature };

// A procedural mesh. A creature mesh is built by the renderer from the art parameters stored
// under `creatureArt` (a species' key).
class MeshRenderer : public ComponentOf<MeshRenderer, Renderer> {
public:
    MeshKind mesh() const { return mesh_; }
    void SetMesh(MeshKind mesh) { mesh_ = mesh; }
    const std::string& creatureArt() const { return creatureArt_; }
    void SetCreatureArt(std::string key) { creatureArt_ = std::move(key); }

private:
    MeshKind mesh_ = MeshKind::Box;
    std::string creatureArt_;
};

}  // namespace engine
