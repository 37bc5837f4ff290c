#pragma once

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace lapmon {

// A marker that widens the main camera when no camera shows it, then removes itself.
class FOVAdjust : public engine::ComponentOf<FOVAdjust> {
public:
    static constexpr float kWideFieldOfView = 70;
    static constexpr float kWidenSeconds = 0.5f;

    void AdjustFOV();

private:
    engine::Routine Adjust();
    bool SeenByACamera() const;
};

}  // namespace lapmon
