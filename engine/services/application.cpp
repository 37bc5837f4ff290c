/*
 * Normalises what the caller gives, so that an empty version or a frame rate of 0 is never stored.
 */
#include "engine/services/application.h"

#include <utility>

namespace engine {

Application::Application(std::string version)
    : version_(version.empty() ? std::string(kDefaultVersion) : std::move(version)) {}

void Application::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond >= 1 ? framesPerSecond : kPlatformFrameRate;
}

}  // namespace engine
