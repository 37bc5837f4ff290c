/*
 * Passes vibration requests to the platform's service only while an in-memory switch, loaded at
 * start and on each ReadSwitch, is on.
 */
#include "game/manager/haptic_controller.h"

#include "engine/services/haptics.h"
#include "game/core/m_data.h"

namespace lapmon {

void HapticController::Start() { ReadSwitch(); }

void HapticController::ReadSwitch() { hapticEnabled = MData::Load(kword::haptics) == 0; }

void HapticController::ChangeHaptic() {
    // The stored flag is inverted: 0 means on. Saving before the flip therefore writes the new
    // state: from true it stores 1, which ReadSwitch later loads as false.
    MData::Save(kword::haptics, hapticEnabled ? 1 : 0);
    hapticEnabled = !hapticEnabled;
}

// A platform without a haptics service simply gives no feedback.
bool HapticController::CanVibrate() const { return hapticEnabled && engine::Haptics::HasCurrent(); }

void HapticController::MergeHaptic() {
    if (CanVibrate()) engine::Haptics::Current().Medium();
}

void HapticController::FightHaptic() {
    if (CanVibrate()) engine::Haptics::Current().Heavy();
}

void HapticController::Evolve() {
    if (CanVibrate()) engine::Haptics::Current().Success();
}

void HapticController::Fail() {
    if (CanVibrate()) engine::Haptics::Current().Failure();
}

void HapticController::Feel(const std::vector<int>& pattern) {
    if (CanVibrate()) engine::Haptics::Current().Pattern(pattern);
}

}  // namespace lapmon
