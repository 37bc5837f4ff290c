#pragma once

#include "engine/core/component.h"

namespace lapmon {

// Asks the platform for 60 frames a second, once.
class FrameRate : public engine::ComponentOf<FrameRate> {
public:
    static constexpr int kFramesPerSecond = 60;

    void Awake() override;
};

}  // namespace lapmon
