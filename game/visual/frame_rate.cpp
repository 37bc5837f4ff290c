/*
 * Sets the application's target frame rate on Awake; with no application it only warns and changes
 * nothing.
 */
#include "game/visual/frame_rate.h"

#include "engine/core/log.h"
#include "engine/services/application.h"

namespace lapmon {

void FrameRate::Awake() {
    if (!engine::Application::HasCurrent()) {
        engine::Log::Warning("FrameRate: no application to set the frame rate of");
        return;
    }
    engine::Application::Current().SetTargetFrameRate(kFramesPerSecond);
}

}  // namespace lapmon
