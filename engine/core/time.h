#pragma once

#include <cstdint>

namespace engine {

// The engine clock. Scaled time = real time x time scale.
struct Time {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
};

}  // namespace engine
