/*
 * Keeps the play state of one source and drives the current audio output with it. A loop is held
 * by its id until stopped, while a single pass is timed by Update against the clip's length.
 */
#include "engine/render/audio_source.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/services/audio_out.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : Clamp01(volume);
    if (loopId_ && AudioOut::HasCurrent()) AudioOut::Current().SetLoopVolume(*loopId_, volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Releases a running loop first; overwriting its id would leave nothing to stop it with.
    Stop();
    playing_ = true;
    // Latched here, so a later SetLoop takes effect only at the next Play.
    playingLoop_ = loop_;
    playedSeconds_ = 0;
    // Without an output clipSeconds_ stays 0, so a single pass ends at the next Update.
    if (!AudioOut::HasCurrent()) return;
    AudioOut& out = AudioOut::Current();
    if (loop_) {
        loopId_ = out.StartLoop(clip_, volume_);
    } else {
        out.PlayClip(clip_, volume_);
        clipSeconds_ = out.ClipLength(clip_);
    }
}

void AudioSource::Stop() {
    if (loopId_ && AudioOut::HasCurrent()) AudioOut::Current().StopLoop(*loopId_);
    loopId_.reset();
    playing_ = false;
    clipSeconds_ = 0;
}

void AudioSource::PlayOneShot(std::string_view clip, float volumeScale) {
    if (!isActiveAndEnabled() || !AudioOut::HasCurrent()) return;
    AudioOut::Current().PlayClip(clip, volume_ * volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

// Sound runs in real time, whatever the time scale.
void AudioSource::Update() {
    if (!playing_ || playingLoop_) return;
    playedSeconds_ += world().time().unscaledDeltaTime;
    if (playedSeconds_ >= clipSeconds_) playing_ = false;
}

}  // namespace engine
