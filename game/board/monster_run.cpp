/*
 * Runs a monster's laps, pays for them and puts it to rest after a set number of payouts.
 * StartToRun keeps the lap's tween in `lap` and starts FinishLap, which waits for it; a completed
 * lap goes through LevelUP for experience and coins, then back to the track's Run. LevelUP also
 * counts exhaustRemaining down, and at 0 FallAsleep sets the sleep canvas's alpha to 1, the very
 * value Asleep reads. RestStep then fills the sleep bar until Rested restores the count.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"

namespace lapmon {
namespace {
constexpr int kPathResolution = 10;
constexpr float kTurnSeconds = 0.2f;
constexpr float kLevelBarSeconds = 0.1f;
constexpr float kFallAsleepFade = 0.5f;
constexpr float kWakeFadeSeconds = 0.5f;
}  // namespace

RunArea* Monster::Track() const { return host ? host->Track() : nullptr; }

// Without a tile or with an empty path nothing starts, and `lap` keeps its former value. The
// waypoint callback tests its Ref before each use instead of relying on a bare `this`.
void Monster::StartToRun(const std::vector<engine::Vec3>& path, float runTime) {
    const Tile* tile = myTile.get();
    if (!tile || path.empty()) return;
    engine::Ref<Monster> self(this);
    lap =
        engine::DOPath(transform(), path, runTime, kPathResolution).SetId(tile->tileID).OnWaypointChange([self](int t) {
            if (self) self->RunnerLookAt(t);
        });
    StartRoutine(FinishLap(lap));
}

// Called home mid-lap, the lap is lost: its tween was stopped, not completed.
engine::Routine Monster::FinishLap(engine::Tween running) {
    engine::TweenEnd end = co_await running;
    if (end != engine::TweenEnd::Completed) co_return;
    LevelUP(true);
    if (RunArea* track = Track()) track->Run(*this);
}

void Monster::RunnerLookAt(int t) {
    engine::Transform* look = AreaMonster();
    RunArea* track = Track();
    if (!look || !track) return;
    // Faces the point after the waypoint just reached, so the turn leads into the next stretch.
    engine::Vec3 target = track->Point(t + 1);
    target.y = look->position().y;  // turn about the vertical axis only
    engine::DOLookAt(*look, target, kTurnSeconds);
}

float Monster::LapProgress() const {
    float duration = lap.Duration();
    return lap.IsActive() && duration > 0 ? lap.Elapsed() / duration : 0;
}

// Experience comes before the payout, so a level gained here already counts in Payout. A call with
// byMonster false costs a payout and gives experience just the same, but blasts no coin on the
// track.
void Monster::LevelUP(bool byMonster) {
    exhaustRemaining = std::clamp(exhaustRemaining - 1, 0, payoutsBeforeSleep);
    BoardHost* board = host.get();
    if (levelno < evolutionLevel) GainExperience(board ? board->PayoutMultiplier() : 1);
    if (board) {
        int paid = board->AddCoin(Payout());
        board->InitializeTopInfoUI();
        board->Answer({byMonster ? BoardMoment::Kind::lapPayout : BoardMoment::Kind::doorPayout, paid,
                       transform().position()});
    }
    if (byMonster)
        if (RunArea* track = Track()) track->BlastCoin();
    if (exhaustRemaining == 0) FallAsleep();
}

void Monster::GainExperience(int multiplier) {
    // The gain shrinks with the level: at expMultiplier 0.3 and multiplier 1, level 1 fills on the
    // fourth payout (1.2), level 2 on the seventh (1.05). What exceeds 1 is dropped, so one call
    // gives one level at most.
    levelUpFillAmount += expMultiplier / static_cast<float>(levelno) * static_cast<float>(multiplier);
    if (levelUpFillAmount >= 1) {
        levelUpFillAmount = 0;
        levelno = std::clamp(levelno + 1, 1, std::max(1, evolutionLevel));
        if (Tile* tile = myTile.get()) tile->MyMonsterLevelUp(levelno);
        AdjustScale();
        if (BoardHost* board = host.get()) board->Answer({BoardMoment::Kind::level, 1, transform().position()});
    }
    if (auto* bar = levelUpFill.get())
        engine::DOProperty(*bar, &engine::Slider::value, &engine::Slider::SetValue, levelUpFillAmount,
                           kLevelBarSeconds);
}

// Levels past the cap pay like the cap; the sum is taken in single precision, as the tables are.
int Monster::Payout() const {
    // With earningPerRound 10, earningPerLevel 2 and cap 7, level 9 pays 10 + 2^7 = 138.
    int e = std::clamp(levelno, 1, std::max(1, payoutLevelCap));
    float payout =
        static_cast<float>(earningPerRound) + std::pow(static_cast<float>(earningPerLevel), static_cast<float>(e));
    // Limited while still a float, since converting one beyond int's range is undefined.
    return static_cast<int>(std::min(payout, static_cast<float>(std::numeric_limits<int>::max() / 2)));
}

void Monster::FallAsleep() {
    if (auto* rest = sleepFill.get()) rest->SetValue(0);
    // Set before CallMonsterBack, so that Asleep already holds during that call.
    if (auto* canvas = sleepCanvas.get()) canvas->SetAlpha(1);
    if (auto* vfx = sleepVfx.get()) vfx->SetActive(true);
    if (Tile* tile = myTile.get()) tile->CallMonsterBack();
    if (auto* animator = TileAnimator()) animator->CrossFade("Sleep", kFallAsleepFade);
}

bool Monster::Asleep() const {
    const engine::CanvasGroup* canvas = sleepCanvas.get();
    return canvas && canvas->alpha() == 1;
}

// A monster sleeps levelno / restPerSecond seconds of game time.
void Monster::RestStep() {
    engine::Slider* rest = sleepFill.get();
    if (!Asleep() || !rest) return;
    float gain = world().time().deltaTime * restPerSecond / static_cast<float>(levelno);
    // The clamp lands the bar on exactly 1, which the equality test below needs. At level 3 and
    // 0.1 per second that takes 30 seconds.
    rest->SetValue(std::clamp(rest->value() + gain, 0.0f, 1.0f));
    if (rest->value() == 1) Rested();
}

void Monster::Rested() {
    exhaustRemaining = payoutsBeforeSleep;
    if (auto* canvas = sleepCanvas.get()) canvas->SetAlpha(0);
    if (auto* vfx = sleepVfx.get()) vfx->SetActive(false);
    if (auto* animator = TileAnimator()) animator->CrossFadeInFixedTime("Idle", kWakeFadeSeconds);
}

engine::Animator* Monster::TileAnimator() const {
    engine::GameObject* look = monsterForTile.get();
    return look ? look->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace lapmon
