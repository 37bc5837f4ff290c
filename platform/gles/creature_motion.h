#pragma once

#include "engine/core/math.h"
#include "engine/render/animator.h"

namespace lapmon::gles {

// The pose an animator state gives a creature mesh, in the mesh's own units.
struct CreatureMotion {
    engine::Vec3 offset;
    engine::Vec3 scale{1, 1, 1};
    float pitch = 0;  // degrees, leaning forward when positive
    bool asleep = false;

    engine::Mat4 Matrix() const;
};

// Idle creatures breathe, running ones hop, attackers lunge, hit ones shake, winners jump and
// sleepers lie low with closed eyes: the state's name decides (case does not matter), or a
// "sleep" bool. `phase` keeps neighbours out of step; `time` is scaled seconds.
CreatureMotion MotionFor(const engine::Animator* animator, double time, float phase);

}  // namespace lapmon::gles
