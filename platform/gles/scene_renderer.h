#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/content.h"
#include "platform/gles/creature_mesh.h"
#include "platform/gles/mesh.h"
#include "platform/gles/shader.h"
#include "platform/gles/sprite_batch.h"

namespace lapmon::gles {

// The 3D scene from a camera: depth-tested meshes under one directional light and ambient,
// opaque ones first and see-through ones back to front, with a soft shadow under each creature.
class SceneRenderer {
public:
    SceneRenderer(const Content& content, SpriteBatch& batch);

    void Draw(const engine::World& world, const engine::Camera& camera);
    int meshesDrawn() const { return meshesDrawn_; }

private:
    struct Item {
        const engine::MeshRenderer* renderer;
        const GpuMesh* mesh;
        engine::Mat4 model;
        engine::Color color;
        engine::Color highlight;  // alpha 0: the plain rim light
        bool flashed;
        float depth;
    };
    Item Prepare(const engine::MeshRenderer& renderer, const engine::Mat4& view, double time);
    const GpuMesh& Stock(engine::MeshKind kind);
    const GpuMesh& Creature(const std::string& species, CreatureFace face);
    void DrawItem(const Item& item);
    void DrawShadows(const std::vector<Item>& creatures, const engine::Mat4& viewProjection);

    const Content& content_;
    SpriteBatch& batch_;
    ShaderProgram shader_;
    GLint model_, viewProjection_, normalMatrix_, tint_, highlight_, flash_, toLight_, eye_, shiny_, time_;
    std::map<engine::MeshKind, std::unique_ptr<GpuMesh>> stock_;
    std::map<std::pair<std::string, CreatureFace>, std::unique_ptr<GpuMesh>> creatures_;
    int meshesDrawn_ = 0;
};

}  // namespace lapmon::gles
