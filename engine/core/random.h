#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace engine {

// The one engine generator. Range's integer draw includes the lower bound and excludes the upper
// one; RangeInclusive and the float draw include both ends.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static int RangeInclusive(int min, int max);
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Generator();
    // How many draws have been made since the start: two runs that drew differently part here.
    static uint64_t Draws();
    // The generator's whole state as text, and back: a run restored so draws the same numbers.
    static std::string State();
    static bool Restore(const std::string& state);
};

}  // namespace engine
