#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace lapmon {

// A frame-rate label: "FPS :60" measured every 0.6 s of game time, "Pause" while the game runs at
// any other speed than 1 (refreshed every 0.5 s of game time, so it stands still while the game
// does). It writes into `target`, a label of the interface.
class Fps : public engine::ComponentOf<Fps> {
public:
    static constexpr float kSettleSeconds = 0.1f;
    static constexpr float kShowSeconds = 0.5f;
    static constexpr const char* kPauseLabel = "Pause";

    engine::Color textColor{1, 1, 1, 1};
    engine::Ref<engine::Text> target;

    void Start() override;
    const std::string& label() const { return label_; }
    float count() const { return count_; }
    // "FPS :" and the rate rounded to the nearest whole number, ties to the even one.
    static std::string LabelFor(float framesPerSecond);
    // Measures one frame; a frame that took no time has no rate and leaves the label as it is.
    void TakeSample(float frameSeconds);
    void AddToDump(nlohmann::json& state) const override;

private:
    engine::Routine Measure();
    void SetLabel(std::string label);

    std::string label_;
    float count_ = 0;
};

}  // namespace lapmon
