#include "game/manager/kelm_manager.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/camera.h"
#include "engine/services/application.h"
#include "engine/store/prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/core/m_data.h"
#include "game/manager/sound_manager.h"

namespace lapmon {

engine::Ref<KelmManager> KelmManager::live;

namespace {
constexpr float kCameraMoveSeconds = 0.5f;
constexpr float kBattleFieldOfView = 20;
constexpr float kBoardFieldOfView = 5.5f;
}  // namespace

void KelmManager::Start() {
    live = this;
    // The sound manager lives across scene loads: take the one that is there.
    if (auto* kept = world().FindFirstObjectOfType<SoundManager>()) sounds = kept;
    PointMultiplier = 1;
    if (auto* button = fightButton.get()) button->gameObject().SetActive(true);
    FetchData();
    UpdateCoinVal();
    UpdateCoinPerSpawnVal();
    UpdateStarterLevelVal();
    CheckBattleStats();
}

void KelmManager::FetchData() {
    coin = MData::Coin();
    coinPerSpawn = MData::Load(kword::lastCPS);
    if (coinPerSpawn == 0) coinPerSpawn = 150;
    MData::Save(kword::lastCPS, coinPerSpawn);
    starterSpawnLevel = MData::Load(kword::starterLevel) + 1;
    totalSpawnCount = MData::Load(kword::totalSpawnCount);
    starterMonster = CatalogueEntry(MData::Load(kword::starterNo));
}

// Stored indices come from our own progression code, but a damaged save must not index outside
// the catalogue: clamp into range.
Monster* KelmManager::CatalogueEntry(int index) const {
    if (fullMonsterList.empty()) return nullptr;
    int last = static_cast<int>(fullMonsterList.size()) - 1;
    return fullMonsterList[std::clamp(index, 0, last)].get();
}

int KelmManager::FindIndexOfName(MonsterName mn) const {
    int value = static_cast<int>(mn);
    if (value < 0 || value >= static_cast<int>(nameToIndexMap.size())) return 0;
    return nameToIndexMap[value];
}

Monster* KelmManager::FindNextMonster(MonsterName mn) const {
    for (size_t i = 0; i + 1 < fullMonsterList.size(); ++i)
        if (fullMonsterList[i] && fullMonsterList[i]->monsterName == mn) return fullMonsterList[i + 1].get();
    return nullptr;
}

int KelmManager::FindHighestLevelMonster() const {
    int highest = 0;
    for (Monster* monster : world().FindObjectsOfType<Monster>()) highest = std::max(highest, monster->levelno);
    return highest;
}

engine::Vec3 KelmManager::FingerPosition() {
    engine::Camera* camera = engine::Camera::main();
    hit = {};
    if (!camera) return {1, 1, 1};
    engine::Ray ray = camera->ScreenPointToRay(engine::Input::Current().pointerPosition());
    if (!engine::Physics::Current().Raycast(ray, std::numeric_limits<float>::infinity(), groundLayer, hit))
        return {1, 1, 1};
    return {hit.point.x, 0.5f, hit.point.z};
}

void KelmManager::SwitchKameraMode(bool toBattle) {
    engine::Transform* target = (toBattle ? battleCamPoint : areaCamPoint).get();
    engine::Transform* rig = kameraObject.get();
    if (!target || !rig) return;
    engine::Ref<engine::Transform> targetRef(target);
    engine::Ref<engine::Transform> rigRef(rig);
    engine::DOMove(*rig, target->position(), kCameraMoveSeconds).OnUpdate([rigRef, targetRef] {
        if (rigRef && targetRef) rigRef->SetEulerAngles(targetRef->eulerAngles());
    });
    if (engine::Camera* camera = engine::Camera::main())
        engine::DOProperty(*camera, &engine::Camera::fieldOfView, &engine::Camera::SetFieldOfView,
                           toBattle ? kBattleFieldOfView : kBoardFieldOfView, kCameraMoveSeconds);
}

void KelmManager::CameraFocusToVictor(engine::Vec3 movePoint, engine::Transform& lookPoint) {
    StartRoutine(FocusOnVictor(movePoint, &lookPoint));
}

engine::Routine KelmManager::FocusOnVictor(engine::Vec3 movePoint, engine::Ref<engine::Transform> lookPoint) {
    co_await engine::Wait(1);
    if (auto* ui = battleUI.get()) ui->SetActive(false);
    engine::Transform* rig = kameraObject.get();
    if (!rig) co_return;
    engine::Ref<engine::Transform> rigRef(rig);
    engine::DOMove(*rig, movePoint, kCameraMoveSeconds).OnUpdate([rigRef, lookPoint] {
        if (rigRef && lookPoint) rigRef->LookAt(lookPoint->position());
    });
}

void KelmManager::SpawnSavedMonster(Tile& tile) {
    std::optional<MonsterSave> saved = MData::TilesSavedMonster(tile.tileID);
    if (!saved) return;
    Monster* entry = CatalogueEntry(FindIndexOfName(saved->monsterName));
    engine::Transform* anchor = tile.monsterParent.get();
    if (!entry || !anchor) return;
    auto* monster = world()
                        .Instantiate(entry->gameObject(), anchor->position(), engine::Quat::Identity())
                        ->GetComponent<Monster>();
    monster->myTile = &tile;
    monster->levelno = saved->level;
    if (saved->level < 1) {
        engine::Log::Warning("tile " + std::to_string(tile.tileID) + " held a monster at level " +
                             std::to_string(saved->level) + "; it comes back at level 1");
        monster->levelno = 1;
    }
    monster->shinyLeft = saved->shinyLeft;
    monster->ShinyCheck(0);
    tile.FillMonsterData(*monster);
}

void KelmManager::CleanUpSavedMonsterData(Tile& tile) { MData::DeleteSavedMonsterData(tile.tileID); }

void KelmManager::NextEvolutionStage(const std::string& pre, const std::string& next, const std::string& prename,
                                     const std::string& nextname, MonsterName evoName) {
    lastEvolutionStage = EvolutionStageCall{pre, next, prename, nextname, evoName};
    engine::Log::Info("evolution from " + prename + " to " + nextname + " (" + std::string(ToString(evoName)) + ")");
}

void KelmManager::WaitForUpdates() {
    if (auto* panel = waitForUpdatesUI.get()) panel->SetActive(true);
}

void KelmManager::DeleteAllDataAndStartOver() {
    engine::Prefs::Current().DeleteAll();
    world().LoadScene(0);
}

void KelmManager::QuitTheApp() { engine::Application::Current().Quit(); }

// The economy, the line and the starter on show.
void KelmManager::AddToDump(nlohmann::json& state) const {
    state["coin"] = coin;
    state["coinPerSpawn"] = coinPerSpawn;
    state["starterSpawnLevel"] = starterSpawnLevel;
    const Monster* starter = starterMonster.get();
    state["starterMonster"] = starter ? nlohmann::json(ToString(starter->monsterName)) : nlohmann::json(nullptr);
    state["evolutionLine"] = MData::Load(kword::evolutionLine);
}

}  // namespace lapmon
