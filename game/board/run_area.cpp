/*
 * Counts the monsters on the track and takes each new one from its tile into its laps.
 * TrainMyMonster raises the count, then a routine glides the monster to the start, gives it a
 * trail and sends it along the points read from pathParent's children. After Start the count
 * changes through SetRunnerCount, which also reports it to the host. It is not derived from the
 * monsters, so a runner's leaving must be matched by DescraseRunner or Nullify.
 */
#include "game/board/run_area.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/tile.h"

namespace lapmon {
namespace {
constexpr float kCoinBlastSeconds = 2;
}  // namespace

void RunArea::Start() {
    currentRunnerCount = 0;
    FillThePath();
}

void RunArea::FillThePath() {
    runPath.clear();
    if (engine::Transform* parent = pathParent.get())
        for (engine::Transform* point : parent->children()) runPath.push_back(point->position());
}

// An index past the end gives the first point, which closes the lap: with four points, Point(4) is
// point 0. It does not wrap further, so Point(5) is point 0 as well.
engine::Vec3 RunArea::Point(int index) const {
    if (runPath.empty()) return transform().position();
    if (index < 0 || index >= static_cast<int>(runPath.size())) return runPath[0];
    return runPath[index];
}

// The ceiling is tuning.maxRunnerCount and not the current limit, so a count above a lowered limit
// survives.
void RunArea::SetRunnerCount(int count) {
    currentRunnerCount = std::clamp(count, 0, tuning.maxRunnerCount);
    if (BoardHost* board = host.get()) board->SpeedUpButtonHandler(currentRunnerCount, runnerCountMax);
}

void RunArea::DescraseRunner() { SetRunnerCount(currentRunnerCount - 1); }
void RunArea::Nullify() { SetRunnerCount(0); }

// A lower limit sends nobody home; it only refuses new runners.
void RunArea::UpdateMaxRunnerCount(int newmaxrc) {
    runnerCountMax = newmaxrc;
    // Sets the same count again to pass the new limit to the host. With five running and the limit
    // cut to three, CanAddNewRunner refuses until the count is down to two.
    SetRunnerCount(currentRunnerCount);
}

// The caller has asked CanAddNewRunner first.
void RunArea::TrainMyMonster(Monster& monster) {
    // Counted before the glide, so that CanAddNewRunner sees the place as taken while the monster
    // is on its way.
    SetRunnerCount(currentRunnerCount + 1);
    StartRoutine(GlideToStart(&monster));
}

// A monster gone or called home during the glide is left alone.
engine::Routine RunArea::GlideToStart(engine::Ref<Monster> monster) {
    engine::Vec3 start = initialPoint ? initialPoint->position() : transform().position();
    engine::TweenEnd glided = co_await monster->GlideTo(start);
    if (glided != engine::TweenEnd::Completed || !monster) co_return;
    GiveTrail(*monster);
    Run(*monster);
}

// The first run leaves a trail of a colour drawn from the palette; it stays for the monster's life.
void RunArea::GiveTrail(Monster& monster) {
    const engine::GameObject* trail = host ? host->TrailTemplate() : nullptr;
    engine::Transform* look = monster.AreaMonster();
    if (monster.hasTrail || !trail || !look) return;
    monster.hasTrail = true;
    engine::Vec3 at = initialPoint ? initialPoint->position() : look->position();
    engine::GameObject* copy = world().Instantiate(*trail, at, monster.transform().rotation(), look);
    engine::Transform* first = copy->transform().childCount() > 0 ? copy->transform().GetChild(0) : nullptr;
    auto* particles = first ? first->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
    if (particles && !trailColors1.empty())
        particles->SetStartColor(trailColors1[engine::Random::Range(0, static_cast<int>(trailColors1.size()))]);
    copy->SetActive(true);
}

void RunArea::Run(Monster& monster) {
    if (runPath.empty()) FillThePath();
    if (monster.monsterState != MonsterState::onArea) return;
    monster.StartToRun(runPath, LapSeconds(monster.levelno));
    if (BoardHost* board = host.get()) board->PlayDropSound();
}

// Higher levels run faster, within limits on both speed and time. If the base were 12 seconds, the
// step 0.1 and the speed limits 1 and 3, level 20 would take 6 seconds, and level 50, held at
// speed 3, would take 4. lapSpeedMin must be above zero, or level 0 would divide by zero.
float RunArea::LapSeconds(int level) const {
    float speed =
        std::clamp(static_cast<float>(level) * tuning.lapSpeedPerLevel, tuning.lapSpeedMin, tuning.lapSpeedMax);
    return std::clamp(tuning.lapBaseSeconds / speed, tuning.lapSecondsMin, tuning.lapSecondsMax);
}

void RunArea::BlastCoin() {
    if (engine::Transform* blast = coinBlastFX.get()) BlastCoinAt(blast->position());
}

void RunArea::BlastCoinAt(engine::Vec3 at) {
    engine::Transform* blast = coinBlastFX.get();
    if (!blast) return;
    engine::GameObject* copy = world().Instantiate(blast->gameObject(), at, blast->rotation(), blast->parent());
    copy->SetActive(true);
    // Each copy has its own timer, so bursts that overlap do not cut each other short.
    StartRoutine(RemoveLater(copy));
}

engine::Routine RunArea::RemoveLater(engine::Ref<engine::GameObject> copy) {
    co_await engine::Wait(kCoinBlastSeconds);
    if (copy) world().Destroy(copy.get());
}

// The runners in board order: tile, how far round the lap, payouts left before sleep.
std::vector<const Monster*> RunArea::RunnersByTile() const {
    std::vector<const Monster*> runners;
    // A monster without a tile is left out, because the sort below and AddToDump read its tile
    // without a test.
    for (const Monster* monster : world().FindObjectsOfType<Monster>())
        if (monster->monsterState == MonsterState::onArea && monster->myTile) runners.push_back(monster);
    std::sort(runners.begin(), runners.end(),
              [](const Monster* a, const Monster* b) { return a->myTile->tileID < b->myTile->tileID; });
    return runners;
}

void RunArea::AddToDump(nlohmann::json& state) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Monster* monster : RunnersByTile())
        list.push_back({{"tile", monster->myTile->tileID},
                        {"lapProgress", monster->LapProgress()},
                        {"exhaustRemaining", monster->exhaustRemaining},
                        {"screen", monster->ScreenBox(false)}});
    state["runners"] = {{"count", currentRunnerCount}, {"max", runnerCountMax}, {"list", std::move(list)}};
}

}  // namespace lapmon
