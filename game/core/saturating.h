#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lapmon {

// Arithmetic on stored 32-bit values that stops at the ends of the range instead of wrapping.
inline int SaturateToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int SaturatingAdd(int a, int b) { return SaturateToInt(std::int64_t{a} + b); }
inline int SaturatingMul(int a, int b) { return SaturateToInt(std::int64_t{a} * b); }

}  // namespace lapmon
