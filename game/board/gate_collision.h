#pragma once

#include "engine/core/game_object.h"

namespace lapmon {

// The trigger of an owned door: a runner passing through gets one payout, without the lap-end
// burst, and a burst of coins where it passed.
class GateCollision : public engine::ComponentOf<GateCollision> {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace lapmon
