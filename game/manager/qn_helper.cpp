/*
 * Flips the sound and vibration switches and paints their state on the settings panel. A press
 * goes to the manager that holds the state, and the painting then reads that manager's flag back,
 * so the panel keeps no state of its own.
 */
#include "game/manager/qn_helper.h"

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/haptic_controller.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"

namespace lapmon {
namespace {
// Looked up anew at each use; while there is no live manager the result is null, and flipping and
// painting both do nothing.
HapticController* Haptics() {
    KelmManager* manager = KelmManager::live.get();
    return manager ? manager->haptics.get() : nullptr;
}
SoundManager* Sounds() {
    KelmManager* manager = KelmManager::live.get();
    return manager ? manager->sounds.get() : nullptr;
}
}  // namespace

void QnHelper::CheckData() {
    PaintVibration();
    PaintSound();
}

void QnHelper::ChangeVibration() {
    if (auto* haptics = Haptics()) haptics->ChangeHaptic();
    PaintVibration();
}

void QnHelper::ChangeSound() {
    if (auto* sounds = Sounds()) sounds->ChangeSound();
    PaintSound();
}

// The knob keeps this far from the track's end.
constexpr float kKnobMargin = 6;

void QnHelper::Paint(const engine::Ref<engine::Image>& icon, const SwitchLook& look, bool on) const {
    if (auto* image = icon.get()) image->SetColor(on ? onColor : offColor);
    if (auto* track = look.track.get()) track->SetColor(on ? trackOnColor : trackOffColor);
    engine::Image* track = look.track.get();
    if (engine::RectTransform* knob = look.knob.get(); knob && track) {
        // Half the free width less the margin: a track 100 wide with a knob of 40 gives 24, so the
        // knob sits at 24 or -24.
        float travel = (track->rectTransform()->sizeDelta().x - knob->sizeDelta().x) / 2 - kKnobMargin;
        knob->SetAnchoredPosition({on ? travel : -travel, 0});
    }
    if (auto* word = look.onText.get()) word->SetActive(on);
    if (auto* word = look.offText.get()) word->SetActive(!on);
}

void QnHelper::PaintVibration() const {
    if (auto* haptics = Haptics()) Paint(vibration, vibrationSwitch, haptics->hapticEnabled);
}

void QnHelper::AddToDump(nlohmann::json& state) const {
    // Reports the colour painted on the icon, not the manager's flag, so it shows what the player
    // sees.
    auto shownOn = [this](const engine::Ref<engine::Image>& icon) { return icon && icon->color() == onColor; };
    state["switches"] = {{"sound", shownOn(sound)}, {"vibration", shownOn(vibration)}};
}

void QnHelper::PaintSound() const {
    if (auto* sounds = Sounds()) Paint(sound, soundSwitch, sounds->soundEnabled);
}

}  // namespace lapmon
