/*
 * Settings switches: the handlers flip a switch through the live KelmManager's haptic or sound
 * controller, then repaint its icon from the flag that controller holds afterwards, so no copy of
 * the state is kept here. With no manager or controller, flip and repaint are both skipped.
 */
#include "game/manager/qn_helper.h"

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "game/manager/haptic_controller.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"

namespace lapmon {
namespace {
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

void QnHelper::Paint(const engine::Ref<engine::Image>& icon, bool on) const {
    if (auto* image = icon.get()) image->SetColor(on ? onColor : offColor);
}

void QnHelper::PaintVibration() const {
    if (auto* haptics = Haptics()) Paint(vibration, haptics->hapticEnabled);
}

void QnHelper::AddToDump(nlohmann::json& state) const {
    // Compares the icon's colour rather than the controller's flag, so the dump tells what is on
    // screen; an unset icon counts as off.
    auto shownOn = [this](const engine::Ref<engine::Image>& icon) { return icon && icon->color() == onColor; };
    state["switches"] = {{"sound", shownOn(sound)}, {"vibration", shownOn(vibration)}};
}

void QnHelper::PaintSound() const {
    if (auto* sounds = Sounds()) Paint(sound, sounds->soundEnabled);
}

}  // namespace lapmon
