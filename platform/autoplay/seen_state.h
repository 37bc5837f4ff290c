#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "platform/session/lazy_covers.h"
#include "platform/autoplay/snapshot.h"
#include "platform/autoplay/widget_finder.h"

namespace lapmon::autoplay {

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

// What the bot and the balance report see at one moment: the game's state, typed, and the
// widgets a player sees, asked by name. Read from the live game it builds no dump: each widget
// and store key asked about is looked at in the scene and the store.
class SeenState {
public:
    SeenState(engine::Engine& engine, WidgetFinder& widgets);
    // A state as the dump gives it, name maps and all.
    explicit SeenState(nlohmann::json dump);

    const Snapshot& game() const { return game_; }
    // A text on the screen, or an empty one.
    std::string Text(const std::string& name) const;
    // The widget shows on the screen.
    bool Shows(const std::string& name) const;
    // A button shows (for a clear button, the label or panel that a player sees as it) and takes
    // presses.
    bool Pressable(const std::string& name) const;
    // The monsters on active tiles.
    const std::vector<Piece>& Pieces() const { return pieces_; }
    // A whole number in the store, or 0.
    int StoreInt(const std::string& key) const;

private:
    // Whether the widget takes presses; true for one that is no button.
    bool Interactable(const std::string& name) const;
    // One of the dump's name maps, or an empty one.
    const nlohmann::json& Map(const char* key) const;

    Snapshot game_;
    std::vector<Piece> pieces_;
    // The dump a made-up state came from; null for the live game.
    nlohmann::json dump_;
    WidgetFinder* widgets_ = nullptr;
    const engine::Prefs* store_ = nullptr;
    // Walked at the first widget that needs them; the state lives within one frame.
    session::LazyCovers covers_;
};

// The species' place in line order (three a line), or -1 for a name that is none.
int SpeciesIndex(const std::string& species);

}  // namespace lapmon::autoplay
