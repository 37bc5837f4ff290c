#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
}

namespace lapmon {

// The game's two switches on the settings panel: each button flips its switch and shows the
// state by the colour of its icon.
class QnHelper : public engine::ComponentOf<QnHelper> {
public:
    engine::Ref<engine::Image> vibration;
    engine::Ref<engine::Image> sound;
    engine::Color onColor{1, 1, 1, 1};
    engine::Color offColor{0.4f, 0.4f, 0.4f, 1};

    void CheckData();
    void ChangeVibration();
    void ChangeSound();
    // {"sound", "vibration"}: whether each icon shows its switch on.
    void AddToDump(nlohmann::json& state) const override;

private:
    void Paint(const engine::Ref<engine::Image>& icon, bool on) const;
    void PaintVibration() const;
    void PaintSound() const;
};

}  // namespace lapmon
