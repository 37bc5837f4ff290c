/*
 * On Awake, gives each direct child that has a mesh its own random tint; a child without one is
 * warned about and skipped, and deeper descendants are not visited.
 */
#include "game/visual/random_color.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace lapmon {

void RandomColor::Awake() {
    for (engine::Transform* child : transform().children()) {
        auto* mesh = child->gameObject().GetComponent<engine::MeshRenderer>();
        if (!mesh) {
            engine::Log::Warning("RandomColor on " + gameObject().name() + ": " + child->gameObject().name() +
                                 " has no mesh to tint");
            continue;
        }
        // Drawn once per child and used for both properties, so main and ambient colour match.
        const float r = engine::Random::Value();
        const float g = engine::Random::Value();
        const float b = engine::Random::Value();
        engine::MaterialPropertyBlock block;
        block.SetColor(kMainColor, {r, g, b, 1});
        block.SetColor(kAmbientColor, {r, g, b, 1});
        mesh->SetPropertyBlock(block);
    }
}

}  // namespace lapmon
