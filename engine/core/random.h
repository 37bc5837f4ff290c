#pragma once

#include <cstdint>
#include <random>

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
};

}  // namespace engine
