#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/core/content.h"

namespace lapmon {

// On a camera's object: at the end of every frame, once the camera's moves have run, the lens steps
// back along its view line just enough that each fighter shown and standing above the ground is whole on
// screen with a margin, and returns to where the moves put it when they fit. The field of view is
// left alone, so nothing looks fish-eyed; camera moves choose only where to look, never what is
// cut off. The moves and shakes drive the lens's parents: its own place is this component's.
class FightersInView : public engine::ComponentOf<FightersInView> {
public:
    struct Fighter {
        std::string name;
        engine::Ref<engine::Transform> body;  // the creature mesh's object
        CreatureBounds bounds;                // in the body's own space
    };
    std::vector<Fighter> fighters;
    float margin = 0.1f;  // of the screen's half size, kept clear on every side

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

private:
    engine::Routine KeepFitting();
    void Fit();
    float pulledBack_ = 0;
};

}  // namespace lapmon
