/*
 * Synthesises the clips once, at construction, and keeps a list of voices that Mix adds together
 * and prunes. Voices point straight into clips_, which must therefore not change while they play;
 * here only the constructor fills it. Starting a sound just adds a voice, and nothing is heard
 * until the next Mix.
 */
#include "platform/frontend/mixed_audio_out.h"

#include <algorithm>

#include "engine/core/log.h"

namespace lapmon::frontend {

MixedAudioOut::MixedAudioOut() {
    for (auto& [name, samples] : SynthesiseClips(kSampleRate)) clips_.emplace(name, std::move(samples));
}

const Samples* MixedAudioOut::Find(std::string_view clip) const {
    auto found = clips_.find(clip);
    if (found != clips_.end()) return &found->second;
    engine::Log::Warning("audio: no clip named '" + std::string(clip) + "'");
    return nullptr;
}

void MixedAudioOut::PlayClip(std::string_view clip, float volume) {
    // The lookup comes before the device check, so an unknown name is logged even when nothing can
    // play.
    if (const Samples* samples = Find(clip); samples && hasDevice_)
        voices_.push_back({samples, 0, std::clamp(volume, 0.0f, 1.0f), 0});
}

int MixedAudioOut::StartLoop(std::string_view clip, float volume) {
    // An id is used up even if no voice starts; later calls with it then match nothing.
    int id = nextLoop_++;
    // An empty clip must not loop: Mix would rewind it to 0 and read past its end.
    if (const Samples* samples = Find(clip); samples && !samples->empty() && hasDevice_)
        voices_.push_back({samples, 0, std::clamp(volume, 0.0f, 1.0f), id});
    return id;
}

void MixedAudioOut::SetLoopVolume(int loop, float volume) {
    for (Voice& v : voices_)
        if (v.loop == loop) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void MixedAudioOut::StopLoop(int loop) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [loop](const Voice& v) { return v.loop == loop; }),
                  voices_.end());
}

float MixedAudioOut::ClipLength(std::string_view clip) const {
    auto found = clips_.find(clip);
    return found != clips_.end() ? static_cast<float>(found->second.size()) / kSampleRate : 0.0f;
}

void MixedAudioOut::Mix(std::vector<float>& out) {
    for (Voice& v : voices_) {
        for (float& sample : out) {
            // A loop rewinds in mid-buffer and goes on filling; a single clip that runs out leaves
            // the rest of the buffer to the other voices.
            if (v.position >= v.clip->size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            sample += (*v.clip)[v.position++] * v.volume;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.position >= v.clip->size(); }),
                  voices_.end());
    // Muting comes after the positions have advanced, so sounds run on unheard and unmuting does
    // not resume them from where they were muted.
    for (float& sample : out) sample = muted_ ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace lapmon::frontend
