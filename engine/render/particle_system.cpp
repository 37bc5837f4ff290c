/*
 * Counts particles instead of simulating them: Play and Update move a clock and add to a running
 * total. Emission ends at duration_, and playing ends one particle lifetime later.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emissionCarry_ = 0;
    ++playCount_;
    Emit(burstCount_);
}

void ParticleSystem::Stop() { playing_ = emitting_ = false; }

void ParticleSystem::Emit(int count) { emitted_ += std::max(count, 0); }

void ParticleSystem::OnEnable() {
    if (playOnAwake_) Play();
}

void ParticleSystem::Update() {
    if (!playing_) return;
    float before = time_;
    time_ += world().time().deltaTime;
    if (emitting_) {
        // A long last frame must not emit for time beyond the duration.
        EmitOverTime(before, loop_ ? time_ : std::min(time_, duration_));
        // One burst for each cycle boundary crossed: with a duration of 1, going from 0.9 to 2.1
        // gives two.
        if (loop_)
            Emit(burstCount_ *
                 static_cast<int>(std::floor(time_ / duration_) - std::floor(before / duration_)));
        if (!loop_ && time_ >= duration_) emitting_ = false;
    }
    if (!loop_ && time_ >= duration_ + startLifetime_) playing_ = false;
}

// Whole particles only; the fraction carries over to the next frame.
void ParticleSystem::EmitOverTime(float from, float to) {
    // At 10 a second, 0.25 seconds adds 2.5: two are emitted and 0.5 is carried.
    emissionCarry_ += emissionRate_ * std::max(to - from, 0.0f);
    int whole = static_cast<int>(emissionCarry_);
    emissionCarry_ -= static_cast<float>(whole);
    Emit(whole);
}

}  // namespace engine
