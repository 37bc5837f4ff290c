#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/core/game_types.h"

namespace lapmon {

class BattleManager;

// The swinging gauge of the player's turn: a tap stops the handle, and its distance from the
// centre decides the hit.
class GaugeBarController : public engine::ComponentOf<GaugeBarController> {
public:
    static constexpr float kEndAngle = 44;
    static constexpr float kReverseLockSeconds = 0.5f;

    float targetDirection = -1;
    float currentAngle = 0;
    float speed = 5;
    engine::Ref<engine::Transform> handle;
    engine::Ref<BattleManager> battle;  // takes the hit where the needle stops
    bool isMoving = false;
    bool reverseUnlocked = true;

    void Update() override;
    void StartToMove() { isMoving = true; }
    void UnlockReverse() { reverseUnlocked = true; }

    // The gauge's value at an angle: 100 at the centre, 0 at the end of the sweep.
    static float ValueAt(float angle);
    static HitVal HitAt(float value);

private:
    void Stop();
    void Swing(float deltaTime);
};

}  // namespace lapmon
