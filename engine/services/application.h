#pragma once

#include <string>
#include <string_view>

#include "engine/services/current_service.h"

namespace engine {

// The program as the game sees it: its version, a request to quit that the frame loop acts on,
// and the frame rate the platform should aim for.
class Application : public CurrentService<Application> {
public:
    static constexpr const char* kServiceName = "application";
    static constexpr std::string_view kDefaultVersion = "1.0.0";
    static constexpr int kPlatformFrameRate = -1;

    // An empty version reads as the default.
    explicit Application(std::string version = std::string(kDefaultVersion));

    const std::string& version() const { return version_; }
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // kPlatformFrameRate (or any value below 1) leaves the pace to the platform.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond);

private:
    std::string version_;
    bool quitRequested_ = false;
    int targetFrameRate_ = kPlatformFrameRate;
};

}  // namespace engine
