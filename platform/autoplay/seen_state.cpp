#include "platform/autoplay/seen_state.h"

#include <map>
#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/battle/after_match.h"
#include "game/battle/battle_manager.h"
#include "game/board/gates_ab.h"
#include "game/board/raining.h"
#include "game/board/run_area.h"
#include "game/board/shiny_manager.h"
#include "game/board/skip_to_dog.h"
#include "game/board/tile_manager.h"
#include "game/board/tutorial_manager.h"
#include "game/core/game_types.h"
#include "game/launch/starter_intro_manager.h"
#include "game/manager/kelm_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/settings_debug_window.h"
#include "platform/session/dump.h"

namespace lapmon::autoplay {
namespace {

// The components whose sections the bot and the balance report read; the others' (the feedback,
// the head badges, the settings...) cost a look much and tell it nothing.
bool ReadBySeer(const engine::Component& component) {
    return component.Is<TileManager>() || component.Is<KelmManager>() || component.Is<RunArea>() ||
           component.Is<BattleManager>() || component.Is<AfterMatch>() || component.Is<AdsManager>() ||
           component.Is<ShinyManager>() || component.Is<Raining>() || component.Is<SkipToDog>() ||
           component.Is<GatesAB>() || component.Is<TutorialManager>() || component.Is<StarterIntroManager>() ||
           component.Is<SettingsDebugWindow>();
}

}  // namespace

SeenState::SeenState(engine::Engine& engine, WidgetFinder& widgets)
    : fields_(session::DumpSections(engine, ReadBySeer)), widgets_(&widgets), store_(&engine.prefs()) {}

SeenState::SeenState(nlohmann::json dump) : fields_(std::move(dump)) {}

const nlohmann::json& Within(const nlohmann::json& section, const std::string& key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = section.find(key);
    return found != section.end() && found->is_object() ? *found : none;
}

const nlohmann::json& SeenState::Section(const std::string& key) const { return Within(fields_, key); }

std::string SeenState::Text(const std::string& name) const {
    if (widgets_) {
        const engine::GameObject* object = widgets_->Find(name);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "";
    }
    const auto& texts = Section("texts");
    auto found = texts.find(name);
    return found != texts.end() && found->is_string() ? found->get<std::string>() : "";
}

bool SeenState::Shows(const std::string& name) const {
    if (widgets_) {
        const engine::GameObject* object = widgets_->Find(name);
        if (!object) return false;
        return session::Visible(*object, covers_);
    }
    const auto& visible = Section("visible");
    auto found = visible.find(name);
    return found != visible.end() && found->get<bool>();
}

bool SeenState::Interactable(const std::string& name) const {
    if (widgets_) {
        const engine::GameObject* object = widgets_->Find(name);
        const engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return !button || button->IsInteractable();
    }
    const auto& buttons = Section("buttons");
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

std::vector<Piece> SeenState::Pieces() const {
    std::vector<Piece> pieces;
    auto tiles = fields_.find("tiles");
    if (tiles == fields_.end() || !tiles->is_array()) return pieces;
    for (const auto& tile : *tiles) {
        const auto& monster = tile["monster"];
        if (!tile.value("active", false) || monster.is_null()) continue;
        pieces.push_back({tile["id"].get<int>(), monster["species"].get<std::string>(), monster["level"].get<int>(),
                          monster["state"].get<int>(), monster["exhaustRemaining"].get<int>(),
                          monster["asleep"].get<bool>()});
    }
    return pieces;
}

int SeenState::StoreInt(const std::string& key) const {
    if (store_) return store_->GetInt(key);
    const auto& store = Section("store");
    auto found = store.find(key);
    return found != store.end() && found->is_number_integer() ? found->get<int>() : 0;
}

int SpeciesIndex(const std::string& species) {
    std::optional<MonsterName> name = MonsterNameFromText(species);
    return name ? static_cast<int>(*name) : -1;
}

}  // namespace lapmon::autoplay
