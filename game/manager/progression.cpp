/*
 * Carries a line of monsters from one stage to the next: records the species reached, plays the
 * evolution screen, puts the battle in place of the board and brings the board back. A merge
 * enters at NextEvolutionStage, whose routine ends in StartBattle once the player touches the
 * screen. ReturnToMergeGame then picks what follows, and a finished line goes through CompleteLine
 * to StartNextLine. The progress lives in MData, so CheckBattleStats can take up a step left open,
 * while evolutionRun_ and lineComplete_ let a new sequence stop the one before it.
 */
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/core/m_data.h"
#include "game/core/texts.h"
#include "game/manager/battle_starter.h"
#include "game/manager/game_feedback.h"
#include "game/manager/intro_starter.h"
#include "game/manager/kelm_manager.h"
#include "game/services/qn_manager.h"
#include "game/services/setting_manager.h"

namespace lapmon {
namespace {
// The evolution screen's timeline.
constexpr float kWhitenDelay = 0.5f;
// Counted from the moment the screen shows, the steps add up to 5 seconds: 0.5 + 0.5 until the old
// picture is white, 1 for its pulse, 0.5 to grow the new one, 2 for the new pulse and 0.5 to show
// its colours. The tap hint follows 2.5 later, at 7.5. A longer awaited step moves everything
// after it.
constexpr float kWhitenSeconds = 0.5f;
constexpr engine::Vec3 kPulse{0.5f, 0.5f, 0.5f};
constexpr float kOldPulseSeconds = 1;
constexpr float kVanishSeconds = 0.1f;
constexpr float kGrowSeconds = 0.5f;
constexpr float kNewPulseSeconds = 2;
constexpr int kPulseVibrato = 5;
constexpr float kPulseElasticity = 1;
constexpr float kUnwhitenSeconds = 0.5f;
constexpr float kTapHintDelay = 2.5f;
constexpr int kBookSlots = 12;

// An unset or destroyed object is skipped, so callers switch optional screens without testing
// them.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

engine::Tween Fade(engine::Image& image, float alpha, float seconds) {
    return engine::DOProperty(image, &engine::Graphic::alpha, &engine::Graphic::SetAlpha, alpha, seconds);
}
}  // namespace

void KelmManager::CheckTutorial() {
    if (checkTutorial) checkTutorial();
}

// A line whose adult was reached but whose battle was never won (the game closed meanwhile)
// fights that battle now: only its victory ends the line.
void KelmManager::CheckBattleStats() {
    // The last index already counts as the end: with 20 entries, a stored line of 19 or more goes
    // to the end screen and no battle is looked up.
    int line = MData::Load(kword::evolutionLine, 0, std::numeric_limits<int>::max());
    if (line >= static_cast<int>(fullMonsterList.size()) - 1) return WaitForUpdates();
    // The first fight goes before the line's own battle. ReturnToMergeGame sets hasFought when
    // that fight is over, and until then each check starts it again.
    if (MData::Load(kword::fightOnStart) == 1 && MData::Load(kword::hasFought) == 0)
        return StartBattle(MonsterName::inferizard, false);
    Monster* lineMonster = CatalogueEntry(line);
    // A negative nextEvoMap entry marks the last species of a line. CompleteLine moves the stored
    // line past it, so a line still resting on such an entry has its battle ahead.
    if (lineMonster && nextEvoMap[line] < 0) return StartBattle(lineMonster->monsterName, false);
    // Reached only when no battle is due, since each start of a battle returns above.
    if (MData::Load(kword::afterMatchOwed) == 1) SetShown(screens.afterMatchUI, true);
}

void KelmManager::BattleAdjust() {
    // Runners come home; a monster at home has nothing to come back from.
    if (auto* board = tileManager.get())
        for (const auto& tile : board->tiles)
            if (Monster* monster = tile ? tile->GetMonsterData() : nullptr;
                monster && monster->monsterState == MonsterState::onArea)
                tile->CallMonsterBack();
    // ReturnToMergeGame turns the level screen, the battle screen and the kamera mode back again,
    // so a screen added to this switch needs its counterpart there.
    SetShown(evolution.evolutionUI, false);
    SetShown(screens.levelUI, false);
    SetShown(screens.battleUI, true);
    SwitchKameraMode(true);
}

void KelmManager::StartBattle(MonsterName species, bool quick) {
    // The board is put away first: by the time BattleTime runs, the runners are called back and
    // the battle screen is active.
    BattleAdjust();
    if (auto* battle = battleManager.get()) battle->BattleTime(species, quick);
}

// The battle uses the charge up: the button answers again at the next full charge.
void KelmManager::TimeForAQuickBattle() {
    // A time scale other than 1 would otherwise carry over into the battle.
    if (world().time().timeScale != 1) EndSpeedUp();
    EmptyQuickBattleCharge();
    if (Monster* line = CatalogueEntry(LineIndex())) StartBattle(line->monsterName, true);
}

// The line follows the species reached, and never goes back.
void KelmManager::NextEvolutionStage(const std::string& pre, const std::string& next, const std::string& prename,
                                     const std::string& nextname, MonsterName evoName) {
    // The flag stored under the species lets each one through once. A second merge into it, or a
    // merge after ReachStageByPurchase has stored it, changes nothing and plays no screen.
    if (MData::Load(evoName)) return;
    MData::Save(evoName);
    if (world().time().timeScale != 1) EndSpeedUp();
    // With the line at 4, a species at index 3 leaves it at 4, and one at index 5 moves it to 5.
    MData::Save(kword::evolutionLine, std::max(LineIndex(), FindIndexOfName(evoName)));
    StopRoutine(evolutionRun_);
    // Raised before the routine starts, so that BoardInPlay already answers false while the
    // monsters meet and no screen is up yet.
    evolutionComing_ = true;
    evolutionRun_ = StartRoutine(EvolutionSequence({pre, next, prename, nextname, evoName}));
}

void KelmManager::SetEvolutionText(const std::string& key, std::vector<std::string> names) {
    Texts::Show(evolution.evolutionText.get(), key, std::move(names));
}

// Once the merged monsters have met on the board, the old picture whitens and pulses, the new one
// grows out of white, pulses and shows its colours; the congratulation waits for the tap that
// starts the battle.
engine::Routine KelmManager::EvolutionSequence(EvolutionStageCall call) {
    const float meet = Answers() ? Answers()->tuning.mergeMeetSeconds : 0;
    co_await engine::Wait(meet);
    // No wait lies between this and showing the screen, so BoardInPlay finds no free frame in
    // between.
    evolutionComing_ = false;
    // The pictures can be destroyed while the routine sleeps, so these references are tested again
    // after a wait before they are used. A tween that ends in any way but Completed ends the
    // sequence too.
    engine::Ref<engine::Image> pre = evolution.preSprite, next = evolution.nextSprite;
    engine::Ref<engine::Image> preWhite = evolution.preWhite, nextWhite = evolution.nextWhite;
    if (!pre || !next || !preWhite || !nextWhite) co_return;
    // Hidden until the growing step; otherwise the new species would be given away as soon as the
    // screen shows.
    next->gameObject().SetActive(false);
    SetEvolutionText("...");
    // An earlier run leaves the old picture covered in white and shrunk to 0, so both are put back
    // before the screen shows.
    preWhite->SetColor({1, 1, 1, 0});
    pre->transform().SetLocalScale({1, 1, 1});
    pre->SetSprite(call.pre);
    next->SetSprite(call.next);
    SetShown(evolution.evolutionUI, true);
    if (GameFeedback* pops = Answers()) pops->PopIn(*pre->rectTransform());

    engine::TweenEnd whitened = co_await Fade(*preWhite, 1, kWhitenSeconds).SetDelay(kWhitenDelay);
    if (whitened != engine::TweenEnd::Completed || !pre) co_return;
    SetEvolutionText("evolution.what");
    engine::TweenEnd shaken =
        co_await engine::DOPunchScale(pre->transform(), kPulse, kOldPulseSeconds, kPulseVibrato, kPulseElasticity)
            .SetEase(engine::Ease::InQuad);
    if (shaken != engine::TweenEnd::Completed || !pre || !next || !nextWhite) co_return;

    SetEvolutionText("evolution.growing", {call.prename});
    // Not awaited: the old picture pulses for 1 second while the new one grows in 0.5, so it
    // vanishes when the new one is already pulsing. The callback holds its own reference, because
    // the picture may be gone by then.
    engine::DOPunchScale(pre->transform(), kPulse, kOldPulseSeconds, kPulseVibrato, kPulseElasticity).OnComplete([pre] {
        if (pre) engine::DOScale(pre->transform(), 0, kVanishSeconds);
    });
    // Shrunk before it is activated, so that the new picture does not flash up at full size.
    next->transform().SetLocalScale({0, 0, 0});
    next->gameObject().SetActive(true);
    nextWhite->SetColor({1, 1, 1, 1});
    engine::TweenEnd grown = co_await engine::DOScale(next->transform(), 1, kGrowSeconds);
    if (grown != engine::TweenEnd::Completed || !next) co_return;
    engine::TweenEnd pulsed =
        co_await engine::DOPunchScale(next->transform(), kPulse, kNewPulseSeconds, kPulseVibrato, kPulseElasticity)
            .SetEase(engine::Ease::InQuad);
    if (pulsed != engine::TweenEnd::Completed || !nextWhite) co_return;
    engine::TweenEnd coloured = co_await Fade(*nextWhite, 0, kUnwhitenSeconds);
    if (coloured != engine::TweenEnd::Completed) co_return;

    SetEvolutionText("evolution.grew", {call.prename, call.nextname});
    co_await WaitUntilClickToCloseEvoUI(call.evoName);
}

// A finger already down when the hint shows starts the battle in that frame.
engine::Routine KelmManager::WaitUntilClickToCloseEvoUI(MonsterName monster) {
    // Touches during this wait are not looked at, so the congratulation can be read; only a finger
    // still down at its end counts.
    co_await engine::Wait(kTapHintDelay);
    SetEvolutionText("evolution.tap");
    co_await engine::Until([] { return engine::Input::Current().pointerHeld(); });
    StartBattle(monster, false);
}

// The first fight marks hasFought and hands over to the tutorial. A quick battle otherwise stops
// at the after-match screen. A full battle with a line's last species completes the line without
// that screen, and a full battle before the line's end shows it and announces the new entry.
void KelmManager::ReturnToMergeGame(bool wasFinalEvo, bool wasAQuickie) {
    SetShown(evolution.evolutionUI, false);
    SetShown(screens.levelUI, true);
    SetShown(screens.battleUI, false);
    SwitchKameraMode(false);
    InitializeTopInfoUI();
    if (wasFinalEvo) {
        if (MData::Load(kword::fightOnStart) == 1 && MData::Load(kword::hasFought) == 0) {
            MData::Save(kword::hasFought, 1);
            return CheckTutorial();
        }
        if (wasAQuickie) return SetShown(screens.afterMatchUI, true);
        // LineIndex is read before CompleteLine stores the next index, and HighlightNewEntry below
        // runs after it, so the slot that lights up belongs to the new line.
        CompleteLine(LineIndex());
    } else {
        SetShown(screens.afterMatchUI, true);
        if (wasAQuickie) return;
    }
    HighlightNewEntry();
}

// The next line starts at once, so that a game closed on the screen keeps it; the screen holds
// back only the introduction.
void KelmManager::CompleteLine(int idx) {
    Monster* last = CatalogueEntry(idx);
    if (last) engine::Log::Info("Last monster was " + std::string(ToString(last->monsterName)));
    // Passing false holds the introduction back; LineCompleteSequence calls Introduce itself,
    // after the tap or at once when there is no screen to show.
    StartNextLine(idx + 1, false);
    StopRoutine(lineComplete_);
    lineComplete_ = StartRoutine(LineCompleteSequence(idx, last ? last->myMonsterSprite : std::string()));
}

// Counts a line at its last species, and only when that species is for sale. With nextEvoMap {1,
// -1, 3, 4, -1} and both ends for sale the answer is 2. Both lists are read with the same index,
// so fullMonsterList must be at least as long as nextEvoMap.
int KelmManager::LineCount() const {
    int lines = 0;
    for (size_t i = 0; i < nextEvoMap.size(); ++i)
        if (nextEvoMap[i] < 0 && fullMonsterList[i] && ForSale(*fullMonsterList[i])) ++lines;
    return lines;
}

// The adult that ended the line, its place among the lines, and a tap to go on.
engine::Routine KelmManager::LineCompleteSequence(int idx, std::string adultPicture) {
    engine::Ref<engine::GameObject> screen = screens.lineCompleteUI;
    if (!screen) {
        Introduce(idx + 1);
        co_return;
    }
    int line = 0;
    for (int i = 0; i <= idx && i < static_cast<int>(nextEvoMap.size()); ++i)
        if (nextEvoMap[i] < 0) ++line;
    lineShown_ = line;
    Texts::Show(screens.lineCompleteText.get(), "line.count",
                {Texts::Current().Number(line), Texts::Current().Number(LineCount())});
    if (auto* picture = screens.lineCompletePicture.get()) picture->SetSprite(adultPicture);
    screen->SetActive(true);
    if (GameFeedback* answers = Answers()) {
        // The screen's first child must be the card and carry a RectTransform, and the screen
        // itself must carry the Button awaited below. The effect gets the middle of the card's
        // edge at y + height, and the card's width.
        engine::Transform& card = *screen->transform().GetChild(0);
        engine::Rect r = card.gameObject().GetComponent<engine::RectTransform>()->WorldRect();
        answers->LineComplete({r.center().x, r.y + r.height}, r.width);
    }
    engine::Awaited<void> tapped = co_await screen->GetComponent<engine::Button>()->Clicked();
    // The wait can end without a tap, or the screen can go meanwhile; the introduction is then
    // left out.
    if (!tapped || !screen) co_return;
    screen->SetActive(false);
    Introduce(idx + 1);
}

// Past the last line the game has nothing more to show.
void KelmManager::StartNextLine(int index, bool introduce) {
    // Both indexes are stored before the board and the displays are refreshed, so a load made
    // during the refresh finds the new line.
    MData::Save(kword::evolutionLine, index);
    MData::Save(kword::starterNo, index);
    DeleteDataForNewLine();
    // The book and the top bar follow the new line at once, not only after its introduction.
    FillCollectionBook();
    InitializeTopInfoUI();
    if (auto* track = runArea.get()) track->Nullify();
    Monster* first = CatalogueEntry(index);
    // A missing entry and one that is not for sale both end in the final screen. Introduce repeats
    // the test because LineCompleteSequence calls it later on its own.
    if (!first || !ForSale(*first)) return WaitForUpdates();
    if (introduce) Introduce(index);
}

void KelmManager::Introduce(int index) {
    Monster* first = CatalogueEntry(index);
    if (first && ForSale(*first))
        if (auto* intro = starterIntro.get()) intro->IntroTime(first->monsterName);
}

// The slot of the line reached lights up; past the book's last slot there is none.
void KelmManager::HighlightNewEntry() {
    int line = MData::Load(kword::evolutionLine);
    engine::Transform* slots = collection.slotsParent.get();
    if (slots && line >= 0 && line < std::min(kBookSlots, slots->childCount()))
        if (auto* highlight = slots->GetChild(line)->gameObject().GetComponent<engine::Image>())
            highlight->SetEnabled(true);
    SetShown(collection.newMonsterNotification, true);
    FillCollectionBook();
}

void KelmManager::DeleteDataForNewLine() {
    if (auto* board = tileManager.get()) board->ClearAllTiles();
    // Zeroed in storage before FetchData and the updates run, so that a load there cannot bring
    // back the finished line's numbers.
    for (kword key : {kword::lastCPS, kword::starterLevel, kword::coinPerSpawnTier, kword::totalSpawnCount})
        MData::Save(key, 0);
    FetchData();
    UpdateCoinVal();
    UpdateCoinPerSpawnVal();
    UpdateStarterLevelVal();
    ShowQuickBattleCharge();
}

void KelmManager::ToNextStarter() {
    if (Monster* last = CatalogueEntry(kSecondLineIndex - 1))
        engine::Log::Info("Last monster was " + std::string(ToString(last->monsterName)));
    // Sets the second line whatever line was stored: StartNextLine overwrites the index without
    // comparing, unlike NextEvolutionStage.
    StartNextLine(kSecondLineIndex);
}

void KelmManager::ReachStageByPurchase(int index) {
    Monster* entry = CatalogueEntry(index);
    // A purchase at or below the line reached is ignored, so the line cannot go back this way
    // either.
    if (!entry || LineIndex() >= index) return;
    MData::Save(kword::evolutionLine, index);
    MData::Save(entry->monsterName);
    InitializeTopInfoUI();
    FillCollectionBook();
    // A bought stage skips the evolution screen, but the last species of a line still has to fight
    // its battle.
    if (nextEvoMap[index] < 0) StartBattle(entry->monsterName, false);
}

// The evolution screen's text and what the line has reached.
bool KelmManager::EvolutionShown() const {
    const engine::GameObject* screen = evolution.evolutionUI.get();
    return screen && screen->activeSelf();
}

// Hiding the screen does not clear its words, so the text says what is on show only together with
// EvolutionShown.
std::string KelmManager::EvolutionText() const {
    const engine::Text* text = evolution.evolutionText.get();
    return text ? text->text() : std::string();
}

bool KelmManager::LineCompleteShown() const {
    const engine::GameObject* line = screens.lineCompleteUI.get();
    return line && line->activeInHierarchy();
}

void KelmManager::AddProgressionToDump(nlohmann::json& state) const {
    state["evolution"] = {{"shown", EvolutionShown()}, {"coming", evolutionComing_}, {"text", EvolutionText()}};
    // lineShown_ keeps the number of the last line shown after the screen closes; "shown" tells
    // whether it is still up.
    state["lineComplete"] = {{"shown", LineCompleteShown()}, {"line", lineShown_}};
}

// Nothing covers the board: no battle, no evolution (nor one about to show), after-match, line or
// end screen, no introduction, book or settings.
bool KelmManager::BoardInPlay() const {
    // An unset panel counts as hidden, as does one under an inactive parent. Optional screens can
    // thus be left out, but without levelUI the whole answer is false.
    auto shown = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); };
    const IntroStarter* intro = starterIntro.get();
    const QnManager* services = QnManager::instance.get();
    const SettingManager* settings = services ? services->settingManager.get() : nullptr;
    return shown(screens.levelUI) && !shown(screens.battleUI) && !evolutionComing_ &&
           !shown(evolution.evolutionUI) && !shown(screens.afterMatchUI) && !shown(screens.lineCompleteUI) && !shown(screens.waitForUpdatesUI) &&
           !(intro && intro->IntroOnShow()) && !BookShown() && !(settings && shown(settings->content));
}

}  // namespace lapmon
