#pragma once

#include "engine/core/component.h"

namespace lapmon {

// The launch scene's loader: marks the opening battle as due, then hands over to build index 1.
class SoftLaunchLoader : public engine::ComponentOf<SoftLaunchLoader> {
public:
    static constexpr int kPickerBuildIndex = 1;

    // Set by the scene builder from the content.
    float abStuffDelay = 0;
    float loadSceneDelay = 0;

    void Awake() override;
    void ABStuff();
    void LoadScene();
};

}  // namespace lapmon
