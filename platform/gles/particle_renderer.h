#pragma once

#include <deque>
#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/particle_system.h"
#include "platform/gles/sprite_batch.h"

namespace lapmon::gles {

// One particle as it stands now: where, how big, what colour, turned how far on screen.
struct ParticleSprite {
    engine::Vec3 position;
    engine::Vec2 size;  // width and height in world units
    engine::Color color;
    float spin = 0;     // degrees
    bool round = true;  // a disc, else a rounded slip
};

// The particles of a system at its present time, worked out from its settings alone (births
// follow the burst and the emission rate; each particle's path comes from its number), so that
// any frame can be drawn without replaying the ones before. Trails are left where the system
// was: `trail` holds its earlier positions with their times, oldest first.
std::vector<ParticleSprite> ParticlesOf(const engine::ParticleSystem& system,
                                        const std::deque<std::pair<float, engine::Vec3>>& trail);

// Draws every playing particle system as camera-facing sprites.
class ParticleRenderer {
public:
    explicit ParticleRenderer(SpriteBatch& batch) : batch_(batch) {}

    void Draw(const engine::World& world, const engine::Camera& camera, const engine::Mat4& viewProjection);
    // Notes where every trail is now; a frame that is not drawn still leaves its part of the trail.
    void RememberTrails(const engine::World& world);

private:
    struct Trail {
        engine::Ref<engine::ParticleSystem> system;
        std::deque<std::pair<float, engine::Vec3>> points;
    };
    void Remember(engine::ParticleSystem& system);

    SpriteBatch& batch_;
    std::map<const engine::ParticleSystem*, Trail> trails_;
};

}  // namespace lapmon::gles
