/*
 * Turns the game's JSON dump into simple answers about what is on the screen: texts, visible
 * widgets, pressable buttons and monsters on tiles. Sections or names the dump lacks give an empty
 * or false answer, except that a visible button without an entry of its own counts as pressable.
 * The functions keep no state between calls beyond constant tables.
 */
#include "platform/autoplay/seen_state.h"

#include <map>

#include "game/core/game_types.h"

namespace lapmon::autoplay {

const nlohmann::json& Section(const nlohmann::json& state, const std::string& key) {
    // Static because the function returns a reference; a local empty object would be gone by the
    // time the caller reads it. A found section lives only as long as the state passed in.
    static const nlohmann::json none = nlohmann::json::object();
    auto found = state.find(key);
    return found != state.end() && found->is_object() ? *found : none;
}

std::string Text(const nlohmann::json& state, const std::string& name) {
    const auto& texts = Section(state, "texts");
    auto found = texts.find(name);
    return found != texts.end() && found->is_string() ? found->get<std::string>() : "";
}

bool Shows(const nlohmann::json& state, const std::string& name) {
    auto visible = state.find("visible");
    if (visible == state.end()) return false;
    auto found = visible->find(name);
    return found != visible->end() && found->get<bool>();
}

bool Pressable(const nlohmann::json& state, const std::string& name) {
    // Clear buttons draw nothing themselves.
    static const std::map<std::string, std::string> seenAs = {{"noThxB", "noThxText"},
                                                              {"loseItBtn", "loseItText"},
                                                              {"sleepyCloseButton", "sleepyCloseText"},
                                                              {"noThanksToNewTile", "noThanksText"},
                                                              {"collectionBookClose", "collectionBook"},
                                                              {"rainCloseBtn", "rainCloseText"},
                                                              {"skipCloseBtn", "skipCloseText"}};
    auto shownBy = seenAs.find(name);
    // The label decides whether the button shows, but its own name decides whether it takes
    // presses: noThxB needs noThxText visible and no false entry under noThxB.
    if (!Shows(state, shownBy != seenAs.end() ? shownBy->second : name)) return false;
    auto buttons = state.find("buttons");
    if (buttons == state.end()) return true;
    auto found = buttons->find(name);
    return found == buttons->end() || found->get<bool>();
}

std::vector<Piece> Pieces(const nlohmann::json& state) {
    std::vector<Piece> pieces;
    auto tiles = state.find("tiles");
    if (tiles == state.end() || !tiles->is_array()) return pieces;
    for (const auto& tile : *tiles) {
        // Each tile must have a monster key, null when it is empty, since a const lookup does not
        // create a missing one.
        const auto& monster = tile["monster"];
        if (!tile.value("active", false) || monster.is_null()) continue;
        pieces.push_back({tile["id"].get<int>(), monster["species"].get<std::string>(), monster["level"].get<int>(),
                          monster["state"].get<int>(), monster["exhaustRemaining"].get<int>(),
                          monster["asleep"].get<bool>()});
    }
    return pieces;
}

int SpeciesIndex(const std::string& species) {
    // The enum's numeric value serves as the place in line order.
    std::optional<MonsterName> name = MonsterNameFromText(species);
    return name ? static_cast<int>(*name) : -1;
}

}  // namespace lapmon::autoplay
