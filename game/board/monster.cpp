/*
 * Runs one monster through its states on the board: resting on a tile, dragged by the finger, or
 * running on the track. OnPress starts a drag, Update moves it, and StoppedDragging ends it as a
 * run, a merge or a return home. A merge either raises this monster's level on the target tile or
 * replaces it by its next evolution. The track's runner count follows monsterState, so a runner
 * that goes must pass through LeaveTrack. Sizes come from LookScale, which the tile look, the
 * track look and the press box share.
 */
#include "game/board/monster.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/board_host.h"
#include "game/board/monster_look.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"
#include "game/board/tile_merge.h"
#include "game/core/saturating.h"
#include "game/core/texts.h"

namespace lapmon {
namespace {
constexpr float kGlideSeconds = 0.1f;
// Names the move tween so that GlideTo can stop its own glide without touching other tweens on the
// same transform.
constexpr const char* kGlideId = "glide";
constexpr float kDropHeight = 10;
constexpr float kDropSeconds = 0.05f;
constexpr float kPunch = 0.3f;
constexpr float kPunchSeconds = 0.1f;
constexpr float kRescaleSeconds = 0.1f;
// A dragged monster floats this high over the ground.
constexpr float kDragHeight = 0.5f;
}  // namespace

void Monster::Start() {
    levelUpFillAmount = 0;
    if (auto* bar = levelUpFill.get()) bar->SetValue(0);
    HideSleep();
    AdjustScale();
    DropIn();
    hasTrail = false;
}

void Monster::HideSleep() {
    if (auto* canvas = sleepCanvas.get()) canvas->SetAlpha(0);
    if (auto* rest = sleepFill.get()) rest->SetValue(0);
}

// The current local position is taken as the place to rest, so a second call during the fall would
// settle the look too high.
void Monster::DropIn() {
    engine::GameObject* look = monsterForTile.get();
    if (!look) return;
    engine::Transform& t = look->transform();
    engine::Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + engine::Vec3{0, kDropHeight, 0});
    engine::DOLocalMoveY(t, rest.y, kDropSeconds);
}

void Monster::Update() {
    RestStep();
    if (monsterState == MonsterState::onMove)
        if (const BoardHost* board = host.get()) FollowFinger(*board);
    ShowLevel();
}

// While the ray misses the ground, the monster keeps its last goal. The release is checked either
// way, so a drag also ends off the ground.
void Monster::FollowFinger(const BoardHost& board) {
    if (auto ground = board.PointerGroundHit()) GlideTo({ground->point.x, kDragHeight, ground->point.z});
    if (engine::Input::Current().pointerReleasedThisFrame()) StoppedDragging();
}

void Monster::ShowLevel() {
    engine::Text* label = levelText.get();
    // -1 stands for the top level, shown as a text instead of a number. This runs every frame, but
    // the label is written only when it or the shown level changes.
    int shown = levelno == evolutionLevel ? -1 : levelno;
    if (label == levelShownOn_ && shown == levelShown_) return;
    levelShownOn_ = label;
    levelShown_ = shown;
    if (shown < 0)
        Texts::Show(label, "board.max");
    else
        Texts::ShowNumber(label, levelno);
}

void Monster::OnPress() {
    // An exhausted monster is not picked up; the press goes to the host instead.
    if (exhaustRemaining == 0) {
        engine::Log::Info("can't run anymore");
        if (BoardHost* board = host.get()) board->TheyWannaWakeThisUp(*this);
        return;
    }
    if (monsterState == MonsterState::onTile) monsterState = MonsterState::onMove;
}

// What lies under the pointer at release picks the outcome. A missing host, a ray that misses,
// another tag or a Merge object without a TileMerge all send the monster home.
void Monster::StoppedDragging() {
    if (monsterState != MonsterState::onMove) return;
    std::optional<engine::RaycastHit> ground = host ? host->PointerGroundHit() : std::nullopt;
    engine::Collider* hit = ground ? ground->collider : nullptr;
    if (!hit) return GoBackToTile();
    if (hit->gameObject().CompareTag("RunArea")) return DropOnTrack();
    if (hit->gameObject().CompareTag("Merge"))
        if (auto* target = hit->GetComponent<TileMerge>()) return DropOnMergeTarget(*target);
    GoBackToTile();
}

// A drop on its own tile or an empty one goes home without a shake, while another species or level
// is refused with one. Level 4 on level 4 of the same species matches; level 4 on level 5 does
// not.
void Monster::DropOnMergeTarget(TileMerge& target) {
    Tile* targetTile = target.myTile.get();
    Monster* other = target.GetMonsterData();
    bool matches = other && other != this && other->monsterName == monsterName && other->levelno == levelno;
    if (!targetTile || targetTile == myTile.get() || !other) return GoBackToTile();
    if (!matches) return RefuseDrop();
    // Two top monsters that have nowhere to evolve stay as they are, each on its own tile.
    if (levelno == evolutionLevel && CannotEvolve()) {
        RefuseDrop();
        if (finalMonster) ShowEndOfContent();
        return;
    }
    // The other monster's charges and model are read while it still stands on the target, before
    // either tile lets go of its monster. Its charges are added to this one's.
    ShinyCheck(other->shinyLeft);
    const engine::GameObject* partnerLook = other->monsterForTile.get();
    if (Tile* own = myTile.get()) own->DeleteMyMonsterData();
    target.ResetDataBeforeMerge();
    ControlMerge(target, partnerLook);
}

// A full track sends the monster home with a failure buzz and a shake of the runner counter.
void Monster::DropOnTrack() {
    RunArea* track = Track();
    BoardHost* board = host.get();
    if (!track || !track->CanAddNewRunner()) {
        if (board) {
            board->FailHaptic();
            board->PointOutThereIsNoRunnerSpaceLeft();
        }
        return RefuseDrop();
    }
    if (Tile* tile = myTile.get()) tile->MyMonsterToRunArea(shinyLeft > 0 ? myShinySprite : myMonsterSprite, levelno);
    track->TrainMyMonster(*this);
    // From here on GoBackToTile also calls LeaveTrack. A drop refused above is still onMove, so it
    // goes home without touching the runner count.
    monsterState = MonsterState::onArea;
    ChangeLook(false);
}

void Monster::RefuseDrop() {
    if (auto* look = GetComponent<MonsterLook>()) look->ShakeRefusal();
    GoBackToTile();
}

bool Monster::CannotEvolve() const { return finalMonster || !nextEvolution; }

// Below evolutionLevel a merge levels up; at that level the monster evolves. With an
// evolutionLevel of 10, two level 9s ask for a level 10, and two level 10s ask for the next
// species at level 11.
void Monster::ControlMerge(TileMerge& othersMergeTile, const engine::GameObject* partnerLook) {
    Tile* target = othersMergeTile.myTile.get();
    if (!target) return;
    if (BoardHost* board = host.get()) board->MergeHaptic();
    if (levelno != evolutionLevel) {
        LevelUpOn(*target);
        if (BoardHost* board = host.get())
            board->Answer({BoardMoment::Kind::merge, levelno, target->transform().position(), &transform(), partnerLook});
    }
    else if (finalMonster)
        ShowEndOfContent();
    else if (nextEvolution)
        Evolve(*target);
    // Evolve has already called Destroy on this monster, so this line relies on the object lasting
    // until the end of the frame.
    if (BoardHost* board = host.get()) board->InitializeTopInfoUI();
}

void Monster::ShowEndOfContent() {
    if (BoardHost* board = host.get()) board->WaitForUpdates();
}

void Monster::Evolve(Tile& target) {
    Monster& next = *nextEvolution;
    const Texts& texts = Texts::Current();
    // A current stage of 1 is named as a baby and any other as a teen; a next stage of 2 is named
    // as a teen and any other as an adult.
    std::string prename = texts.Format(stageNo == 1 ? "evolution.baby" : "evolution.teen", {monsterNameText});
    std::string nextname = texts.Format(next.stageNo == 2 ? "evolution.teen" : "evolution.adult", {next.monsterNameText});
    if (BoardHost* board = host.get()) {
        board->SaveShinyEvo(shinyLeft);
        board->NextEvolutionStage(myMonsterSprite, next.myMonsterSprite, prename, nextname, next.monsterName);
    }
    // Unlike a level-up, evolving spends no shiny charge: shinyLeft is passed on whole.
    Monster* evolved = target.PlaceNewMonster(next, levelno + 1, shinyLeft);
    // Met as any merge: this monster's look closes on the one it became.
    if (BoardHost* board = host.get(); board && evolved)
        board->Answer({BoardMoment::Kind::evolution, evolved->levelno, target.transform().position(), &evolved->transform(),
                       monsterForTile.get()});
    world().Destroy(&gameObject());
}

// A merge uses up one shiny charge; the look grows to the new level's size.
void Monster::LevelUpOn(Tile& target) {
    levelUpFillAmount = 0;
    if (auto* bar = levelUpFill.get()) bar->SetValue(0);
    // AdjustScale reads levelno and myTile, and the glide home aims at myTile's anchor, so both
    // come after the placement.
    target.PlaceMonster(*this, levelno + 1, shinyLeft - 1);
    AdjustScale();
    GoBackToTile();
}

// Does nothing for a monster already onTile. The old state is tested before it is overwritten,
// since only a runner has a place on the track to give back.
void Monster::GoBackToTile() {
    if (monsterState == MonsterState::onTile) return;
    if (monsterState == MonsterState::onArea) LeaveTrack();
    monsterState = MonsterState::onTile;
    ChangeLook(true);
    TileRepositioned();
}

// Call this only for a monster that is onArea, because each call takes a runner off the track's
// count. Tweens under the tile's id are stopped first, so that they do not go on beneath a glide
// home.
void Monster::LeaveTrack() {
    if (Tile* tile = myTile.get()) engine::DOKill(transform(), tile->tileID);
    engine::Text* label = levelText.get();
    if (engine::Transform* parent = label ? label->transform().parent() : nullptr) parent->gameObject().SetActive(true);
    if (RunArea* track = Track()) track->DescraseRunner();
}

// A board of another size resizes its tiles, and the monsters on them with them.
void Monster::TileRepositioned() {
    Tile* tile = myTile.get();
    if (engine::Transform* anchor = tile ? tile->monsterParent.get() : nullptr) GlideTo(anchor->position());
    if (engine::GameObject* look = monsterForTile.get()) {
        float size = LookScale(true);
        // The tolerance keeps a look that already has the right size from being punched on every
        // return home.
        if (std::fabs(look->transform().localScale().y - size) > 1e-4f) StartRoutine(PunchThenResize(&look->transform(), size));
    }
}

// A drag calls this each frame the ray hits, with a new point; stopping the former glide keeps two
// moves from pulling at the monster at once.
engine::Tween Monster::GlideTo(engine::Vec3 point) {
    engine::DOKill(transform(), kGlideId);
    return engine::DOMove(transform(), point, kGlideSeconds).SetId(kGlideId);
}

// The tile's record is rewritten only while the tile holds this very monster. A change of 0 just
// applies the limits again.
void Monster::ShinyCheck(int change) {
    SetShinyCharges(SaturatingAdd(shinyLeft, change));
    Tile* tile = myTile.get();
    if (tile && tile->GetMonsterData() == this) tile->UpdateRecord();
}

// The host's maximum for the species is the limit: with a maximum of 3, a request for 6 ends as 3.
// Without a host the limit is 0. The charges are set even when a renderer is missing; only the
// materials then stay as they were.
void Monster::SetShinyCharges(int charges) {
    int maximum = host ? std::max(0, host->ShinyLeftMaximum(monsterName)) : 0;
    shinyLeft = std::clamp(charges, 0, maximum);
    engine::Renderer* onTile = monsterRendererTile.get();
    engine::Renderer* running = monsterRendererRun.get();
    if (!onTile || !running) return;
    const engine::Material& look = shinyLeft > 0 ? shinyMat : normalMat;
    onTile->SetMaterial(look);
    running->SetMaterial(look);
}

void Monster::MakeItShiny(int shinyBreedMax) {
    // The raw number is stored first; ShinyCheck(0) then clamps it, picks the materials and
    // updates the record.
    shinyLeft = shinyBreedMax;
    ShinyCheck(0);
}

float Monster::LookScale(bool onTile) const {
    // Growth runs evenly from growthFirst at startingLevel to growthLast at evolutionLevel: from 1
    // to 11, level 6 gives t = 5 / 10, halfway. The floor of 1 avoids a division by zero when both
    // levels are equal.
    float span = static_cast<float>(std::max(1, evolutionLevel - startingLevel));
    float t = std::clamp(static_cast<float>(levelno - startingLevel) / span, 0.0f, 1.0f);
    float grown = growthFirst + (growthLast - growthFirst) * t;
    const Tile* tile = myTile.get();
    if (!onTile) return grown * trackScale;
    // The tile's fit works on the model's full size, so the scale is multiplied by artSize going
    // in and divided by it coming out. Without a tile the plain growth is used.
    return tile ? tile->monsterFit.Shown(artSize * grown) / artSize * tile->transform().lossyScale().x : grown;
}

// Counts the steps reached since startingLevel: with steps 2, 5 and 9, a monster 6 levels above it
// has 2 details.
int Monster::Details() const {
    int above = levelno - startingLevel;
    return static_cast<int>(std::count_if(detailSteps.begin(), detailSteps.end(), [above](int step) { return above >= step; }));
}

float Monster::ModelScale() const { return artSize * LookScale(true); }

// At rest: on its tile's anchor at the level's size, or where it runs on the track.
std::optional<engine::ScreenExtent> Monster::ExtentOnScreen(bool onTile) const {
    const engine::Renderer* body = (onTile ? monsterRendererTile : monsterRendererRun).get();
    const engine::Camera* camera = engine::Camera::main();
    const Tile* tile = myTile.get();
    if (!body || !camera) return std::nullopt;
    // On a tile the anchor and the computed size are used rather than the look's own position and
    // scale, so a glide or punch under way does not change the answer.
    engine::Vec3 at = onTile && tile && tile->monsterParent ? tile->monsterParent->position() : body->transform().position();
    float size = LookScale(onTile);
    engine::Mat4 toWorld = engine::Mat4::TRS(at, body->transform().rotation(), {size, size, size});
    return camera->ScreenExtentOf(toWorld, bounds.min, bounds.max);
}

// Gives x, y, width and height, or null when there is no renderer or camera to measure with.
nlohmann::json Monster::ScreenBox(bool onTile) const {
    std::optional<engine::ScreenExtent> e = ExtentOnScreen(onTile);
    if (!e) return nullptr;
    return {e->min.x, e->min.y, e->max.x - e->min.x, e->max.y - e->min.y};
}

void Monster::AdjustScale() {
    // The press that starts a drag finds the look at any size, by its lowest part without the tail:
    // the rest stands over the tile behind, which a press there means.
    if (auto* press = GetComponent<engine::BoxCollider>()) {
        float k = LookScale(true);
        engine::Vec3 low = bounds.min * k, high = bounds.max * k;
        // Only the lowest 30% of the height is kept: a body from 0 to 2 at scale 0.5 takes presses
        // from 0 to 0.3. The next line cuts the far side to the depth of the near one, so z from
        // -0.4 to 0.9 ends at 0.4.
        high.y = low.y + (high.y - low.y) * 0.3f;
        high.z = std::min(high.z, -low.z);
        press->center = (low + high) * 0.5f;
        press->size = high - low;
    }
    for (engine::Renderer* body : {monsterRendererTile.get(), monsterRendererRun.get()})
        if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(body)) mesh->SetCreatureDetails(Details());
    if (engine::GameObject* object = monsterForTile.get())
        StartRoutine(PunchThenResize(&object->transform(), LookScale(true)));
    if (engine::GameObject* object = monsterForArea.get())
        StartRoutine(PunchThenResize(&object->transform(), LookScale(false)));
}

// A look that goes mid-punch, or its monster, ends the sequence quietly.
engine::Routine Monster::PunchThenResize(engine::Ref<engine::Transform> look, float size) {
    // The look is not checked before this first use, so callers must pass one that exists. The
    // resize waits for the punch to complete, which keeps the two from driving the scale together.
    engine::TweenEnd punched = co_await engine::DOPunchScale(*look, {kPunch, kPunch, kPunch}, kPunchSeconds, 10, 1);
    if (punched != engine::TweenEnd::Completed || !look) co_return;
    co_await engine::DOScale(*look, size, kRescaleSeconds);
}

// The argument is added to the current level, not put in its place: level 3 with 2 becomes 5, held
// between 1 and evolutionLevel.
void Monster::SetLevel(int l) { levelno = std::clamp(levelno + l, 1, std::max(1, evolutionLevel)); }

// Brings a monster in line with what the spawn button buys. A species ordered before the starter
// is replaced by its next one; any other takes the purchase level, unless it is already at its top
// level.
void Monster::DismissThisMonster() {
    const Monster* starter = host ? host->SpawnTemplate() : nullptr;
    if (!starter) return;
    int purchaseLevel = host->PurchaseLevel();
    if (monsterName < starter->monsterName) return ReplaceByNextSpecies(purchaseLevel);
    if (levelno == evolutionLevel) return;
    levelno = std::clamp(purchaseLevel, 1, std::max(1, evolutionLevel));
    if (Tile* tile = myTile.get()) tile->MyMonsterLevelUp(levelno);
    levelUpFillAmount = 0;
    if (auto* bar = levelUpFill.get()) bar->SetValue(0);
}

// Only a monster that was running leaves the track, so the runner count stays true.
void Monster::ReplaceByNextSpecies(int level) {
    // The next species and the tile are both looked up before anything changes, so when either is
    // missing the monster stays as it was.
    Monster* next = FetchNextMonster();
    Tile* tile = myTile.get();
    if (!next || !tile) return;
    if (monsterState == MonsterState::onArea) LeaveTrack();
    tile->DeleteMyMonsterData();
    tile->PlaceNewMonster(*next, level, 0);
    world().Destroy(&gameObject());
}

Monster* Monster::FetchNextMonster() const { return host ? host->FindNextMonster(monsterName) : nullptr; }

// The two looks are switched together, so that the tile look and the track look are not both
// active.
void Monster::ChangeLook(bool isTileLook) {
    if (auto* look = monsterForTile.get()) look->SetActive(isTileLook);
    if (auto* look = monsterForArea.get()) look->SetActive(!isTileLook);
}

engine::Transform* Monster::AreaMonster() const {
    engine::GameObject* look = monsterForArea.get();
    return look ? &look->transform() : nullptr;
}

}  // namespace lapmon
