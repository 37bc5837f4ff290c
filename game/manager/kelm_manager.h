#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/board/board_host.h"
#include "game/core/content.h"
#include "game/core/game_types.h"
#include "game/manager/manager_views.h"
#include "game/manager/offer_queue.h"

namespace engine {
class AudioSource;
class Button;
class Image;
}  // namespace engine

namespace lapmon {

class Monster;
class Tile;
class RunArea;
class TileManager;
class BattleStarter;
class IntroStarter;
class ShinyManager;
class SoundManager;
class HapticController;
class AdsManager;
class GameFeedback;

// What the evolution screen shows: the two pictures, the two names and the species reached.
struct EvolutionStageCall {
    std::string pre, next;
    std::string prename, nextname;
    MonsterName evoName = MonsterName::spark;
};

// The central component of a game scene: the economy in memory, the monster catalogue and its
// maps, the camera rig and the references to the other managers; the board reaches it only as
// its BoardHost.
class KelmManager : public engine::ComponentOf<KelmManager, BoardHost> {
public:
    static engine::Ref<KelmManager> live;
    // The catalogue index of the second line's first monster, where the skip offer leads.
    static constexpr int kSecondLineIndex = 3;

    int groundLayer = 0;  // layer mask for the pointer ray
    engine::Ref<RunArea> runArea;
    engine::Ref<TileManager> tileManager;
    engine::Ref<BattleStarter> battleManager;
    engine::Ref<IntroStarter> starterIntro;
    engine::Ref<ShinyManager> shinyManager;
    engine::Ref<SoundManager> sounds;
    engine::Ref<HapticController> haptics;
    engine::Ref<GameFeedback> feedback;
    // The feedback while it answers: none when it is missing or switched off.
    GameFeedback* Answers() const;
    engine::Ref<engine::GameObject> stinkyTrail;
    int PointMultiplier = 1;
    bool adCalled = false;
    engine::Ref<engine::Transform> kameraObject;
    engine::Ref<engine::Transform> areaCamPoint;
    engine::Ref<engine::Transform> battleCamPoint;
    engine::Ref<Monster> starterMonster;
    int coin = 0;
    int coinPerSpawn = 0;  // the start price from the content, set by the scene builder
    int starterSpawnLevel = 0;
    int totalSpawnCount = 0;
    std::vector<int> levelUpPerTotalSpawnCount;
    std::vector<int> nameToIndexMap;
    std::vector<int> nextEvoMap;
    std::vector<engine::Ref<Monster>> fullMonsterList;
    bool gotSleep = false;
    engine::RaycastHit hit;

    // The interface, by feature.
    SpawnView spawn;
    BoostsView boosts;
    EvolutionView evolution;
    ScreensView screens;
    TopBarView topBar;
    CollectionBookView collection;

    // The numbers the economy and the boosts play by, from the content.
    EconomyTuning economy;
    BoostTuning boostTuning;

    void Start() override;
    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    // --- state, catalogue and start-up
    void FetchData();
    int FindIndexOfName(MonsterName mn) const override;
    Monster* FindNextMonster(MonsterName mn) const override;
    MonsterName GetLastMonster() const { return MonsterName::traking; }
    int FindHighestLevelMonster() const;
    bool IsItCoinFirst() const { return true; }
    engine::Vec3 FingerPosition();
    std::optional<engine::RaycastHit> PointerGroundHit() const override;
    void SwitchKameraMode(bool toBattle);
    void CameraFocusToVictor(engine::Vec3 movePoint, engine::Transform& lookPoint);
    void SpawnSavedMonster(Tile& tile) override;
    void WaitForUpdates() override;
    void DeleteAllDataAndStartOver();
    void QuitTheApp();
    // The settings button: the services' settings panel, with the game's switches on it current.
    void ShowGDPR();

    // --- progression (progression.cpp)
    // The tutorial's start-up check, run once the start-of-game battle is won; the tutorial sets
    // it when it is built into the scene. Empty: the game goes on without a tutorial.
    std::function<void()> checkTutorial;
    void CheckTutorial();
    void CheckBattleStats();
    void BattleAdjust();
    void TimeForAQuickBattle();
    void NextEvolutionStage(const std::string& pre, const std::string& next, const std::string& prename,
                            const std::string& nextname, MonsterName evoName) override;
    void ReturnToMergeGame(bool wasFinalEvo, bool wasAQuickie);
    // Moves the player on to the second line; the skip offer's reward.
    void ToNextStarter() override;
    void DeleteDataForNewLine();
    bool BoardInPlay() const override;
    void AskOffer(OfferCall call) override;
    OfferQueue offers;
    // The board and the economy start over with the line whose first monster is catalogue entry
    // `index`, which is introduced unless told otherwise: after a completed line, the skip, and the
    // testers' line tool.
    void StartNextLine(int index, bool introduce = true);
    // The lines the catalogue has for sale.
    int LineCount() const;

    // --- economy
    int AddCoin(int amount) override;
    void Answer(const BoardMoment& moment) override;
    void DescraseCoin();
    static std::string MoneyToText(int money);
    void UpdateCoinVal();
    void UpdateCoinPerSpawnVal();
    void UpdateStarterLevelVal();
    void SpawnStarter();
    void StartersSpawnLevelUp();
    int PurchaseLevel() const override;

    // --- boosts (boosts.cpp)
    void SpeedUp();
    // Stops a running speed-up at once: normal speed, label back, countdown hidden.
    void EndSpeedUp();
    bool SpeedUpRunning() const;
    void SpeedUpButtonHandler(int rc, int rcmax) override;
    void HandleSpeedUpIcons();
    void PointOutThereIsNoRunnerSpaceLeft() override;
    void ExtraTileHandler();
    void TileUp(bool byMoney);
    void TheyWannaWakeThisUp(Monster& sleepyOne) override;
    void HelpMeToRest();

    // --- collection book and top bar (collection_book.cpp)
    void InitializeTopInfoUI() override;
    void FillCollectionBook();
    void OpenCollectionBook();
    void CloseCollectionBook();
    float CollectionBookAlpha() const;
    void SetCollectionBookAlpha(float alpha);

    // --- the rest of what the board asks for
    void PlayMergeSound() override;
    void PlayGetBackSound() override;
    void PlayDropSound() override;
    void MergeHaptic() override;
    void FailHaptic() override;
    RunArea* Track() const override;
    const engine::GameObject* TrailTemplate() const override { return stinkyTrail.get(); }
    int PayoutMultiplier() const override { return PointMultiplier; }
    const Monster* SpawnTemplate() const override;
    int ShinyLeftMaximum(MonsterName mn) const override;
    void SaveShinyEvo(int shinyLeft) override;
    int Coins() const override { return coin; }
    int SpawnPrice() const override { return coinPerSpawn; }
    bool IsPlayerSample(const std::string& name) const override;
    bool RewardedAdReady() const override;
    engine::Pending<bool> ShowRewarded() override;
    // The evolution screen is switched on, and its text; the completed line's panel shows.
    bool EvolutionShown() const;
    std::string EvolutionText() const;
    bool LineCompleteShown() const;

private:
    // A refusal popup under the spawn button, and its sequence that a repeated press replaces.
    struct RefusalPopup {
        const char* name;
        const char* hideTweenId;
        engine::RoutineHandle sequence;
    };

    Monster* CatalogueEntry(int index) const;
    // Stops the running sequence and the tweens it made on `tweensOf` with `tweenId`, then starts
    // `sequence` in its place.
    void Restart(engine::RoutineHandle& running, const engine::Object& tweensOf, const char* tweenId,
                 engine::Routine sequence);
    // One camera sequence at a time: a new one takes over from where the rig is.
    void MoveCamera(engine::Routine sequence);
    engine::Routine CutCameraTo(engine::Ref<engine::Transform> target, float fieldOfView);
    engine::Routine MoveCameraTo(engine::Ref<engine::Transform> target, float fieldOfView);
    engine::Routine FocusOnVictor(engine::Vec3 movePoint, engine::Ref<engine::Transform> lookPoint);

    // economy.cpp
    void BuyStarter(Tile& tile);
    bool ForSale(const Monster& entry) const;
    void DismissWeakerMonsters();
    void ShowRefusal(RefusalPopup& refusal);
    engine::Routine PopRefusal(engine::Ref<engine::Transform> popup, const char* hideTweenId);
    void ChargeQuickBattle();
    engine::Routine SlideQuickBattleButton(engine::Ref<engine::Transform> button, bool full);
    // The fill follows the purchase count; the button answers exactly when the fill is full.
    bool ShowQuickBattleCharge();
    // An empty button that does not answer: at start (only purchases charge it) and once a quick
    // battle has used the charge up.
    void EmptyQuickBattleCharge();
    void AdvanceSpawnSpecies();
    int NextSpawnStage() const;
    void PlaySound(engine::Ref<engine::AudioSource> SoundManager::*source);

    // progression.cpp
    int LineMonsterIndex() const;
    void StartBattle(MonsterName species, bool quick);
    void CompleteLine(int idx);
    engine::Routine LineCompleteSequence(int idx, std::string adultPicture);
    void Introduce(int index);
    engine::RoutineHandle lineComplete_;
    int lineShown_ = 0;  // the line the completion screen last told
    void HighlightNewEntry();
    // A stage the spawn button reached by purchase counts as reached; an adult reached so fights
    // the battle that ends its line at once.
    void ReachStageByPurchase(int index);
    // The evolution screen's text: a text key and the monster names it takes.
    void SetEvolutionText(const std::string& key, std::vector<std::string> names = {});
    engine::Routine EvolutionSequence(EvolutionStageCall call);
    engine::Routine WaitUntilClickToCloseEvoUI(MonsterName monster);
    void AddProgressionToDump(nlohmann::json& state) const;
    engine::RoutineHandle evolutionRun_;
    bool evolutionComing_ = false;  // the merge's meet plays before its evolution screen shows
    bool lineBattlePending_ = false;

    // boosts.cpp
    AdsManager* Ads() const;
    engine::Button* SpeedUpButton() const;
    int SpeedUpPrice() const;
    int ExtraTilePrice() const;
    void SetGameSpeed(float scale);
    void ShowSpeedUpRunning(bool running);
    engine::Routine SpeedUpSequence();
    void ShowExtraTileOffer();
    engine::Routine NewTileSequence(bool byAd);
    engine::Routine ShowTileDeclineLater();
    engine::Routine WakeUpSession(engine::Ref<Monster> sleepy);
    engine::Routine WaitForAd(AdType adType);
    void Reward(AdType adType);
    bool Withdrawn(AdType adType) const;
    engine::RoutineHandle speedUpRun_;
    engine::RoutineHandle wakeUpSession_;

    // collection_book.cpp
    int LineIndex() const;
    void ShowStages(int first);
    engine::Image* BookPanel() const;
    engine::Transform* BookPage() const;
    bool BookShown() const;
    void TurnBook(engine::Routine turn);
    engine::Tween FadeBook(float alpha);
    engine::Routine OpenBook(engine::Ref<engine::Transform> page);
    engine::Routine CloseBook(engine::Ref<engine::Transform> page);
    void AddColoursToDump(nlohmann::json& state) const;
    engine::RoutineHandle bookTurn;

    RefusalPopup noMoney_{"nomoney", "noMoneyDisseppear", {}};
    RefusalPopup noSpace_{"nospace", "noSpaceDisseppear", {}};
    engine::RoutineHandle quickBattleSlide_;
    engine::RoutineHandle cameraMove_;
};

}  // namespace lapmon
