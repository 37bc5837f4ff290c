#include "platform/web/web_audio_out.h"

#include <vector>

// The page's side of the sound (library.js).
extern "C" {
// How many samples to add to what is queued, once a frame: at least `wanted`, more while frames
// are slow (the page measures them); -1 while audio cannot run.
int lapmon_audio_room(int wanted, int sampleRate);
void lapmon_audio_play(const float* samples, int count);
}

namespace lapmon::web {
namespace {

// About four frames at 60 frames a second: little delay while frames come quickly.
constexpr int kQueuedSamples = WebAudioOut::kSampleRate / 15;

}  // namespace

void WebAudioOut::Pump() {
    int room = lapmon_audio_room(kQueuedSamples, kSampleRate);
    SetHasDevice(room >= 0);
    if (room <= 0) return;
    std::vector<float> out(static_cast<size_t>(room), 0.0f);
    Mix(out);
    lapmon_audio_play(out.data(), room);
}

}  // namespace lapmon::web
