#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "platform/session/lazy_covers.h"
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

// What the bot and the balance report see at one moment: the sections the game's components
// give the dump (with the clock), the stored numbers and the widgets a player sees, asked by name.
// Read from the live game it builds neither the dump's name maps nor its store: each widget and
// key asked about is looked at in the scene and the store.
class SeenState {
public:
    SeenState(engine::Engine& engine, WidgetFinder& widgets);
    // A state as the dump gives it, name maps and all.
    explicit SeenState(nlohmann::json dump);

    // The dump's top-level fields and sections (`coin`, `tiles`, `battle`...).
    const nlohmann::json& fields() const { return fields_; }
    // A section, or an empty one when this scene has none.
    const nlohmann::json& Section(const std::string& key) const;
    // A text on the screen, or an empty one.
    std::string Text(const std::string& name) const;
    // The widget shows on the screen.
    bool Shows(const std::string& name) const;
    // A button shows (for a clear button, the label or panel that a player sees as it) and takes
    // presses.
    bool Pressable(const std::string& name) const;
    std::vector<Piece> Pieces() const;
    // A whole number in the store, or 0.
    int StoreInt(const std::string& key) const;

private:
    // Whether the widget takes presses; true for one that is no button.
    bool Interactable(const std::string& name) const;

    nlohmann::json fields_;
    WidgetFinder* widgets_ = nullptr;
    const engine::Prefs* store_ = nullptr;
    // Walked at the first widget that needs them; the state lives within one frame.
    session::LazyCovers covers_;
};

// A part of a section, or an empty one.
const nlohmann::json& Within(const nlohmann::json& section, const std::string& key);

// The species' place in line order (three a line), or -1 for a name that is none.
int SpeciesIndex(const std::string& species);

}  // namespace lapmon::autoplay
