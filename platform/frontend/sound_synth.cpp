/*
 * Builds the game's sounds as sample buffers out of sine tones and filtered noise, with no state
 * kept between calls. Each recipe makes a Track of fixed length, mixes sounds into it at given
 * start times, and takes the result through Finish for a one-shot clip or Loop for a repeating
 * one. What is mixed past a track's end is held aside: Loop folds it back onto the start, while
 * Finish leaves it out. The noise comes from fixed seeds, so repeated calls at one sample rate
 * give the same clips.
 */
#include "platform/frontend/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lapmon::frontend {
namespace {

constexpr double kTau = 6.283185307179586;

// A note's loudness over its life: a short attack, then an exponential fall.
double Envelope(double t, double length, double attack, double decayRate) {
    // Times outside the note are silent. The fall counts from the note's start, not from the end
    // of the attack, so the peak stays a little under 1.
    if (t < 0 || t >= length) return 0;
    // With an attack of 0.004 s, a time of 0.002 s gives half the rise.
    double rise = std::min(1.0, t / attack);
    double release = std::min(1.0, (length - t) / 0.01);  // no click at the end
    return rise * std::exp(-decayRate * t) * release;
}

// Equal temperament with note 69 at 440 Hz: twelve notes up doubles it, so 81 gives 880 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A clip being built. Sounds add to what is already there, so they may overlap, and the sum may
// pass 1 until Finish scales it.
class Track {
public:
    Track(int sampleRate, double seconds)
        : rate_(sampleRate), samples_(static_cast<size_t>(std::lround(seconds * sampleRate)), 0.0f) {}

    // A tone whose pitch glides from `from` to `to` Hz; `bright` adds odd harmonics.
    void Tone(double start, double length, double from, double to, double volume, double decay, double bright = 0) {
        // Phase is summed sample by sample because a glide's frequency changes; taking it as
        // frequency times time would carry the pitch past its target.
        double phase = 0;
        size_t first = static_cast<size_t>(start * rate_);
        size_t count = static_cast<size_t>(length * rate_);
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / rate_;
            double frequency = from + (to - from) * (t / length);
            phase += kTau * frequency / rate_;
            double wave = std::sin(phase) + bright * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
            // The divisor offsets the loudness that the harmonics add: 1.3 for a bright of 0.6.
            Add(first + i, volume * Envelope(t, length, 0.004, decay) * wave / (1 + bright * 0.5));
        }
    }

    void Noise(double start, double length, double volume, double decay) {
        // The seed follows the start in whole milliseconds, so bursts at different times hiss
        // differently, yet each is the same on every call.
        std::uint32_t seed = 0x12345u + static_cast<std::uint32_t>(start * 1000);
        size_t first = static_cast<size_t>(start * rate_);
        size_t count = static_cast<size_t>(length * rate_);
        double low = 0;
        for (size_t i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits, scaled to run from -1 to just under 1; the low bits of such a
            // generator repeat too soon.
            double white = static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1;
            // A one-pole low-pass: the output moves 35% of the way to each new value, which dulls
            // the hiss.
            low += (white - low) * 0.35;
            Add(first + i, volume * Envelope(static_cast<double>(i) / rate_, length, 0.002, decay) * low);
        }
    }

    // Everything that ran past the end comes round to the start, for a seamless loop.
    Samples Loop() {
        // The modulo lets a tail longer than the clip wrap more than once; the clip must not be
        // empty when there is a tail. Finish comes after the fold, as folding can raise the peak.
        size_t n = samples_.size();
        for (size_t i = 0; i < overflow_.size(); ++i) samples_[i % n] += overflow_[i];
        overflow_.clear();
        return Finish();
    }

    Samples Finish() {
        float peak = 0;
        for (float s : samples_) peak = std::max(peak, std::fabs(s));
        // Only ever scales down, so a quiet clip keeps its level: a peak of 1.9 halves every
        // sample, and one of 0.5 changes nothing.
        if (peak > 0.95f)
            for (float& s : samples_) s *= 0.95f / peak;
        return samples_;
    }

private:
    void Add(size_t index, double value) {
        if (index < samples_.size()) {
            samples_[index] += static_cast<float>(value);
            return;
        }
        // Counted from the first sample after the end. The tail grows with zeros, so sounds may be
        // added in any order.
        size_t over = index - samples_.size();
        if (over >= overflow_.size()) overflow_.resize(over + 1, 0.0f);
        overflow_[over] += static_cast<float>(value);
    }

    double rate_;
    Samples samples_;
    Samples overflow_;
};

Samples Spawn(int rate) {
    Track t(rate, 0.3);
    t.Tone(0, 0.16, 420, 880, 0.5, 10, 0.6);
    // Starts while the first glide still sounds and ends at 0.28 s, inside the clip.
    t.Tone(0.08, 0.2, 880, 1320, 0.3, 14);
    return t.Finish();
}

Samples Coin(int rate) {
    Track t(rate, 0.45);
    t.Tone(0, 0.1, Midi(83), Midi(83), 0.45, 12);
    t.Tone(0.08, 0.36, Midi(88), Midi(88), 0.5, 8);
    t.Tone(0.08, 0.36, Midi(100), Midi(100), 0.12, 12);
    return t.Finish();
}

Samples Drop(int rate) {
    Track t(rate, 0.22);
    t.Tone(0, 0.2, 200, 70, 0.8, 18);
    t.Noise(0, 0.06, 0.25, 40);
    return t.Finish();
}

Samples GetBack(int rate) {
    Track t(rate, 0.3);
    t.Tone(0, 0.14, 760, 520, 0.4, 10, 0.4);
    t.Tone(0.12, 0.16, 520, 360, 0.4, 10, 0.4);
    return t.Finish();
}

Samples Merge(int rate) {
    Track t(rate, 0.7);
    const int notes[] = {72, 76, 79, 84};
    // Each note starts 0.07 s after the one before and rings for 0.4 s, so the four pile up into a
    // chord; the last ends at 0.61 s.
    for (int i = 0; i < 4; ++i) t.Tone(i * 0.07, 0.4, Midi(notes[i]), Midi(notes[i]), 0.35, 6, 0.3);
    t.Tone(0.28, 0.4, Midi(96), Midi(96), 0.1, 9);
    return t.Finish();
}

// The answers' short clips.
Samples Press(int rate) {
    Track t(rate, 0.08);
    t.Tone(0, 0.06, 1800, 1200, 0.25, 40);
    return t.Finish();
}

Samples Purchase(int rate) {
    Track t(rate, 0.3);
    // Steps down two semitones at a time: 88, 86, 84.
    for (int i = 0; i < 3; ++i) t.Tone(i * 0.05, 0.12, Midi(88 - i * 2), Midi(88 - i * 2), 0.25, 20);
    return t.Finish();
}

Samples CoinLand(int rate) {
    Track t(rate, 0.5);
    for (int i = 0; i < 4; ++i) t.Tone(i * 0.09, 0.14, Midi(91 + (i % 2) * 5), Midi(91 + (i % 2) * 5), 0.2, 18);
    return t.Finish();
}

Samples Payout(int rate) {
    Track t(rate, 0.35);
    t.Tone(0, 0.12, Midi(84), Midi(84), 0.3, 14);
    t.Tone(0.07, 0.25, Midi(91), Midi(91), 0.3, 10);
    return t.Finish();
}

Samples Pop(int rate) {
    Track t(rate, 0.25);
    t.Tone(0, 0.1, 300, 900, 0.45, 16, 0.3);
    t.Noise(0, 0.04, 0.2, 60);
    return t.Finish();
}

// A short rising swish as two monsters slide together.
Samples Meet(int rate) {
    Track t(rate, 0.15);
    t.Noise(0, 0.12, 0.18, 40);
    t.Tone(0, 0.12, 500, 1300, 0.2, 20);
    return t.Finish();
}

Samples Hit(int rate) {
    Track t(rate, 0.25);
    t.Noise(0, 0.12, 0.6, 25);
    t.Tone(0, 0.2, 160, 60, 0.6, 14);
    return t.Finish();
}

Samples Heal(int rate) {
    Track t(rate, 0.5);
    const int notes[] = {79, 83, 86};
    for (int i = 0; i < 3; ++i) t.Tone(i * 0.08, 0.3, Midi(notes[i]), Midi(notes[i]), 0.22, 8);
    return t.Finish();
}

Samples Great(int rate) {
    Track t(rate, 0.35);
    t.Tone(0, 0.12, Midi(79), Midi(79), 0.3, 12, 0.4);
    t.Tone(0.09, 0.24, Midi(86), Midi(86), 0.3, 10, 0.4);
    return t.Finish();
}

Samples Ouch(int rate) {
    Track t(rate, 0.35);
    t.Tone(0, 0.3, 420, 180, 0.4, 8, 0.6);
    return t.Finish();
}

// Rising for a win, falling for a loss; the line's fanfare is longer.
Samples Jingle(int rate, const std::vector<int>& notes, double step) {
    // Room for the last note's 0.5 s and a little silence: four notes at a step of 0.1 give 0.85
    // s. The list must not be empty, as the unsigned size minus one would wrap.
    Track t(rate, step * static_cast<double>(notes.size() - 1) + 0.55);
    for (size_t i = 0; i < notes.size(); ++i) {
        double at = static_cast<double>(i) * step;
        t.Tone(at, 0.5, Midi(notes[i]), Midi(notes[i]), 0.3, 5, 0.3);
        // The same note an octave lower at half the volume, for body.
        t.Tone(at, 0.5, Midi(notes[i] - 12), Midi(notes[i] - 12), 0.15, 5);
    }
    return t.Finish();
}

// Chords as MIDI roots with a major or minor third, one a bar of four beats.
struct Bar {
    int root;
    bool minor;
};

Samples Music(int rate, const std::vector<Bar>& bars, double bpm, bool driving) {
    double beat = 60.0 / bpm;
    // The bars are played twice, the second time with a high line added: four bars at 112 beats a
    // minute last about 17.1 s.
    Track t(rate, beat * 4 * static_cast<double>(bars.size()) * 2);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t b = 0; b < bars.size(); ++b) {
            double bar = (static_cast<double>(pass * bars.size() + b)) * beat * 4;
            const Bar& chord = bars[b];
            // Root 57 with a minor third gives 57, 60 and 64.
            int third = chord.root + (chord.minor ? 3 : 4), fifth = chord.root + 7;
            for (int i = 0; i < 4; ++i) {
                double at = bar + i * beat;
                t.Tone(at, beat * 0.9, Midi(chord.root - 24), Midi(chord.root - 24), driving ? 0.32 : 0.28, 4, 0.5);
                if (driving) t.Noise(at + beat * 0.5, 0.05, 0.15, 60);
            }
            // Eight notes, half a beat apart, fill the bar. Each lasts 0.6 of a beat, so the final
            // one runs 0.1 of a beat past the track's end, and Loop carries that to the start.
            const int arpeggio[] = {chord.root, third, fifth, chord.root + 12, fifth, third, chord.root + 12, fifth};
            for (int i = 0; i < 8; ++i)
                t.Tone(bar + i * beat * 0.5, beat * 0.6, Midi(arpeggio[i]), Midi(arpeggio[i]), 0.14, 7, 0.2);
            if (pass == 1) t.Tone(bar, beat * 3.5, Midi(fifth + 12), Midi(fifth + 12), 0.07, 1.2);
        }
    return t.Loop();
}

// Soft rain: overlapping hiss that never falls silent, with a drop landing now and then.
Samples Rain(int rate) {
    constexpr double kSeconds = 8;
    Track t(rate, kSeconds);
    // Bursts of 0.6 s start every 0.25 s, so they overlap; the last, at 7.75 s, runs 0.35 s into
    // the loop's start.
    for (double at = 0; at < kSeconds; at += 0.25) t.Noise(at, 0.6, 0.12, 1.5);
    std::uint32_t seed = 0x5eedu;
    for (int drop = 0; drop < 24; ++drop) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits place the drop within the 8 s, and a remainder of the same number sets
        // its pitch from 1400 to 2299 Hz.
        double at = static_cast<double>(seed >> 8) / (1 << 24) * kSeconds;
        double pitch = 1400 + static_cast<double>(seed % 900);
        t.Tone(at, 0.08, pitch, pitch * 0.6, 0.08, 30);
    }
    return t.Loop();
}

}  // namespace

// Renders every clip afresh on each call, so keep the map rather than ask again. The rate must be
// above zero, and playback at another rate changes pitch and length.
std::map<std::string, Samples> SynthesiseClips(int sampleRate) {
    return {
        {"spawn", Spawn(sampleRate)},
        {"coin", Coin(sampleRate)},
        {"drop", Drop(sampleRate)},
        {"getBack", GetBack(sampleRate)},
        {"merge", Merge(sampleRate)},
        {"press", Press(sampleRate)},
        {"purchase", Purchase(sampleRate)},
        {"coinLand", CoinLand(sampleRate)},
        {"payout", Payout(sampleRate)},
        {"meet", Meet(sampleRate)},
        {"pop", Pop(sampleRate)},
        {"hit", Hit(sampleRate)},
        {"heal", Heal(sampleRate)},
        {"great", Great(sampleRate)},
        {"ouch", Ouch(sampleRate)},
        {"victory", Jingle(sampleRate, {72, 76, 79, 84}, 0.1)},
        {"defeat", Jingle(sampleRate, {72, 68, 65, 60}, 0.12)},
        {"lineComplete", Jingle(sampleRate, {72, 76, 79, 84, 79, 84, 88}, 0.07)},
        {"music_board", Music(sampleRate, {{60, false}, {57, true}, {65, false}, {67, false}}, 112, false)},
        {"music_battle", Music(sampleRate, {{57, true}, {65, false}, {67, false}, {64, false}}, 144, true)},
        {"rain", Rain(sampleRate)},
        {"sunny", Music(sampleRate, {{67, false}, {64, true}, {72, false}, {74, false}}, 126, false)},
    };
}

}  // namespace lapmon::frontend
