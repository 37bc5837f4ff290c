/*
 * Swings a handle to and fro and turns the angle where a press stops it into a red, yellow or
 * green hit. Each frame Update either stops the handle or lets Swing move it. Stop passes the
 * angle through ValueAt and HitAt and hands the result to the battle.
 */
#include "game/battle/gauge_bar_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/battle/battle_manager.h"

namespace lapmon {
namespace {
constexpr float kShrinkSeconds = 0.1f;
constexpr float kGreenFrom = 60;
constexpr float kYellowFrom = 20;
}  // namespace

// Read to a ten-thousandth of a percent, so that the zone edges (17.6 and 35.2 degrees) fall where
// they are drawn and not a rounding error away.
float GaugeBarController::ValueAt(float angle) {
    double value = (1 - std::fabs(angle) / kEndAngle) * 100;
    return static_cast<float>(std::round(value * 1e4) / 1e4);
}

HitVal GaugeBarController::HitAt(float value) {
    // An edge belongs to the higher zone: 17.6 degrees gives (1 - 17.6 / 44) * 100 = 60, which is
    // green, and 35.2 degrees gives 20, which is yellow.
    if (value < kYellowFrom) return HitVal::red;
    return value < kGreenFrom ? HitVal::yellow : HitVal::green;
}

void GaugeBarController::Update() {
    if (engine::Input::Current().pointerPressedThisFrame()) {
        if (!isMoving) return;
        Stop();
        return;
    }
    if (isMoving) Swing(world().time().deltaTime);
}

void GaugeBarController::Stop() {
    isMoving = false;
    float value = ValueAt(currentAngle);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.2f%%", value);
    engine::Log::Debug(percent);
    if (engine::Transform* bar = transform().parent()) engine::DOScale(*bar, 0, kShrinkSeconds);
    if (BattleManager* target = battle.get()) target->Hit(HitAt(value));
}

void GaugeBarController::Swing(float deltaTime) {
    currentAngle += targetDirection * speed * deltaTime;
    if (engine::Transform* h = handle.get()) h->SetLocalEulerAngles({0, 0, currentAngle});
    // Just after turning, the handle can still be past the end; the lock keeps the next frame from
    // turning it outward again.
    if (std::fabs(currentAngle) > kEndAngle && reverseUnlocked) {
        reverseUnlocked = false;
        targetDirection = -targetDirection;
        Invoke(&GaugeBarController::UnlockReverse, kReverseLockSeconds);
    }
}

}  // namespace lapmon
