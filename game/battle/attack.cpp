/*
 * Plays out one launched effect, from the moment it gets its target until it destroys its own
 * object. SetTarget picks the course: detach and wait in place, or turn first and then either wait
 * or fly. Each of these courses ends in Die.
 */
#include "game/battle/attack.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace lapmon {
namespace {
constexpr float kTurnSeconds = 0.1f;
constexpr float kFlySeconds = 0.5f;
// A flying effect stops short of the target's centre, on its skin.
constexpr float kStopShort = 0.3f;
}  // namespace

void Attack::SetTarget(engine::Transform& target) {
    if (willUnparent) {
        transform().SetParent(nullptr);
        transform().SetRotation(engine::Quat::Identity());
        Invoke(&Attack::Die, dissolveTime);
        return;
    }
    StartRoutine(TurnAndFly(&target));
}

engine::Routine Attack::TurnAndFly(engine::Ref<engine::Transform> target) {
    engine::Vec3 aim = target->position();
    aim.y = transform().position().y;  // turn about the vertical axis only
    co_await engine::DOLookAt(transform(), aim, kTurnSeconds);
    if (!willMove) {
        Invoke(&Attack::Die, dissolveTime);
        co_return;
    }
    transform().SetParent(nullptr);
    // The turn took time, so the target may be gone by now; the spot the effect was aimed at then
    // serves as its destination.
    engine::Vec3 end = (target ? target->position() : aim) - transform().forward() * kStopShort;
    co_await engine::DOMove(transform(), end, kFlySeconds);
    Die();
}

void Attack::Die() { world().Destroy(&gameObject()); }

}  // namespace lapmon
