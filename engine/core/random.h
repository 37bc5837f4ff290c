#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one engine generator. Integer draws include the lower bound and exclude the upper one;
// float draws include both ends.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Generator();
};

}  // namespace engine
