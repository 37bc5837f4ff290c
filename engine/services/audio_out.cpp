/*
 * Logs each sound request in call order and keeps enough state to tell which loops run and whether
 * sound is muted.
 */
#include "engine/services/audio_out.h"

namespace engine {

void AudioOutRecorder::PlayClip(std::string_view clip, float volume) {
    calls_.push_back({AudioCall::Kind::PlayClip, std::string(clip), volume});
}

int AudioOutRecorder::StartLoop(std::string_view clip, float volume) {
    // Ids count up from 1, and stopping a loop does not free its id for a later one.
    int loop = nextLoop_++;
    activeLoops_[loop] = std::string(clip);
    calls_.push_back({AudioCall::Kind::StartLoop, std::string(clip), volume, loop});
    return loop;
}

void AudioOutRecorder::SetLoopVolume(int loop, float volume) {
    calls_.push_back({AudioCall::Kind::SetLoopVolume, "", volume, loop});
}

void AudioOutRecorder::StopLoop(int loop) {
    // Erasing an unknown or already stopped id does nothing, yet the call is still recorded.
    activeLoops_.erase(loop);
    calls_.push_back({AudioCall::Kind::StopLoop, "", 0, loop});
}

void AudioOutRecorder::SetMuted(bool muted) {
    muted_ = muted;
    calls_.push_back({AudioCall::Kind::SetMuted, "", 0, 0, muted});
}

float AudioOutRecorder::ClipLength(std::string_view clip) const {
    auto found = clipLengths_.find(clip);
    return found != clipLengths_.end() ? found->second : 0.0f;
}

}  // namespace engine
