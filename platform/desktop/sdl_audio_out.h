#pragma once

#include <SDL2/SDL.h>

#include "platform/frontend/mixed_audio_out.h"

namespace lapmon::desktop {

// The mixed clips through SDL, queued a few frames ahead. Without an audio device it stays
// silent.
class SdlAudioOut final : public frontend::MixedAudioOut {
public:
    // Without `openDevice` it stays silent, as for a run that only takes a screenshot.
    explicit SdlAudioOut(bool openDevice = true);
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    // Mixes and queues what the device will need until the next frames; call once a frame.
    void Pump();

private:
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace lapmon::desktop
