#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
// Meshes of a higher sorting order are drawn after, and in front of, all of a lower one.
class SceneRenderer {
public:
    SceneRenderer(const Content& content, SpriteBatch& batch);

    void Draw(const engine::World& world, const engine::Camera& camera);
    // Draw in steps: what the camera sees, then each sorting order in turn, lowest first; an
    // order after the first starts from a clear depth buffer, and an order without meshes draws
    // nothing.
    void Gather(const engine::World& world, const engine::Camera& camera);
    const std::vector<int>& sortingOrders() const { return orders_; }
    void DrawOrder(int order);
    int meshesDrawn() const { return meshesDrawn_; }
    // Screen pixels to one of the target drawn into: outlines keep their width on the screen.
    void SetPixelScale(float scale) { pixelScale_ = scale; }
    // One species' creature, awake and at rest, placed by `model`, in the scene's light and outline,
    // into the bound target: for its pictures. A shiny one shows its glint as it stands at one moment.
    void DrawCreature(const std::string& species, const engine::Mat4& model, const engine::Mat4& viewProjection,
                      engine::Vec3 eye, bool shiny = false);
    // The points of a species' creature model, in its own space; nothing for an unknown species.
    std::optional<std::vector<engine::Vec3>> CreaturePoints(const std::string& species) const;

private:
    struct Item {
        const engine::MeshRenderer* renderer;
        const GpuMesh* mesh;
        const GpuMesh* outline;  // a creature's silhouette; null for other meshes
        engine::Mat4 model;
        engine::Color color;
        engine::Color highlight;  // alpha 0: the plain rim light
        bool flashed;
        bool shiny;
        float depth;
        int order;
    };
    Item Prepare(const engine::MeshRenderer& renderer, const engine::Mat4& view, double time);
    const GpuMesh& Stock(engine::MeshKind kind);
    struct CreatureGpu {
        CreatureGpu(const MeshData& bodyData, const MeshData& outlineData) : body(bodyData), outline(outlineData) {}
        GpuMesh body, outline;
    };
    const CreatureGpu& Creature(const std::string& species, CreatureFace face, int details);
    void DrawItem(const Item& item);
    void DrawOutlines(const std::vector<const Item*>& items);
    void DrawShadows(const std::vector<const Item*>& creatures, const engine::Mat4& viewProjection);

    const Content& content_;
    SpriteBatch& batch_;
    struct MeshProgram {
        MeshProgram(const std::string& name, const std::string& defines);
        ShaderProgram program;
        GLint model, viewProjection, normalMatrix, tint, highlight, flash, toLight, eye, time, rim, edge;
    };
    void UseFrameUniforms();

    MeshProgram plain_, shiny_;
    ShaderProgram outline_;
    GLint outlineModel_, outlineViewProjection_, outlineWidth_, outlineMaxOffset_, outlineColor_, outlineEye_, outlineFade_;
    const MeshProgram* current_ = nullptr;
    std::map<engine::MeshKind, std::unique_ptr<GpuMesh>> stock_;
    std::map<std::tuple<std::string, CreatureFace, int>, std::unique_ptr<CreatureGpu>> creatures_;
    std::vector<Item> opaque_, clear_, creatureItems_;
    std::vector<int> orders_;
    engine::Mat4 viewProjection_;
    engine::Vec3 eye_;
    float realtime_ = 0;
    float pixelScale_ = 1;
    int meshesDrawn_ = 0;
};

}  // namespace lapmon::gles
