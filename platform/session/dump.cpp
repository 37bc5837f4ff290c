#include "platform/session/dump.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/manager/kelm_manager.h"
#include "game/core/m_data.h"
#include "game/services/ads_manager.h"

namespace lapmon::session {
namespace {

using nlohmann::json;

json StoreSection(const engine::Prefs& prefs) {
    json store = json::object();
    for (const auto& [key, value] : prefs.Entries())
        std::visit([&store, &key = key](const auto& v) { store[key] = v; }, value);
    return store;
}

void AddManager(json& state) {
    KelmManager* manager = KelmManager::live.get();
    if (!manager) return;
    state["coin"] = manager->coin;
    state["coinPerSpawn"] = manager->coinPerSpawn;
    state["starterSpawnLevel"] = manager->starterSpawnLevel;
    Monster* starter = manager->starterMonster.get();
    state["starterMonster"] = starter ? json(ToString(starter->monsterName)) : json(nullptr);
    state["evolutionLine"] = MData::Load(kword::evolutionLine);
}

json MonsterEntry(const Monster* monster) {
    if (!monster) return nullptr;
    const engine::CanvasGroup* sleep = monster->sleepCanvas.get();
    return {{"species", ToString(monster->monsterName)},
            {"level", monster->levelno},
            {"shiny", monster->shinyLeft},
            {"state", static_cast<int>(monster->monsterState)},
            {"exhaustRemaining", monster->exhaustRemaining},
            {"asleep", sleep && sleep->alpha() == 1}};
}

// The board's tiles in board order.
void AddTiles(json& state) {
    KelmManager* manager = KelmManager::live.get();
    TileManager* board = manager ? manager->tileManager.get() : nullptr;
    if (!board) return;
    json tiles = json::array();
    for (const auto& entry : board->tiles)
        if (const Tile* tile = entry.get())
            tiles.push_back({{"id", tile->tileID},
                             {"active", tile->gameObject().activeInHierarchy()},
                             {"filled", tile->isFilled},
                             {"monster", MonsterEntry(tile->GetMonsterData())}});
    state["tiles"] = std::move(tiles);
}

// Every interface object by name: whether it shows, and what its widgets hold.
void AddInterface(json& state, const engine::World& world) {
    json active = json::object(), texts = json::object(), buttons = json::object(), fills = json::object();
    for (const auto& object : world.objects()) {
        if (object->destroyed() || !object->GetComponent<engine::RectTransform>()) continue;
        const std::string& name = object->name();
        active[name] = object->activeInHierarchy();
        if (auto* text = object->GetComponent<engine::Text>()) texts[name] = text->text();
        if (auto* button = object->GetComponent<engine::Button>()) buttons[name] = button->IsInteractable();
        if (auto* slider = object->GetComponent<engine::Slider>()) fills[name] = slider->value();
        else if (auto* image = object->GetComponent<engine::Image>(); image && image->type() == engine::ImageType::Filled)
            fills[name] = image->fillAmount();
    }
    state["active"] = std::move(active);
    state["texts"] = std::move(texts);
    state["buttons"] = std::move(buttons);
    state["fills"] = std::move(fills);
}

}  // namespace

std::string DumpState(engine::Engine& engine) {
    const engine::Time& time = engine.world().time();
    json state = {
        {"scene", engine.world().sceneName()},
        {"frame", time.frameCount},
        {"time", time.time},
        {"realtime", time.realtimeSinceStartup},
        {"timeScale", time.timeScale},
    };
    AddManager(state);
    AddTiles(state);
    AddInterface(state, engine.world());
    if (json ads = DumpAds(); !ads.is_null()) state["ads"] = std::move(ads);
    state["store"] = StoreSection(engine.prefs());
    return state.dump();
}

}  // namespace lapmon::session
