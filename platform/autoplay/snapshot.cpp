/*
 * Builds the same typed picture of the game by two routes: from the components of a running world,
 * or from a json dump of one. Sections such as the board, the battle or the doors are filled only
 * when their component or key is found, so a reader can tell an absent section from one whose
 * values are zero. Most structs are filled by position, so a change to the order of their fields
 * has to be followed in both routes.
 */
#include "platform/autoplay/snapshot.h"

#include "engine/ui/button.h"
#include "game/battle/after_match.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "game/board/gates_ab.h"
#include "game/board/monster.h"
#include "game/board/raining.h"
#include "game/board/run_area.h"
#include "game/board/shiny_manager.h"
#include "game/board/skip_to_dog.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/board/tutorial_manager.h"
#include "game/core/m_data.h"
#include "game/launch/starter_intro_manager.h"
#include "game/manager/kelm_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/settings_debug_window.h"

namespace lapmon::autoplay {
namespace {

using nlohmann::json;

// The live component of a type that the dump would read: of several, the last made.
template <class T>
const T* Live(const engine::World& world) {
    // Each match overwrites the one before, so of three components whose last is destroyed, the
    // second is returned. Inactive objects still count; callers that care about that read the
    // active flag themselves.
    const T* found = nullptr;
    for (const engine::Component* component : world.ComponentsOfType<T>())
        if (!component->gameObject().destroyed()) found = static_cast<const T*>(component);
    // Null when there is none, which leaves the caller's section unset.
    return found;
}

// No monster becomes an empty optional, which is how an empty tile is told apart later. The state
// is passed on as the enum's number, and Piece reads 0 as home and 2 as running, so the enum's
// values must keep that meaning.
std::optional<Snapshot::Monster> MonsterOf(const lapmon::Monster* monster) {
    if (!monster) return std::nullopt;
    return Snapshot::Monster{std::string(ToString(monster->monsterName)), monster->levelno, monster->shinyLeft,
                             static_cast<int>(monster->monsterState), monster->exhaustRemaining, monster->Asleep()};
}

// A side without a monster gives an empty name, the same as a dump whose battle lacks that side.
std::string SpeciesOf(const BattleMonster* monster) { return monster ? std::string(ToString(monster->species)) : ""; }

// A part of a dump's section, or an empty one.
const json& Part(const json& section, const char* key) {
    // The result is a reference into the section or to this one static object, so nothing is
    // copied, but the section has to outlive it. A key holding null counts as missing.
    static const json none = json::object();
    auto found = section.find(key);
    return found != section.end() && found->is_object() ? *found : none;
}

// For keys that may hold null: json's value() falls back to its default only when the key is
// missing, and throws when the key is there with a type it cannot convert.
std::string TextOr(const json& value) { return value.is_string() ? value.get<std::string>() : ""; }

}  // namespace

Snapshot Snapshot::Of(const engine::World& world) {
    const engine::Time& time = world.time();
    Snapshot seen;
    seen.scene = world.sceneName();
    seen.frame = static_cast<long>(time.frameCount);
    seen.realtime = time.realtimeSinceStartup;
    seen.timeScale = time.timeScale;
    if (const TileManager* board = Live<TileManager>(world)) {
        // Creates the list before the loop, so a board without tiles gives an empty list rather
        // than no list.
        seen.tiles.emplace();
        // Inactive tiles are kept with their flag, and leaving them out is up to the reader, as
        // PiecesOf does. Empty entries are skipped.
        for (const auto& entry : board->tiles)
            if (const lapmon::Tile* tile = entry.get())
                seen.tiles->push_back({tile->tileID, tile->gameObject().activeInHierarchy(), tile->isFilled,
                                       MonsterOf(tile->GetMonsterData())});
    }
    if (const RunArea* track = Live<RunArea>(world)) {
        seen.runners = Runners{track->RunnerCount(), track->RunnerLimit(), {}};
        for (const lapmon::Monster* runner : track->RunnersByTile())
            seen.runners->list.push_back({runner->myTile->tileID, runner->LapProgress(), runner->exhaustRemaining});
    }
    if (const KelmManager* manager = Live<KelmManager>(world)) {
        // The starter may be missing, and its name is then empty. The evolution line is the one
        // value here that is loaded through MData instead of being asked of the manager.
        const lapmon::Monster* starter = manager->starterMonster.get();
        seen.economy = Economy{manager->coin,
                               manager->coinPerSpawn,
                               starter ? std::string(ToString(starter->monsterName)) : "",
                               MData::Load(kword::evolutionLine),
                               manager->EvolutionShown(),
                               manager->EvolutionText(),
                               manager->LineCompleteShown()};
    }
    if (const AdsManager* ads = Live<AdsManager>(world))
        seen.ads = Adverts{ads->IsRewardedAdReady(), ads->rewardedVisible(), ads->shownThisRun()};
    if (const BattleManager* battle = Live<BattleManager>(world)) {
        // A battle can be without a gauge; the angle then reads 0 and the gauge counts as not
        // moving.
        const GaugeBarController* gauge = battle->Gauge();
        seen.battle = Battle{battle->running(),
                             battle->wasAQuickie,
                             battle->battleEnded,
                             battle->Turn(),
                             SpeciesOf(battle->playerMonster.get()),
                             SpeciesOf(battle->rivalMonster.get()),
                             gauge ? gauge->currentAngle : 0.0f,
                             gauge && gauge->isMoving,
                             battle->lastHitBy(),
                             battle->lastHitKind(),
                             battle->winner()};
    }
    // The double offer goes by its object's own active flag, while the card's goes by the whole
    // hierarchy. The offer can therefore read true on a hidden card, so shown has to be checked
    // along with it.
    if (const lapmon::AfterMatch* card = Live<lapmon::AfterMatch>(world))
        seen.afterMatch = AfterMatch{card->gameObject().activeInHierarchy(), card->get2x && card->get2x->activeSelf(),
                                     card->noThxB && card->noThxB->IsInteractable(), card->BaseAmount()};
    if (const Raining* rain = Live<Raining>(world)) seen.rainOffer = SlidingOffer{rain->PanelVisible(), rain->Sliding()};
    if (const SkipToDog* skip = Live<SkipToDog>(world)) seen.skipOffer = SlidingOffer{skip->PanelVisible(), skip->Sliding()};
    if (const ShinyManager* shiny = Live<ShinyManager>(world)) seen.shinyOffer = ShinyOffer{shiny->OfferOpen(), shiny->Price()};
    if (const GatesAB* gates = Live<GatesAB>(world)) {
        // Copies the three flags one by one, so the snapshot keeps its own Door type apart from
        // the game's DoorState.
        auto door = [](const GatesAB::DoorState& s) { return Door{s.offered, s.owned, s.gate}; };
        seen.doors = Doors{door(gates->Door2()), door(gates->Door3())};
    }
    if (const TutorialManager* tutorial = Live<TutorialManager>(world))
        seen.tutorial = Tutorial{tutorial->tuton, tutorial->RunnerTile()};
    if (const StarterIntroManager* intro = Live<StarterIntroManager>(world)) seen.introShown = intro->CardOn();
    if (const SettingsDebugWindow* window = Live<SettingsDebugWindow>(world))
        seen.debugWindowOpen = window->gameObject().activeSelf();
    return seen;
}

// Missing keys take the default given to value(), so a made-up state needs only the keys it cares
// about. The state itself must be a json object, or value() throws.
Snapshot Snapshot::FromDump(const json& state) {
    Snapshot seen;
    seen.scene = state.value("scene", "");
    // The default's type decides the type that is read: 0L reads the frame as a long, where a
    // plain 0 would narrow it to an int.
    seen.frame = state.value("frame", 0L);
    seen.realtime = state.value("realtime", 0.0);
    seen.timeScale = state.value("timeScale", 1.0);
    // Anything but an array leaves the list unset, while an empty array gives an empty list, as in
    // Of.
    if (auto tiles = state.find("tiles"); tiles != state.end() && tiles->is_array()) {
        seen.tiles.emplace();
        for (const json& tile : *tiles) {
            std::optional<Monster> monster;
            // A monster that is missing, null or {} leaves the tile empty. One with only a species
            // still counts, with level 0, state 0 and no runs left.
            if (const json& m = Part(tile, "monster"); !m.empty())
                monster = Monster{m.value("species", ""),         m.value("level", 0), m.value("shiny", 0),
                                  m.value("state", 0), m.value("exhaustRemaining", 0), m.value("asleep", false)};
            seen.tiles->push_back({tile.value("id", 0), tile.value("active", false), tile.value("filled", false), monster});
        }
    }
    // The key's presence decides whether the section exists, and Part supplies its values. With
    // "runners": null the section is therefore set, with count 0, limit 0 and no runners; the
    // other sections tested with contains work the same way.
    if (const json& runners = Part(state, "runners"); state.contains("runners")) {
        seen.runners = Runners{runners.value("count", 0), runners.value("max", 0), {}};
        // value() returns a copy, which the loop keeps alive until it ends. A missing list runs
        // the loop zero times.
        for (const json& runner : runners.value("list", json::array()))
            seen.runners->list.push_back(
                {runner.value("tile", 0), runner.value("lapProgress", 0.0f), runner.value("exhaustRemaining", 0)});
    }
    // The coin key alone stands for the whole economy, whose values lie at the top level of the
    // dump. A state that gives coinPerSpawn without coin gets no economy.
    if (state.contains("coin"))
        seen.economy = Economy{state.value("coin", 0),
                               state.value("coinPerSpawn", 0),
                               TextOr(state.value("starterMonster", json())),
                               state.value("evolutionLine", 0),
                               Part(state, "evolution").value("shown", false),
                               Part(state, "evolution").value("text", ""),
                               Part(state, "lineComplete").value("shown", false)};
    if (const json& ads = Part(state, "ads"); state.contains("ads"))
        seen.ads = Adverts{ads.value("ready", false), ads.value("visible", false), ads.value("shown", 0)};
    // A battle given as {"running": true} is running, with an empty turn, no species on either
    // side and a gauge at angle 0.
    if (const json& battle = Part(state, "battle"); state.contains("battle"))
        seen.battle = Battle{battle.value("running", false),
                             battle.value("quick", false),
                             battle.value("ended", false),
                             battle.value("turn", ""),
                             Part(battle, "player").value("species", ""),
                             Part(battle, "rival").value("species", ""),
                             battle.value("gaugeAngle", 0.0f),
                             battle.value("gaugeSwinging", false),
                             Part(battle, "lastHit").value("by", ""),
                             Part(battle, "lastHit").value("kind", ""),
                             TextOr(battle.value("winner", json()))};
    if (const json& card = Part(state, "afterMatch"); state.contains("afterMatch"))
        seen.afterMatch = AfterMatch{card.value("shown", false), card.value("offersDouble", false),
                                     card.value("noThanksReady", false), card.value("earned", 0L)};
    // The return type is spelled out because the two returns differ in type, and a lambda could
    // not deduce one from both.
    auto sliding = [&state](const char* key) -> std::optional<SlidingOffer> {
        if (!state.contains(key)) return std::nullopt;
        const json& offer = Part(state, key);
        return SlidingOffer{offer.value("visible", false), offer.value("sliding", false)};
    };
    seen.rainOffer = sliding("rainOffer");
    seen.skipOffer = sliding("skipOffer");
    if (const json& shiny = Part(state, "shinyOffer"); state.contains("shinyOffer"))
        seen.shinyOffer = ShinyOffer{shiny.value("open", false), shiny.value("price", 0)};
    if (const json& doors = Part(state, "doors"); state.contains("doors")) {
        // A door left out reads as not offered, not owned and without a gate, so naming only door2
        // still fills both.
        auto door = [&doors](const char* key) {
            const json& d = Part(doors, key);
            return Door{d.value("offered", false), d.value("owned", false), d.value("gate", false)};
        };
        seen.doors = Doors{door("door2"), door("door3")};
    }
    if (const json& tutorial = Part(state, "tutorial"); state.contains("tutorial")) {
        seen.tutorial = Tutorial{tutorial.value("running", false), std::nullopt};
        // Null or a missing key leaves the runner's tile unset, which keeps it distinct from tile
        // 0.
        if (auto tile = tutorial.find("runnerTile"); tile != tutorial.end() && tile->is_number_integer())
            seen.tutorial->runnerTile = tile->get<int>();
    }
    // Without the key the field keeps the value a new Snapshot starts with, just as Of leaves it
    // when the component is not found.
    if (state.contains("intro")) seen.introShown = Part(state, "intro").value("shown", false);
    if (state.contains("debugWindow")) seen.debugWindowOpen = Part(state, "debugWindow").value("open", false);
    return seen;
}

}  // namespace lapmon::autoplay
