#include "platform/desktop/sdl_audio_out.h"

#include <algorithm>

#include "engine/core/log.h"

namespace lapmon::desktop {
namespace {

// About four frames at 60 frames a second: enough to ride out a slow frame, little delay.
constexpr Uint32 kQueuedSamples = SdlAudioOut::kSampleRate / 15;

}  // namespace

SdlAudioOut::SdlAudioOut(bool openDevice) {
    for (auto& [name, samples] : SynthesiseClips(kSampleRate)) clips_.emplace(name, std::move(samples));
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("audio: no sound (") + SDL_GetError() + ")");
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        engine::Log::Warning(std::string("audio: no sound (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOut::~SdlAudioOut() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const Samples* SdlAudioOut::Find(std::string_view clip) const {
    auto found = clips_.find(clip);
    if (found != clips_.end()) return &found->second;
    engine::Log::Warning("audio: no clip named '" + std::string(clip) + "'");
    return nullptr;
}

// Without a device nothing is kept playing: there is nothing to hear.
void SdlAudioOut::PlayClip(std::string_view clip, float volume) {
    if (const Samples* samples = Find(clip); samples && device_)
        voices_.push_back({samples, 0, std::clamp(volume, 0.0f, 1.0f), 0});
}

int SdlAudioOut::StartLoop(std::string_view clip, float volume) {
    int id = nextLoop_++;
    if (const Samples* samples = Find(clip); samples && !samples->empty() && device_)
        voices_.push_back({samples, 0, std::clamp(volume, 0.0f, 1.0f), id});
    return id;
}

void SdlAudioOut::SetLoopVolume(int loop, float volume) {
    for (Voice& v : voices_)
        if (v.loop == loop) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudioOut::StopLoop(int loop) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [loop](const Voice& v) { return v.loop == loop; }),
                  voices_.end());
}

float SdlAudioOut::ClipLength(std::string_view clip) const {
    auto found = clips_.find(clip);
    return found != clips_.end() ? static_cast<float>(found->second.size()) / kSampleRate : 0.0f;
}

void SdlAudioOut::Mix(std::vector<float>& out) {
    for (Voice& v : voices_) {
        for (float& sample : out) {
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
    for (float& sample : out) sample = muted_ ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
}

void SdlAudioOut::Pump() {
    if (device_ == 0) return;
    Uint32 queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    if (queued >= kQueuedSamples) return;
    std::vector<float> out(kQueuedSamples - queued, 0.0f);
    Mix(out);
    SDL_QueueAudio(device_, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
}

}  // namespace lapmon::desktop
