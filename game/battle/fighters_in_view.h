#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/core/content.h"

namespace lapmon {

// On a camera's object: at the end of every frame, once the camera's moves have run, the lens
// widens just enough that each fighter standing above the ground is whole on screen with a margin,
// and narrows back to its own field of view when they fit. Camera moves then choose only where to
// look, never what is cut off.
class FightersInView : public engine::ComponentOf<FightersInView> {
public:
    struct Fighter {
        std::string name;
        engine::Ref<engine::Transform> body;  // the creature mesh's object
        CreatureBounds bounds;                // in the body's own space
    };
    std::vector<Fighter> fighters;
    float fieldOfView = 45;  // the lens while everything fits
    float widest = 120;      // never wider than this
    float margin = 0.1f;     // of the screen's half size, kept clear on every side

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

private:
    engine::Routine KeepFitting();
    void Fit();
};

}  // namespace lapmon
