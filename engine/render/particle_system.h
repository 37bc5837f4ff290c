#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ParticleKind { Burst, Confetti, Trail, Puff, Rain };

// What a renderer needs to draw simple particles: the kind of effect, how particles start and
// how many have been emitted. Playing emits the burst at once and then `emissionRate` a second
// in scaled time for `duration` (or for ever when looping, with the burst again each cycle);
// the system counts as playing until its last particles have lived out their lifetime.
class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    ParticleKind kind() const { return kind_; }
    void SetKind(ParticleKind kind) { kind_ = kind; }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color color) { startColor_ = color; }
    float startSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }
    float startLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds) { startLifetime_ = seconds > 0 ? seconds : 0; }
    float emissionRate() const { return emissionRate_; }
    void SetEmissionRate(float perSecond) { emissionRate_ = perSecond > 0 ? perSecond : 0; }
    int burstCount() const { return burstCount_; }
    void SetBurstCount(int count) { burstCount_ = count > 0 ? count : 0; }
    float duration() const { return duration_; }
    // Durations below a hundredth of a second are raised to that.
    void SetDuration(float seconds) { duration_ = seconds > 0.01f ? seconds : 0.01f; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Plays whenever the object becomes active.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts from the beginning unless already playing.
    void Play();
    // Stops at once; the particles in flight go with it.
    void Stop();
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds of scaled time since the last start.
    float time() const { return time_; }
    int emittedCount() const { return emitted_; }
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    void EmitOverTime(float from, float to);

    ParticleKind kind_ = ParticleKind::Burst;
    Color startColor_{};
    float startSize_ = 0.2f;
    float startLifetime_ = 1;
    float emissionRate_ = 10;
    int burstCount_ = 0;
    float duration_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;

    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emissionCarry_ = 0;
    int emitted_ = 0;
    int playCount_ = 0;
};

}  // namespace engine
