#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lapmon::autoplay {

// Reading what a player sees out of the game's dump.

// A section of the dump, or an empty one when this scene's dump has none.
const nlohmann::json& Section(const nlohmann::json& state, const std::string& key);
// A text on the screen, or an empty one.
std::string Text(const nlohmann::json& state, const std::string& name);

// The widget shows on the screen.
bool Shows(const nlohmann::json& state, const std::string& name);
// A button shows (for a clear button, the label or panel that a player sees as it) and takes presses.
bool Pressable(const nlohmann::json& state, const std::string& name);

// A monster on an active tile.
struct Piece {
    int tile;
    std::string species;
    int level;
    int state;  // 0 home, 1 dragged, 2 running
    int exhaustRemaining;
    bool asleep;
    bool SameAs(const Piece& other) const { return species == other.species && level == other.level; }
    bool Home() const { return state == 0; }
    bool Running() const { return state == 2; }
    bool CanRun() const { return Home() && exhaustRemaining > 0 && !asleep; }
};
std::vector<Piece> Pieces(const nlohmann::json& state);

// The species' place in line order (three a line), or -1 for a name that is none.
int SpeciesIndex(const std::string& species);

}  // namespace lapmon::autoplay
