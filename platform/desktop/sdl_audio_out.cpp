#include "platform/desktop/sdl_audio_out.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace lapmon::desktop {
namespace {

// About four frames at 60 frames a second: enough to ride out a slow frame, little delay.
constexpr Uint32 kQueuedSamples = SdlAudioOut::kSampleRate / 15;

// SDL's own choice, except on a machine without sound cards: there only the sound servers can
// play, and SDL's other drivers print screenfuls of their libraries' errors (or write a file)
// before failing. A driver the user asked for is used alone.
std::vector<std::string> DriversToTry() {
    if (SDL_getenv("SDL_AUDIODRIVER") || std::filesystem::exists("/dev/snd")) return {""};
    std::vector<std::string> servers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        std::string name = SDL_GetAudioDriver(i);
        if (name == "pulseaudio" || name == "pipewire") servers.push_back(name);
    }
    return servers;
}

SDL_AudioDeviceID OpenDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = SdlAudioOut::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
}

}  // namespace

SdlAudioOut::SdlAudioOut(bool openDevice) {
    if (!openDevice) return;
    std::string failures;
    for (const std::string& driver : DriversToTry()) {
        if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (started && (device_ = OpenDevice()) != 0) break;
        failures += (failures.empty() ? "" : "; ") + (driver.empty() ? "" : driver + ": ") + SDL_GetError();
        if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (device_ == 0) {
        engine::Log::Warning("audio: no sound (" + (failures.empty() ? "no sound card" : failures) + ")");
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
