/*
 * Judges the scene's speed by a sliding window of frame times, and once it lowers the scale it
 * stops measuring until the screen width changes.
 */
#include "platform/gles/scene_scale.h"

#include <algorithm>
#include <vector>

namespace lapmon::gles {

float SceneScale::Next(int screenWidth, float frameSeconds) {
    if (screenWidth != screenWidth_) {
        screenWidth_ = screenWidth;
        lowered_ = false;
        frames_.clear();
    }
    if (screenWidth < tuning_.denseWidthPixels) return 1;
    if (lowered_) return tuning_.lowSceneScale;
    frames_.push_back(frameSeconds);
    if (frames_.size() > static_cast<size_t>(tuning_.frameWindow)) frames_.pop_front();
    if (frames_.size() == static_cast<size_t>(tuning_.frameWindow)) {
        std::vector<float> sorted(frames_.begin(), frames_.end());
        // Only the middle value is needed: of 5 frames it is index 2, so two slow frames alone do
        // not lower the scale.
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        lowered_ = sorted[sorted.size() / 2] > tuning_.frameBudgetSeconds;
    }
    return lowered_ ? tuning_.lowSceneScale : 1;
}

}  // namespace lapmon::gles
