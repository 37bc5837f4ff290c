#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"

namespace engine {

// A named clip that plays through the current audio output. A source plays only while its object
// is active and it is enabled, so deactivating a parent silences every source under it: Play is
// ignored then, and a playing source stops. Sources stay quiet until told, unless playOnAwake is
// set (music objects), which plays them whenever they become active.
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    // A copy starts silent.
    AudioSource(const AudioSource& other)
        : ComponentOf(other),
          clip_(other.clip_),
          volume_(other.volume_),
          loop_(other.loop_),
          playOnAwake_(other.playOnAwake_) {}

    const std::string& clip() const { return clip_; }
    void SetClip(std::string clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // Kept within 0..1; a playing loop follows at once.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from the beginning.
    void Play();
    void Stop();
    // Plays another clip over whatever this source plays, scaled by volumeScale.
    void PlayOneShot(std::string_view clip, float volumeScale = 1);
    // A looping clip until stopped; a single pass for its length as the audio output tells it.
    bool isPlaying() const { return playing_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    std::string clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;

    bool playing_ = false;
    bool playingLoop_ = false;
    float playedSeconds_ = 0;
    float clipSeconds_ = 0;
    std::optional<int> loopId_;
};

}  // namespace engine
