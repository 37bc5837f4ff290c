#pragma once

#include <map>
#include <string>
#include <vector>

namespace lapmon::frontend {

// Mono samples in -1..1.
using Samples = std::vector<float>;

// The game's sounds, synthesised so that no asset files are needed: the effects "spawn", "coin",
// "drop", "getBack" and "merge", the answers' clips ("press", "purchase", "coinLand", "payout",
// "meet", "pop", "hit", "heal", "great", "ouch", "victory", "defeat", "lineComplete"), and the loops "music_board", "music_battle", "rain" and
// "sunny", whose ends join without a click.
std::map<std::string, Samples> SynthesiseClips(int sampleRate);

}  // namespace lapmon::frontend
