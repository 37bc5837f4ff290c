#include "game/board/tutorial_manager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/board/cutout_mask.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/core/m_data.h"

namespace lapmon {
namespace {

constexpr const char* kFinishName = "FinishObj";
// The run steps follow these; the spawn presses of the steps before them are taken as made.
constexpr int kPurchasesTaught = 2;
// The recall card's opening reaches this far beyond the card, in canvas pixels.
constexpr float kCardMargin = 28;

Monster* MonsterOn(const engine::Ref<Tile>& tile) {
    const Tile* t = tile.get();
    return t && t->isFilled ? t->GetMonsterData() : nullptr;
}

bool OnTrack(const Monster* monster) { return monster && monster->monsterState == MonsterState::onArea; }

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, int n) {
    for (int i = 0; i < static_cast<int>(objects.size()); ++i) SetShown(objects[i], i == n);
}

}  // namespace

void TutorialManager::Start() {
    if (spawnBtnCover) coverSize_ = spawnBtnCover->sizeDelta();
    if (MData::Load(kword::hasFought) == 1) CheckTutorial();
}

void TutorialManager::CheckTutorial() {
    if (MData::Load(kword::tutorial) != 0 || tuton) return;
    tuton = true;
    Resume from = ResumePoint();
    spawnCount = from == Resume::purchases ? 0 : kPurchasesTaught;
    engine::Button* button = spawnBtn ? spawnBtn->GetComponent<engine::Button>() : nullptr;
    if (button && !listening_) {
        listening_ = true;
        engine::Ref<TutorialManager> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OnSpawnPressed();
        });
    }
    myRoutine = StartRoutine(Tutorial(from));
    hand2Loop_ = StartRoutine(AnimateHand2());
    hand1Loop_ = StartRoutine(AnimateHand1());
}

TutorialManager::Resume TutorialManager::ResumePoint() const {
    bool first = MonsterOn(tile1), second = MonsterOn(tile2);
    if (first && second) return Resume::merge;
    return first || second ? Resume::run : Resume::purchases;
}

void TutorialManager::OnSpawnPressed() {
    ++spawnCount;
    if (spawnCount > kPurchasesTaught && tuton) EndEarly();
}

// Every runner's recall card comes back, the followed one's included.
void TutorialManager::EndEarly() {
    StopRoutine(myRoutine);
    for (Tile* tile : world().FindObjectsOfType<Tile>()) tile->CallBackSetting(true);
    Finish();
}

void TutorialManager::Finish() {
    tuton = false;
    step_ = 0;
    runner_ = nullptr;
    SetShown(finishLine, false);
    MData::Save(kword::tutorial, 1);
    SetShown(tutorialUI, false);
    StopRoutine(hand1Loop_);
    StopRoutine(hand2Loop_);
}

// Each wait below tests its condition once a frame; a runner that goes (merged away, dismissed)
// or leaves the track sends the sequence back to picking its monster.
engine::Routine TutorialManager::Tutorial(Resume from) {
    step_ = 1;
    co_await engine::Wait(tuning.startDelaySeconds);
    SetShown(tutorialUI, true);
    if (blackOut) blackOut->gameObject().SetActive(true);
    if (from == Resume::purchases) {
        if (spawnBtn && spawnBtnCover) PlaceAt(*spawnBtnCover, spawnBtn->WorldRect().center());
        OpenStep(3, spawnBtnCover, 0, 0);
        co_await engine::Until([this] { return spawnCount != 0; });
        OpenStep(4, step2, 1, -1);
        co_await engine::Wait(tuning.firstBuyShownSeconds);
        OpenStep(6, spawnBtnCover, 2, 0);
        co_await engine::Until([this] { return spawnCount != 1; });
    }
    bool merged = from == Resume::run;
    for (;;) {
        if (!merged) {
            OpenStep(8, step2, 3, 1);
            // A merge has emptied one of the two tiles; the other holds its result.
            co_await engine::Until([this] { return !MonsterOn(tile1) != !MonsterOn(tile2); });
        }
        merged = false;
        runner_ = PickRunner();
        if (!runner_) continue;
        OpenStep(10, step3, 4, 2);
        co_await engine::Until([this] { return !runner_ || OnTrack(runner_.get()); });
        if (!runner_) continue;

        if (Tile* tile = runner_->myTile.get()) tile->CallBackSetting(false);
        if (spawnBtnCover) spawnBtnCover->SetSizeDelta(coverSize_);
        OpenStep(12, spawnBtnCover, -1, -1);
        engine::GameObject* finishObject = world().Find(kFinishName);
        engine::Vec3 finish = FlattenPos(finishObject ? finishObject->transform().position() : engine::Vec3{});
        double since = world().time().time;
        SetShown(finishLine, true);
        while (runner_ && FollowingRunner(*runner_, finish, since)) {
            if (spawnBtnCover) PlaceAt(*spawnBtnCover, CanvasPointOf(runner_->transform().position()));
            co_await engine::NextFrame();
        }
        // A battle calls every runner home, so this also hides the line before any battle.
        SetShown(finishLine, false);
        if (!OnTrack(runner_.get())) continue;

        Tile* tile = runner_->myTile.get();
        if (tile) tile->CallBackSetting(true);
        if (blackOut) blackOut->SetAnchoredPosition({0, 0});
        if (tile) FitOverCard(*tile);
        OpenStep(14, spawnBtnCover, 5, 3);
        co_await engine::Until([this] { return !OnTrack(runner_.get()); });
        if (runner_) break;
    }

    if (auto* layer = tutorialUI ? tutorialUI->GetComponent<engine::RectTransform>() : nullptr) OverlayUnder(layer);
    if (blackOut) blackOut->SetAnchoredPosition({0, 0});
    OpenStep(16, {}, 6, -1);
    // The press that recalled the runner may still be down: only a new one finishes.
    co_await engine::Until([] { return !engine::Input::Current().pointerHeld(); });
    co_await engine::Until([] { return engine::Input::Current().pointerPressedThisFrame(); });
    Finish();
}

// The spawn button always answers, for the press that ends the tutorial; the drag to the track
// starts on the board.
void TutorialManager::OpenStep(int step, const engine::Ref<engine::RectTransform>& opening, int text, int hand) {
    step_ = step;
    if (auto* cutout = blackOut ? blackOut->gameObject().GetComponent<CutoutMask>() : nullptr) {
        cutout->passThrough = {spawnBtn};
        if (opening.get() == step3.get()) cutout->passThrough.push_back(step2);
    }
    if (engine::RectTransform* place = opening.get()) OverlayUnder(place);
    StepTextOpen(text);
    HandOpen(hand);
}

Monster* TutorialManager::PickRunner() const {
    if (Monster* first = MonsterOn(tile1)) return first;
    return MonsterOn(tile2);
}

bool TutorialManager::FollowingRunner(const Monster& runner, engine::Vec3 finish, double since) const {
    if (!OnTrack(&runner)) return false;
    bool early = world().time().time - since < tuning.followSeconds;
    float distance = engine::Vec3::Distance(FlattenPos(runner.transform().position()), finish);
    return early || distance > tuning.finishDistance;
}

// The overlay keeps its place on the canvas and draws around its new parent's opening; drawn
// first among the parent's children, it stays beneath the hands that point into the opening.
void TutorialManager::OverlayUnder(engine::RectTransform* opening) {
    engine::RectTransform* overlay = blackOut.get();
    if (!overlay || !opening) return;
    engine::Vec2 centre = overlay->WorldRect().center();
    overlay->transform().SetParent(&opening->transform(), false);
    overlay->transform().SetSiblingIndex(0);
    PlaceAt(*overlay, centre);
}

void TutorialManager::PlaceAt(engine::RectTransform& widget, engine::Vec2 canvasPoint) const {
    engine::Vec2 offset = canvasPoint - widget.WorldRect().center();
    widget.SetAnchoredPosition(widget.anchoredPosition() + offset);
}

// The recall card floats over its tile; the opening takes the card's box as the camera sees it,
// with a margin, so that none of the thing to press is cut off.
void TutorialManager::FitOverCard(const Tile& tile) {
    engine::RectTransform* cover = spawnBtnCover.get();
    engine::Image* picture = tile.monsterImg.get();
    engine::Transform* card = picture ? picture->transform().parent() : nullptr;
    auto* face = card ? card->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!cover || !face) return;
    engine::Vec2 half = face->sizeDelta() * 0.5f, low{}, high{};
    bool first = true;
    for (float x : {-half.x, half.x})
        for (float y : {-half.y, half.y}) {
            engine::Vec2 p = CanvasPointOf(card->TransformPoint({x, y, 0}));
            low = first ? p : engine::Vec2{std::min(low.x, p.x), std::min(low.y, p.y)};
            high = first ? p : engine::Vec2{std::max(high.x, p.x), std::max(high.y, p.y)};
            first = false;
        }
    engine::Vec2 margin{kCardMargin, kCardMargin};
    cover->SetSizeDelta(high - low + margin * 2);
    PlaceAt(*cover, (low + high) * 0.5f);
}

engine::Vec2 TutorialManager::CanvasPointOf(engine::Vec3 world) const {
    engine::Camera* camera = engine::Camera::main();
    engine::RectTransform* overlay = blackOut.get();
    engine::Canvas* canvas = overlay ? overlay->GetComponentInParent<engine::Canvas>() : nullptr;
    if (!camera || !canvas) return {};
    engine::Vec3 screen = camera->WorldToScreenPoint(world);
    return canvas->ScreenToCanvasPoint({screen.x, screen.y}, engine::Input::Current().screenSize());
}

void TutorialManager::StepTextOpen(int n) {
    text_ = n;
    ShowOnly(stepTexts, n);
}

void TutorialManager::HandOpen(int n) {
    hand_ = n;
    ShowOnly(hands, n);
}

engine::Vec3 TutorialManager::FlattenPos(engine::Vec3 actual) { return {actual.x, 0, actual.z}; }

// The hand loops: from one point to the other, again and again; only the hand shown is seen.
engine::Routine TutorialManager::AnimateHand1() {
    return LoopHand(
        1, [this] { return tile1 ? &tile1->transform() : nullptr; },
        [this] { return tile2 ? &tile2->transform() : nullptr; }, tuning.mergeHandSeconds);
}

engine::Routine TutorialManager::AnimateHand2() {
    auto from = [this] {
        // The runner-to-be may move to another tile by a merge; the drag starts where it is.
        if (Monster* runner = runner_.get(); runner && runner->myTile) targetTile = &runner->myTile->transform();
        return targetTile.get();
    };
    return LoopHand(
        2, from, [this] { return roadPoint.get(); }, tuning.trackHandSeconds);
}

// The ends are looked up again for every pass: the tile to drag from changes as the steps go.
engine::Routine TutorialManager::LoopHand(int n, std::function<engine::Transform*()> from,
                                          std::function<engine::Transform*()> to, float seconds) {
    engine::GameObject* hand = n < static_cast<int>(hands.size()) ? hands[n].get() : nullptr;
    engine::Ref<engine::RectTransform> rect = hand ? hand->GetComponent<engine::RectTransform>() : nullptr;
    for (;;) {
        engine::Transform* start = from();
        engine::Transform* end = to();
        if (!rect) co_return;
        if (!start || !end) {
            co_await engine::NextFrame();
            continue;
        }
        engine::Vec2 a = CanvasPointOf(start->position()), b = CanvasPointOf(end->position());
        PlaceAt(*rect, a);
        engine::Vec3 local = rect->transform().localPosition();
        co_await engine::DOLocalMove(rect->transform(), local + engine::Vec3{b.x - a.x, b.y - a.y, 0}, seconds);
    }
}

// The step the sequence waits at (0 when it is not running), the opening the overlay leaves, the
// text and hand shown, the runner it follows and whether the finish line shows.
std::optional<int> TutorialManager::RunnerTile() const {
    const Monster* runner = runner_.get();
    const Tile* tile = runner ? runner->myTile.get() : nullptr;
    return tile ? std::optional<int>(tile->tileID) : std::nullopt;
}

void TutorialManager::AddToDump(nlohmann::json& state) const {
    const engine::RectTransform* overlay = blackOut.get();
    const engine::Transform* opening = overlay ? overlay->transform().parent() : nullptr;
    const std::optional<int> runnerTile = RunnerTile();
    state["tutorial"] = {
        {"running", tuton},
        {"step", step_},
        {"spawnCount", spawnCount},
        {"opening", opening ? nlohmann::json(opening->gameObject().name()) : nlohmann::json(nullptr)},
        {"text", text_},
        {"hand", hand_},
        {"runnerTile", runnerTile ? nlohmann::json(*runnerTile) : nlohmann::json(nullptr)},
        {"finishLine", finishLine && finishLine->activeInHierarchy()},
    };
}

}  // namespace lapmon
