#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace lapmon {

class StarterPicker;

// The dice's face detector: a small trigger that rides above the thrown dice, so that at rest it
// sits inside the face marker ("0", "1" or "2") that points up, and hands that face to the picker.
class DiceCollision : public engine::ComponentOf<DiceCollision> {
public:
    engine::Ref<StarterPicker> dataRef;
    float height = 0;  // above the dice's centre, in world units

    // Follows the dice while it is thrown; at other times it stays where it last was.
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void AddToDump(nlohmann::json& state) const override;

private:
    std::string face_;  // the marker last read at rest
};

}  // namespace lapmon
