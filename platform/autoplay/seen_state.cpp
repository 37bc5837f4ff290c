/*
 * Answers questions about one moment of the game from one of two sources, chosen by the
 * constructor. The live one sets the widget and store pointers; the other leaves them null and
 * keeps a json dump. Each query tests its pointer first and otherwise searches the dump's maps.
 * Monsters are gathered once, at construction, while widgets are looked up when asked.
 */
#include "platform/autoplay/seen_state.h"

#include <map>
#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_types.h"
#include "platform/session/dump.h"

namespace lapmon::autoplay {
namespace {

// Goes by the active flag and the monster itself, not by the filled flag, and keeps the tiles'
// order. Without a board the list is empty.
std::vector<Piece> PiecesOf(const Snapshot& game) {
    std::vector<Piece> pieces;
    if (!game.tiles) return pieces;
    for (const Snapshot::Tile& tile : *game.tiles)
        if (tile.active && tile.monster)
            pieces.push_back({tile.id, tile.monster->species, tile.monster->level, tile.monster->state,
                              tile.monster->exhaustRemaining, tile.monster->asleep});
    return pieces;
}

}  // namespace

SeenState::SeenState(engine::Engine& engine, WidgetFinder& widgets)
    : game_(Snapshot::Of(engine.world())), pieces_(PiecesOf(game_)), widgets_(&widgets), store_(&engine.prefs()) {}

// Members are initialised in the order the header declares them, so the dump is read into game_
// before it is moved away. Declaring dump_ above game_ would leave FromDump a moved-from value.
SeenState::SeenState(nlohmann::json dump)
    : game_(Snapshot::FromDump(dump)), pieces_(PiecesOf(game_)), dump_(std::move(dump)) {}

const nlohmann::json& SeenState::Map(const char* key) const {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = dump_.find(key);
    // Falling back to a shared empty object lets callers search at once, without testing for a
    // missing section.
    return found != dump_.end() && found->is_object() ? *found : none;
}

std::string SeenState::Text(const std::string& name) const {
    if (widgets_) {
        const engine::GameObject* object = widgets_->Find(name);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "";
    }
    const auto& texts = Map("texts");
    auto found = texts.find(name);
    return found != texts.end() && found->is_string() ? found->get<std::string>() : "";
}

bool SeenState::Shows(const std::string& name) const {
    if (widgets_) {
        const engine::GameObject* object = widgets_->Find(name);
        if (!object) return false;
        return session::Visible(*object, covers_);
    }
    const auto& visible = Map("visible");
    auto found = visible.find(name);
    return found != visible.end() && found->get<bool>();
}

bool SeenState::Interactable(const std::string& name) const {
    if (widgets_) {
        const engine::GameObject* object = widgets_->Find(name);
        const engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        // Something missing or without a button counts as interactable here, so Pressable relies
        // on Shows to turn down a name that isn't there.
        return !button || button->IsInteractable();
    }
    const auto& buttons = Map("buttons");
    auto found = buttons.find(name);
    return found == buttons.end() || found->get<bool>();
}

bool SeenState::Pressable(const std::string& name) const {
    // Clear buttons draw nothing themselves.
    static const std::map<std::string, std::string> seenAs = {{"noThxB", "noThxText"},
                                                              {"loseItBtn", "loseItText"},
                                                              {"sleepyCloseButton", "sleepyCloseText"},
                                                              {"noThanksToNewTile", "noThanksText"},
                                                              {"collectionBookClose", "collectionBook"},
                                                              {"rainCloseBtn", "rainCloseText"},
                                                              {"skipCloseBtn", "skipCloseText"}};
    auto shownBy = seenAs.find(name);
    return Shows(shownBy != seenAs.end() ? shownBy->second : name) && Interactable(name);
}

int SeenState::StoreInt(const std::string& key) const {
    if (store_) return store_->GetInt(key);
    const auto& store = Map("store");
    auto found = store.find(key);
    // A value that is not a whole number, such as 2.5 or a text, also reads as 0.
    return found != store.end() && found->is_number_integer() ? found->get<int>() : 0;
}

int SpeciesIndex(const std::string& species) {
    std::optional<MonsterName> name = MonsterNameFromText(species);
    return name ? static_cast<int>(*name) : -1;
}

}  // namespace lapmon::autoplay
