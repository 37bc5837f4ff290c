#pragma once

#include "platform/frontend/mixed_audio_out.h"

namespace lapmon::web {

// The mixed clips through the page's Web Audio context, scheduled as far ahead as the slowest
// recent frames need. Browsers let a page's audio run only after a touch, click or key; until
// then it stays silent.
class WebAudioOut final : public frontend::MixedAudioOut {
public:
    // Mixes and schedules what the page's audio will need until the next frames; call once a frame.
    void Pump();
};

}  // namespace lapmon::web
