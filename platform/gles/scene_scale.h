#pragma once

#include <deque>

#include "game/core/content.h"

namespace lapmon::gles {

// How sharp the 3D scene is drawn: the screen's own resolution until, on a dense screen, the
// median frame of a window outlasts the budget; then the tuning's lower share for as long as the
// screen keeps its width, so that the picture does not flicker between the two.
class SceneScale {
public:
    explicit SceneScale(const RenderTuning& tuning) : tuning_(tuning) {}

    // The share of the screen's resolution for this frame, after one of `frameSeconds`.
    float Next(int screenWidth, float frameSeconds);

private:
    RenderTuning tuning_;
    int screenWidth_ = 0;
    bool lowered_ = false;
    std::deque<float> frames_;
};

}  // namespace lapmon::gles
