#include "platform/desktop/sdl_audio_out.h"

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace lapmon::desktop {
namespace {

// About four frames at 60 frames a second: enough to ride out a slow frame, little delay.
constexpr Uint32 kQueuedSamples = SdlAudioOut::kSampleRate / 15;

}  // namespace

SdlAudioOut::SdlAudioOut(bool openDevice) {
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
    SetHasDevice(true);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOut::~SdlAudioOut() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
