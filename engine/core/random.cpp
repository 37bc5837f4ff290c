/*
 * Draws numbers from one process-wide generator with a fixed starting seed, so runs that never
 * reseed it see the same sequence. The drawing functions reach it through Generator, which counts
 * each call, while State and Restore use Uncounted and leave the count alone.
 */
#include "engine/core/random.h"

#include <cmath>
#include <sstream>

namespace engine {

namespace {

uint64_t draws = 0;

std::mt19937_64& Uncounted() {
    static std::mt19937_64 generator{0x1a9b0d5eULL};
    return generator;
}

}  // namespace

std::mt19937_64& Random::Generator() {
    ++draws;
    return Uncounted();
}

uint64_t Random::Draws() { return draws; }

std::string Random::State() {
    std::ostringstream out;
    out << Uncounted();
    return out.str();
}

bool Random::Restore(const std::string& state) {
    std::istringstream in(state);
    // Parsed into a separate generator, so text that fails to read leaves the current one
    // untouched.
    std::mt19937_64 restored;
    in >> restored;
    if (in.fail()) return false;
    Uncounted() = restored;
    return true;
}

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

// Range(0, 3) becomes RangeInclusive(0, 2). An empty or reversed range gives the minimum without
// using up a draw.
int Random::Range(int minInclusive, int maxExclusive) {
    return maxExclusive <= minInclusive ? minInclusive : RangeInclusive(minInclusive, maxExclusive - 1);
}

int Random::RangeInclusive(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> draw(min, max);
    return draw(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 2^16 + 1 evenly spaced outcomes, both ends among them: fine enough for the game, coarse
    // enough that either end really comes up.
    constexpr uint32_t kSteps = 1u << 16;
    std::uniform_int_distribution<uint32_t> draw(0, kSteps);
    float t = static_cast<float>(draw(Generator())) / static_cast<float>(kSteps);
    // Draw 65536 makes t exactly 1 and returns the maximum itself, free of rounding in the
    // interpolation.
    return t >= 1.0f ? maxInclusive : minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
