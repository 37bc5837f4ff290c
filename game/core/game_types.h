#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lapmon {

// The thirteen species in line order; consecutive threes form a line (baby, teen, adult) and
// lastDumb is the placeholder after the last line. Stored species values are these numbers.
enum class MonsterName {
    spark, inferno, inferizard,
    wolpupy, wolph, werewolph,
    cheeck, fleeck, cheefly,
    pradum, tradum, traking,
    lastDumb,
};
inline constexpr int kSpeciesCount = 13;

inline constexpr std::array<std::string_view, kSpeciesCount> kMonsterNames = {
    "spark", "inferno", "inferizard", "wolpupy", "wolph", "werewolph", "cheeck",
    "fleeck", "cheefly", "pradum", "tradum", "traking", "lastDumb"};

inline std::string_view ToString(MonsterName name) { return kMonsterNames[static_cast<int>(name)]; }
inline std::optional<MonsterName> MonsterNameFromValue(int value) {
    if (value < 0 || value >= kSpeciesCount) return std::nullopt;
    return static_cast<MonsterName>(value);
}
inline std::optional<MonsterName> MonsterNameFromText(std::string_view text) {
    for (int i = 0; i < kSpeciesCount; ++i)
        if (kMonsterNames[i] == text) return static_cast<MonsterName>(i);
    return std::nullopt;
}

// Where a board monster is.
enum class MonsterState { onTile, onMove, onArea };

// What the game manager's rewarded advert requests are for.
enum class AdType { speedUp, extraTile, sleepy };

// The gauge's verdict: a self-hit, the low attack or the high attack.
enum class HitVal { red, yellow, green };

}  // namespace lapmon
