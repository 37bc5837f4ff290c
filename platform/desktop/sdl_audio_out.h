#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/services/audio_out.h"
#include "platform/desktop/sound_synth.h"

namespace lapmon::desktop {

// The audio output through SDL: the synthesised clips mixed on the main thread and queued a few
// frames ahead, so that no audio callback shares state with the game. Without an audio device
// it stays silent and still answers for clip lengths.
class SdlAudioOut final : public engine::AudioOut {
public:
    static constexpr int kSampleRate = 48000;

    // Without `openDevice` it stays silent, as for a run that only takes a screenshot.
    explicit SdlAudioOut(bool openDevice = true);
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    void PlayClip(std::string_view clip, float volume) override;
    int StartLoop(std::string_view clip, float volume) override;
    void SetLoopVolume(int loop, float volume) override;
    void StopLoop(int loop) override;
    void SetMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }
    float ClipLength(std::string_view clip) const override;

    // Mixes and queues what the device will need until the next frames; call once a frame.
    void Pump();
    bool hasDevice() const { return device_ != 0; }

private:
    struct Voice {
        const Samples* clip;
        size_t position;
        float volume;
        int loop;  // 0 for a single pass
    };
    const Samples* Find(std::string_view clip) const;
    void Mix(std::vector<float>& out);

    std::map<std::string, Samples, std::less<>> clips_;
    std::vector<Voice> voices_;
    SDL_AudioDeviceID device_ = 0;
    int nextLoop_ = 1;
    bool muted_ = false;
};

}  // namespace lapmon::desktop
