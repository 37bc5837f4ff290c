#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class RectTransform;
}

namespace lapmon {

// A switch's track: its knob slides to the end that says the state, and a word says it too.
struct SwitchLook {
    engine::Ref<engine::Image> track;
    engine::Ref<engine::RectTransform> knob;
    engine::Ref<engine::GameObject> onText, offText;
};

// The game's two switches on the settings panel: each button flips its switch and shows the
// state by the colour of its icon and by its switch's colour, knob and word.
class QnHelper : public engine::ComponentOf<QnHelper> {
public:
    engine::Ref<engine::Image> vibration;
    engine::Ref<engine::Image> sound;
    SwitchLook vibrationSwitch, soundSwitch;
    engine::Color onColor{1, 1, 1, 1};
    engine::Color offColor{0.4f, 0.4f, 0.4f, 1};
    engine::Color trackOnColor{0.24f, 0.8f, 0.42f, 1};
    engine::Color trackOffColor{0.72f, 0.74f, 0.78f, 1};

    void CheckData();
    void ChangeVibration();
    void ChangeSound();
    // {"sound", "vibration"}: whether each icon shows its switch on.
    void AddToDump(nlohmann::json& state) const override;

private:
    void Paint(const engine::Ref<engine::Image>& icon, const SwitchLook& look, bool on) const;
    void PaintVibration() const;
    void PaintSound() const;
};

}  // namespace lapmon
