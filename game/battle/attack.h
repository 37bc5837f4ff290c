#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace lapmon {

// An attack effect launched by a battle monster: it turns to its target, flies to it or stays,
// and is gone after a short time.
class Attack : public engine::ComponentOf<Attack> {
public:
    bool willMove = false;
    bool willUnparent = false;
    float dissolveTime = 0.5f;

    void SetTarget(engine::Transform& target);
    void Die();

private:
    engine::Routine TurnAndFly(engine::Ref<engine::Transform> target);
};

}  // namespace lapmon
