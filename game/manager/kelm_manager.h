#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/core/game_types.h"

namespace engine {
class AudioSource;
class Image;
class Text;
class Slider;
class RectTransform;
}  // namespace engine

namespace lapmon {

class Monster;
class Tile;
class RunArea;
class TileManager;
class BattleManager;
class StarterIntroManager;
class ShinyManager;
class SoundManager;
class HapticController;

// The arguments of the last request for the evolution sequence.
struct EvolutionStageCall {
    std::string pre, next;
    std::string prename, nextname;
    MonsterName evoName = MonsterName::spark;
};

// The central component of a game scene: the economy in memory, the monster catalogue and its
// maps, the camera rig and the references every other component reaches through `live`.
class KelmManager : public engine::ComponentOf<KelmManager> {
public:
    static engine::Ref<KelmManager> live;

    int groundLayer = 0;  // layer mask for the pointer ray
    engine::Ref<RunArea> runArea;
    engine::Ref<TileManager> tileManager;
    engine::Ref<BattleManager> battleManager;
    engine::Ref<StarterIntroManager> starterIntro;
    engine::Ref<ShinyManager> shinyManager;
    engine::Ref<SoundManager> sounds;
    engine::Ref<HapticController> haptics;
    engine::Ref<engine::GameObject> stinkyTrail;
    engine::Ref<engine::GameObject> afterMatchUI;
    int PointMultiplier = 1;
    bool adCalled = false;
    engine::Ref<engine::Transform> kameraObject;
    engine::Ref<engine::Transform> areaCamPoint;
    engine::Ref<engine::Transform> battleCamPoint;
    engine::Ref<Monster> starterMonster;
    int coin = 0;
    int coinPerSpawn = 150;
    int starterSpawnLevel = 0;
    int totalSpawnCount = 0;
    std::vector<int> levelUpPerTotalSpawnCount;
    std::vector<int> nameToIndexMap;
    std::vector<int> nextEvoMap;
    std::vector<engine::Ref<Monster>> fullMonsterList;
    engine::Ref<engine::GameObject> evolutionUI;
    engine::Ref<engine::Transform> slotsParent;
    engine::Ref<engine::Transform> collectionBook;
    engine::Ref<engine::GameObject> levelUI;
    engine::Ref<engine::GameObject> battleUI;
    engine::Ref<engine::GameObject> waitForUpdatesUI;
    engine::Ref<engine::GameObject> speedUpText;
    engine::Ref<engine::GameObject> newMonsterNotification;
    engine::Ref<engine::GameObject> lackOfSpacePanel;
    engine::Ref<engine::GameObject> noThanksToNewTile;
    engine::Ref<engine::GameObject> sleepyUI;
    engine::Ref<engine::Image> preSprite, nextSprite, preWhite, nextWhite;
    engine::Ref<engine::Image> starterImg;
    engine::Ref<engine::Image> stage1img, stage2img, stage3img;
    engine::Ref<engine::Image> stage2bo;
    engine::Ref<engine::Image> fasterBarFill;
    engine::Ref<engine::Image> evoLineFillBar;
    engine::Ref<engine::Image> fightFill;
    engine::Ref<engine::Text> evolutionText;
    engine::Ref<engine::Text> runnerCountText;
    engine::Ref<engine::Text> coinMainText;
    engine::Ref<engine::Text> stage2evoLevelText, stage3evoLevelText;
    engine::Ref<engine::Text> coinPerSpawnText;
    engine::Ref<engine::Text> starterLevelText;
    engine::Ref<engine::Text> coinForSpeedUpText;
    engine::Ref<engine::Text> coinForTileText;
    engine::Ref<engine::Slider> evoBar1Fill, evoBar2Fill;
    engine::Color lockedColor{0.2f, 0.2f, 0.25f, 1};
    engine::Color evolutionLineFillColor{1, 0.8f, 0.2f, 1};
    engine::Ref<engine::RectTransform> fightButton;
    bool gotSleep = false;
    engine::RaycastHit hit;

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    // --- state, catalogue and start-up
    void FetchData();
    int FindIndexOfName(MonsterName mn) const;
    Monster* FindNextMonster(MonsterName mn) const;
    MonsterName GetLastMonster() const { return MonsterName::traking; }
    int FindHighestLevelMonster() const;
    bool IsItCoinFirst() const { return true; }
    engine::Vec3 FingerPosition();
    void SwitchKameraMode(bool toBattle);
    void CameraFocusToVictor(engine::Vec3 movePoint, engine::Transform& lookPoint);
    void SpawnSavedMonster(Tile& tile);
    void CleanUpSavedMonsterData(Tile& tile);
    void WaitForUpdates();
    void DeleteAllDataAndStartOver();
    void QuitTheApp();

    // --- progression
    void CheckBattleStats();
    // The evolution sequence is not built yet: the request is kept in lastEvolutionStage and
    // logged.
    void NextEvolutionStage(const std::string& pre, const std::string& next, const std::string& prename,
                            const std::string& nextname, MonsterName evoName);
    std::optional<EvolutionStageCall> lastEvolutionStage;

    // --- economy
    void AddCoin(int amount);
    void DescraseCoin();
    static std::string MoneyToText(int money);
    void UpdateCoinVal();
    void UpdateCoinPerSpawnVal();
    void UpdateStarterLevelVal();
    void SpawnStarter();
    void StartersSpawnLevelUp();
    // The level a bought monster gets before its species' ceiling.
    int PurchaseLevel() const;

    // --- boosts: the offers' panels; paying for them is not built yet
    void ExtraTileHandler();
    void TheyWannaWakeThisUp(Monster& sleepyOne);

private:
    Monster* CatalogueEntry(int index) const;
    engine::Routine FocusOnVictor(engine::Vec3 movePoint, engine::Ref<engine::Transform> lookPoint);

    // economy.cpp
    void BuyStarter(Tile& tile);
    bool ForSale(const Monster& entry) const;
    void DismissWeakerMonsters();
    void ShowRefusal(const std::string& popupName, const std::string& hideTweenId);
    void ChargeQuickBattle();
    void AdvanceSpawnSpecies();
    void PlaySound(engine::Ref<engine::AudioSource> SoundManager::*source);
    engine::Routine ShowTileDeclineLater();
};

}  // namespace lapmon
