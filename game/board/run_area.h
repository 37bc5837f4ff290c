#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/core/content.h"

namespace lapmon {

class Monster;
class BoardHost;

// The running track beside the board: it counts the runners against the limit, brings each new
// one to the start with a trail, and sends it round lap after lap, faster with its level.
class RunArea : public engine::ComponentOf<RunArea> {
public:
    engine::Ref<BoardHost> host;
    engine::Ref<engine::Transform> initialPoint;
    engine::Ref<engine::Transform> pathParent;
    engine::Ref<engine::Transform> coinBlastFX;
    std::vector<engine::Color> trailColors1;
    RunTuning tuning;  // from the content, set by the scene builder

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    bool CanAddNewRunner() const { return currentRunnerCount < runnerCountMax; }
    void TrainMyMonster(Monster& monster);
    void Run(Monster& monster);
    void DescraseRunner();
    void Nullify();
    void UpdateMaxRunnerCount(int newmaxrc);
    void BlastCoin();
    // A copy of the lap-end burst at that point, removed again a little later.
    void BlastCoinAt(engine::Vec3 at);
    void FillThePath();
    engine::Vec3 Point(int index) const;
    // Seconds of game time for one lap at this level.
    float LapSeconds(int level) const;
    int RunnerCount() const { return currentRunnerCount; }
    int RunnerLimit() const { return runnerCountMax; }
    // The active monsters out on the track, by their tiles.
    std::vector<const Monster*> RunnersByTile() const;

private:
    engine::Routine GlideToStart(engine::Ref<Monster> monster);
    engine::Routine RemoveLater(engine::Ref<engine::GameObject> copy);
    void GiveTrail(Monster& monster);
    void SetRunnerCount(int count);

    std::vector<engine::Vec3> runPath;
    int currentRunnerCount = 0;
    int runnerCountMax = 2;
};

}  // namespace lapmon
