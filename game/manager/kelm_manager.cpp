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
#include "game/board/shiny_manager.h"
#include "game/board/tile.h"
#include "game/core/m_data.h"
#include "game/manager/game_feedback.h"
#include "game/manager/haptic_controller.h"
#include "game/manager/qn_helper.h"
#include "game/manager/sound_manager.h"
#include "game/services/qn_manager.h"
#include "game/services/setting_manager.h"

namespace lapmon {

engine::Ref<KelmManager> KelmManager::live;

namespace {
constexpr float kCameraMoveSeconds = 0.5f;
constexpr float kBattleFieldOfView = 20;
constexpr float kBoardFieldOfView = 5.5f;
constexpr float kVictorFocusDelay = 1;
constexpr const char* kCameraMoveId = "cameraMove";
}  // namespace

void KelmManager::Start() {
    live = this;
    // The sound manager lives across scene loads: take the one that is there.
    if (auto* kept = world().FindFirstObjectOfType<SoundManager>()) sounds = kept;
    PointMultiplier = 1;
    if (auto* button = spawn.fightButton.get()) button->gameObject().SetActive(true);
    FetchData();
    UpdateCoinVal();
    UpdateCoinPerSpawnVal();
    UpdateStarterLevelVal();
    EmptyQuickBattleCharge();
    CheckBattleStats();
    Invoke(&KelmManager::InitializeTopInfoUI, 0.1f);
    Invoke(&KelmManager::FillCollectionBook, 0.1f);
}

GameFeedback* KelmManager::Answers() const {
    GameFeedback* answers = feedback.get();
    return answers && answers->isActiveAndEnabled() ? answers : nullptr;
}

void KelmManager::Update() { offers.Step(BoardInPlay(), world().time().time); }

void KelmManager::AskOffer(OfferCall call) { offers.Ask(std::move(call), BoardInPlay()); }

// Every stored number is brought into the range the game can play with; a stored price of 0
// means a new line's first price.
void KelmManager::FetchData() {
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    coin = MData::Coin(economy.startCoins);
    coinPerSpawn = MData::Load(kword::lastCPS, 0, kMaxInt);
    if (coinPerSpawn == 0) coinPerSpawn = economy.startPrice;
    MData::Save(kword::lastCPS, coinPerSpawn);
    // The spawn level rises at most once per entry of the table, and the count moves the species
    // on once it passes the table's last entry.
    const auto& table = levelUpPerTotalSpawnCount;
    starterSpawnLevel = MData::Load(kword::starterLevel, 0, static_cast<int>(table.size())) + 1;
    totalSpawnCount = MData::Load(kword::totalSpawnCount, 0, table.empty() ? 0 : table.back());
    int lastIndex = static_cast<int>(fullMonsterList.size()) - 1;
    starterMonster = CatalogueEntry(MData::Load(kword::starterNo, 0, std::max(0, lastIndex)));
    // Read at each purchase; checked here so that a damaged value is mended, with its warning, once.
    MData::Load(kword::coinPerSpawnTier, 0, kMaxInt - 1);
}

Monster* KelmManager::CatalogueEntry(int index) const {
    if (index < 0 || index >= static_cast<int>(fullMonsterList.size())) return nullptr;
    return fullMonsterList[index].get();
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
    std::optional<engine::RaycastHit> ground = PointerGroundHit();
    hit = ground.value_or(engine::RaycastHit{});
    if (!ground) return {1, 1, 1};
    return {hit.point.x, 0.5f, hit.point.z};
}

std::optional<engine::RaycastHit> KelmManager::PointerGroundHit() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    engine::Ray ray = camera->ScreenPointToRay(engine::Input::Current().pointerPosition());
    engine::RaycastHit ground;
    if (!engine::Physics::Current().Raycast(ray, std::numeric_limits<float>::infinity(), groundLayer, ground))
        return std::nullopt;
    return ground;
}

// Back to the board the view cuts: a slide from the battle's ground would show the board's
// interface over an empty field on the way.
void KelmManager::SwitchKameraMode(bool toBattle) {
    engine::Transform* target = (toBattle ? battleCamPoint : areaCamPoint).get();
    if (!target || !kameraObject) return;
    if (toBattle) return MoveCamera(MoveCameraTo(target, kBattleFieldOfView));
    MoveCamera(CutCameraTo(target, kBoardFieldOfView));
}

// Through MoveCamera, so that a move still under way stops first.
engine::Routine KelmManager::CutCameraTo(engine::Ref<engine::Transform> target, float fieldOfView) {
    engine::Transform* rig = kameraObject.get();
    if (rig && target) {
        rig->SetPosition(target->position());
        rig->SetEulerAngles(target->eulerAngles());
    }
    if (engine::Camera* camera = engine::Camera::main()) camera->SetFieldOfView(fieldOfView);
    co_return;
}

void KelmManager::CameraFocusToVictor(engine::Vec3 movePoint, engine::Transform& lookPoint) {
    MoveCamera(FocusOnVictor(movePoint, &lookPoint));
}

// The rig's moves belong to the manager as well, so that the next sequence finds them. A lens
// change runs to its end: a later one, made later, is applied after it and wins.
void KelmManager::MoveCamera(engine::Routine sequence) {
    Restart(cameraMove_, *this, kCameraMoveId, std::move(sequence));
}

// The rig takes the target's rotation on every step of its move; the lens changes alongside.
engine::Routine KelmManager::MoveCameraTo(engine::Ref<engine::Transform> target, float fieldOfView) {
    engine::Ref<engine::Transform> rig = kameraObject;
    if (engine::Camera* camera = engine::Camera::main())
        engine::DOProperty(*camera, &engine::Camera::fieldOfView, &engine::Camera::SetFieldOfView, fieldOfView,
                           kCameraMoveSeconds);
    co_await engine::DOMove(*rig, target->position(), kCameraMoveSeconds)
        .SetOwner(*this)
        .SetId(kCameraMoveId)
        .OnUpdate([rig, target] {
            if (rig && target) rig->SetEulerAngles(target->eulerAngles());
        });
}

// The battle interface goes as the rig sets off, turning on every step to look at the victor.
engine::Routine KelmManager::FocusOnVictor(engine::Vec3 movePoint, engine::Ref<engine::Transform> lookPoint) {
    co_await engine::Wait(kVictorFocusDelay);
    if (auto* ui = screens.battleUI.get()) ui->SetActive(false);
    engine::Ref<engine::Transform> rig = kameraObject;
    if (!rig) co_return;
    co_await engine::DOMove(*rig, movePoint, kCameraMoveSeconds)
        .SetOwner(*this)
        .SetId(kCameraMoveId)
        .OnUpdate([rig, lookPoint] {
            if (rig && lookPoint) rig->LookAt(lookPoint->position());
        });
}

void KelmManager::Restart(engine::RoutineHandle& running, const engine::Object& tweensOf, const char* tweenId,
                          engine::Routine sequence) {
    StopRoutine(running);
    engine::DOKill(tweensOf, tweenId);
    running = StartRoutine(std::move(sequence));
}

// A damaged record comes back within its species' levels and charges.
void KelmManager::SpawnSavedMonster(Tile& tile) {
    std::optional<MonsterSave> saved = MData::TilesSavedMonster(tile.tileID);
    if (!saved) return;
    Monster* entry = CatalogueEntry(FindIndexOfName(saved->monsterName));
    if (!entry) return;
    int level = MData::InRange(MData::LevelKey(tile.tileID), saved->level, 1, std::max(1, entry->evolutionLevel));
    int charges = MData::InRange(MData::ShinyKey(tile.tileID), saved->shinyLeft, 0,
                                 std::max(0, ShinyLeftMaximum(saved->monsterName)));
    tile.PlaceNewMonster(*entry, level, charges);
}

void KelmManager::WaitForUpdates() {
    if (auto* panel = screens.waitForUpdatesUI.get()) panel->SetActive(true);
}

// The sound manager outlives the scene, so it reads the emptied store's switches again here.
void KelmManager::DeleteAllDataAndStartOver() {
    engine::Prefs::Current().DeleteAll();
    if (auto* kept = sounds.get()) kept->ReadSwitch();
    if (auto* vibration = haptics.get()) vibration->ReadSwitch();
    world().LoadScene(0);
}

void KelmManager::QuitTheApp() { engine::Application::Current().Quit(); }

void KelmManager::ShowGDPR() {
    QnManager* services = QnManager::instance.get();
    if (SettingManager* settings = services ? services->settingManager.get() : nullptr) settings->Show();
    if (QnHelper* helper = world().FindFirstObjectOfType<QnHelper>(true)) helper->CheckData();
}

void KelmManager::PlayMergeSound() { PlaySound(&SoundManager::mergeAudioSource); }
void KelmManager::PlayGetBackSound() { PlaySound(&SoundManager::getBackAudioSource); }
void KelmManager::PlayDropSound() { PlaySound(&SoundManager::dropAudioSource); }

void KelmManager::MergeHaptic() {
    if (auto* vibration = haptics.get()) vibration->MergeHaptic();
}

void KelmManager::FailHaptic() {
    if (auto* vibration = haptics.get()) vibration->Fail();
}

int KelmManager::ShinyLeftMaximum(MonsterName mn) const {
    const ShinyManager* shiny = shinyManager.get();
    return shiny ? shiny->ShinyLeftMaximum(mn) : 0;
}

const Monster* KelmManager::SpawnTemplate() const { return starterMonster.get(); }

void KelmManager::SaveShinyEvo(int shinyLeft) { MData::Save(kword::shinyEvo, shinyLeft); }

// The economy, the line and the starter on show.
void KelmManager::AddToDump(nlohmann::json& state) const {
    state["coin"] = coin;
    state["coinPerSpawn"] = coinPerSpawn;
    state["starterSpawnLevel"] = starterSpawnLevel;
    const Monster* starter = starterMonster.get();
    state["starterMonster"] = starter ? nlohmann::json(ToString(starter->monsterName)) : nlohmann::json(nullptr);
    state["evolutionLine"] = MData::Load(kword::evolutionLine);
    AddColoursToDump(state);
    AddProgressionToDump(state);
    state["offers"] = offers.Dump();
}

}  // namespace lapmon
