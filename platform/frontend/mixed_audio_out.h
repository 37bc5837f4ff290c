#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/services/audio_out.h"
#include "platform/frontend/sound_synth.h"

namespace lapmon::frontend {

// An audio output that mixes the synthesised clips itself, on the main thread, and hands the
// sound device a few frames' worth at a time: no audio callback shares state with the game.
// Until a front end has a device it stays silent and still answers for clip lengths.
class MixedAudioOut : public engine::AudioOut {
public:
    static constexpr int kSampleRate = 48000;

    MixedAudioOut();

    void PlayClip(std::string_view clip, float volume) override;
    int StartLoop(std::string_view clip, float volume) override;
    void SetLoopVolume(int loop, float volume) override;
    void StopLoop(int loop) override;
    void SetMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }
    float ClipLength(std::string_view clip) const override;

    // Adds the next `out.size()` samples of everything playing into `out`, clamped to -1..1 (or
    // silence when muted); single clips that have run out stop.
    void Mix(std::vector<float>& out);
    // Nothing is kept playing without a device: there is nothing to hear.
    void SetHasDevice(bool hasDevice) { hasDevice_ = hasDevice; }
    bool hasDevice() const { return hasDevice_; }

private:
    struct Voice {
        const Samples* clip;
        size_t position;
        float volume;
        int loop;  // 0 for a single pass
    };
    const Samples* Find(std::string_view clip) const;

    std::map<std::string, Samples, std::less<>> clips_;
    std::vector<Voice> voices_;
    int nextLoop_ = 1;
    bool muted_ = false;
    bool hasDevice_ = false;
};

}  // namespace lapmon::frontend
