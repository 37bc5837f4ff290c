#pragma once

#include "engine/core/game_object.h"

namespace lapmon {

// Vibration feedback and its switch. Feedback is asked of the platform's haptics service, and
// only while the switch is on.
class HapticController : public engine::ComponentOf<HapticController> {
public:
    bool hapticEnabled = true;

    void Start() override;
    // Takes the stored switch, without writing it.
    void ReadSwitch();
    void ChangeHaptic();
    void MergeHaptic();
    void FightHaptic();
    void Evolve();
    void Fail();

private:
    bool CanVibrate() const;
};

}  // namespace lapmon
