#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/pending.h"
#include "engine/physics/physics.h"
#include "game/core/game_types.h"

namespace lapmon {

class Monster;
class Tile;
class RunArea;

// A moment of the board that the game answers with motion and sound; `at` is where in the world.
struct BoardMoment {
    // `evolution`: a merge whose monster evolves; the two meet, and the evolution screen comes.
    enum class Kind { merge, evolution, level, lapPayout, doorPayout };
    Kind kind = Kind::merge;
    int amount = 0;  // the level reached, the levels gained or the coins paid
    engine::Vec3 at;
    // A merge's two monsters: the one that stays, and the model of the one merged into it, which
    // goes at the end of this frame.
    engine::Transform* merged = nullptr;
    const engine::GameObject* partner = nullptr;
};

// An offer panel that takes its turn with the others: `show` opens it and says whether it still
// applies (false drops the turn), `shown` tells whether it is still up (the turn ends when it is
// not), and `hide` puts it away when a screen comes over the board, to come back after.
struct OfferCall {
    std::string name;
    std::function<bool()> show;
    std::function<bool()> shown;
    std::function<void()> hide;
};

// What the board asks of the game above it. The game manager implements it; the scene builder
// hands it to the tiles, the tile manager and the monster templates.
class BoardHost : public engine::Component {
public:
    // The pointer's ray onto the ground layer this frame, or none when it misses.
    virtual std::optional<engine::RaycastHit> PointerGroundHit() const = 0;

    virtual void PlayMergeSound() = 0;
    virtual void PlayGetBackSound() = 0;
    virtual void PlayDropSound() = 0;
    virtual void MergeHaptic() = 0;
    virtual void FailHaptic() = 0;

    // The track, the trail a first-time runner gets, and what a payout feeds.
    virtual RunArea* Track() const = 0;
    virtual const engine::GameObject* TrailTemplate() const = 0;
    virtual int PayoutMultiplier() const = 0;
    // Returns the coins the balance actually gained (or lost).
    virtual int AddCoin(int amount) = 0;
    virtual void Answer(const BoardMoment& moment) = 0;
    virtual void InitializeTopInfoUI() = 0;
    // The runner counter and the speed-up button follow the track's count and limit.
    virtual void SpeedUpButtonHandler(int rc, int rcmax) = 0;
    virtual void PointOutThereIsNoRunnerSpaceLeft() = 0;

    // The species the spawn button buys, and the level a bought monster gets before its ceiling.
    virtual const Monster* SpawnTemplate() const = 0;
    virtual int PurchaseLevel() const = 0;
    virtual Monster* FindNextMonster(MonsterName mn) const = 0;
    virtual int ShinyLeftMaximum(MonsterName mn) const = 0;

    // What the offers on the board cost and pay with.
    virtual int Coins() const = 0;
    virtual int SpawnPrice() const = 0;
    virtual int FindIndexOfName(MonsterName mn) const = 0;
    virtual bool IsPlayerSample(const std::string& name) const = 0;
    virtual bool RewardedAdReady() const = 0;
    // True only when the reward was earned; gone at once without an advert service.
    virtual engine::Pending<bool> ShowRewarded() = 0;

    virtual void SpawnSavedMonster(Tile& tile) = 0;
    virtual void SaveShinyEvo(int shinyLeft) = 0;
    virtual void NextEvolutionStage(const std::string& pre, const std::string& next, const std::string& prename,
                                    const std::string& nextname, MonsterName evoName) = 0;
    virtual void WaitForUpdates() = 0;
    virtual void TheyWannaWakeThisUp(Monster& sleepyOne) = 0;

    // The offers: whether the player is on the board now (no battle, evolution, after-match or
    // introduction screen over it), and the move to the second line that the skip's reward grants.
    virtual bool BoardInPlay() const = 0;
    // One offer on show at a time, never over another screen: the call shows now or waits its turn
    // (asked again while waiting, it keeps its place).
    virtual void AskOffer(OfferCall call) = 0;
    virtual void ToNextStarter() = 0;
};

}  // namespace lapmon
