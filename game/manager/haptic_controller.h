#pragma once

#include <vector>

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
    // A pattern of the content's own, in milliseconds on and off.
    void Feel(const std::vector<int>& pattern);

private:
    bool CanVibrate() const;
};

}  // namespace lapmon
