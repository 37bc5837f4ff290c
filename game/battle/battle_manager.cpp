/*
 * Runs a turn-based fight between two copied monsters, from set-up through alternating hits to the
 * close-up, the result card and then the board or a rematch. BattleTime prepares a battle; Hit
 * schedules RivalsHit, which schedules PlayersTurn, so the sides alternate through Later. Hits
 * pass through SelfHit or LandAttack, which move a bar and call PlayerVictory or PlayerFailure
 * when it runs out. Health lives in the two sliders themselves, while playersTurn, battleEnded and
 * battleNumber_ decide whether a tap or a pending step may still act.
 */
#include "game/battle/battle_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/tween/tweens.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "game/core/m_data.h"
#include "game/core/texts.h"
#include "game/manager/game_feedback.h"
#include "game/manager/haptic_controller.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {

// One direction takes this long, so the needle is back where it began after 3 seconds.
constexpr float kNeedleSwingSeconds = 1.5f;
constexpr float kGaugeGrowSeconds = 0.1f;
constexpr float kLevelsDelay = 0.5f;
// A bar starts to move 0.5 seconds after the hit and settles at 0.7. The next hit subtracts from
// the value the bar has then, so the pause between turns must outlast this; kPlayersTurnDelay, at
// 2.5, does.
constexpr float kBarDelay = 0.5f;
constexpr float kBarSeconds = 0.2f;
// Equal to kBarDelay, so the delay given to the defender's reaction matches the moment its bar
// starts to fall.
constexpr float kHitReactionDelay = 0.5f;
constexpr float kPlayersTurnDelay = 2.5f;
// Must stay below kEndSeconds: the confetti opens at 1.5 seconds and is hidden at 2.5.
// OpenConfetti does not check the battle, so a longer delay would switch the confetti on after the
// arena has been left.
constexpr float kConfettiDelay = 1.5f;
constexpr float kEndSeconds = 2.5f;
constexpr float kRematchIntroSeconds = 1;
constexpr int kNoBand = -1;  // no healing attack has this number

KelmManager* Manager() { return KelmManager::live.get(); }

// Null without a manager or when the manager has no feedback object, so callers test the result
// before using it.
GameFeedback* Answers() {
    KelmManager* manager = Manager();
    return manager ? manager->Answers() : nullptr;
}

GameFeedback::Band BandOfHit(HitVal hit) {
    switch (hit) {
        case HitVal::red: return GameFeedback::Band::red;
        case HitVal::yellow: return GameFeedback::Band::yellow;
        default: return GameFeedback::Band::green;
    }
}

HapticController* Haptics() {
    KelmManager* manager = Manager();
    return manager ? manager->haptics.get() : nullptr;
}

// Half-open, so two bands that share an edge never both claim it: with bands 0 to 10 and 10 to 20,
// a draw of 10 belongs to the second.
bool InBand(float d, float min, float max) { return min <= d && d < max; }

enum class RivalBand { green, red, yellow, none };
// Indexed by the numeric value of RivalBand, so the names must keep the order of the enumerators.
constexpr const char* kBandNames[] = {"green", "red", "yellow", "none"};

// Bands may overlap: green is tested first, then red, then yellow.
RivalBand BandOf(float d, const BattleTuning& n) {
    if (InBand(d, n.greenMin, n.greenMax)) return RivalBand::green;
    if (InBand(d, n.redMin, n.redMax)) return RivalBand::red;
    if (InBand(d, n.yellowMin, n.yellowMax)) return RivalBand::yellow;
    return RivalBand::none;
}

const char* HitName(HitVal hit) {
    switch (hit) {
        case HitVal::red: return "red";
        case HitVal::yellow: return "yellow";
        default: return "green";
    }
}

// The box the fighter's model covers on the canvas, [x, y, w, h] from the bottom-left.
nlohmann::json ScreenBox(const BattleMonster& monster) {
    // Without a renderer or a main camera there is no box to measure, and the dump gets a JSON
    // null instead of an array.
    const engine::Renderer* body = monster.monsterRenderer.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!body || !camera) return nullptr;
    engine::ScreenExtent e =
        camera->ScreenExtentOf(body->transform().LocalToWorld(), monster.bounds.min, monster.bounds.max);
    // Turns two corners into a corner and a size: an extent from (100, 50) to (160, 130) becomes
    // [100, 50, 60, 80].
    return {e.min.x, e.min.y, e.max.x - e.min.x, e.max.y - e.min.y};
}

// Health is read from the bar as it stands, so a dump taken right after a hit still shows the old
// value until the delayed tween has run. The level is passed in because the manager keeps it, not
// the monster.
nlohmann::json SideDump(const BattleMonster* monster, int level, const engine::Slider* bar) {
    if (!monster) return nullptr;
    return {{"species", ToString(monster->species)},
            {"name", monster->monsterName},
            {"level", level},
            {"health", bar ? bar->value() : 0.0f},
            {"screen", ScreenBox(*monster)}};
}

}  // namespace

void BattleManager::Start() {
    StartRoutine(RotateNeedle());
    UpdateTurnUI(true);
}

// Swings the needle between the two ends of its range until a tween ends without completing or the
// pivot is gone. The pivot is checked again after each wait, because it may have been destroyed in
// the meantime; looping on after an interrupted tween would start a new swing against whatever
// stopped the old one.
engine::Routine BattleManager::RotateNeedle() {
    for (;;) {
        engine::Transform* needle = needlePivot.get();
        if (!needle) co_return;
        engine::TweenEnd down = co_await engine::DOLocalRotate(*needle, {0, 0, numbers.needleMin}, kNeedleSwingSeconds);
        if (down != engine::TweenEnd::Completed || !needlePivot) co_return;
        engine::TweenEnd up =
            co_await engine::DOLocalRotate(*needlePivot, {0, 0, numbers.needleMax}, kNeedleSwingSeconds);
        if (up != engine::TweenEnd::Completed) co_return;
    }
}

// Only the player's turn grows the bar and starts the gauge; for the rival it just swaps the two
// panels. The gauge is the bar's first child, and the callback holds it by Ref because it may be
// gone before the bar has finished growing.
void BattleManager::UpdateTurnUI(bool isPlayer) {
    Show(playersTurnUI, isPlayer);
    Show(rivalsTurnUI, !isPlayer);
    engine::Transform* bar = gaugeBar.get();
    if (!isPlayer || !bar || bar->childCount() == 0) return;
    // The gauge swings once the bar has grown to full size.
    engine::Ref<GaugeBarController> gauge = bar->GetChild(0)->gameObject().GetComponent<GaugeBarController>();
    engine::DOScale(*bar, 1, kGaugeGrowSeconds).OnComplete([gauge] {
        if (gauge) gauge->StartToMove();
    });
}

// Resets what the previous battle left behind, except playersTurn, which ContinueTime and
// ReplayTime put back to true. Raising battleNumber_ is what cancels turns still waiting from an
// earlier battle.
void BattleManager::BattleTime(MonsterName pMonster, bool wasQuickie) {
    myMonster = pMonster;
    wasAQuickie = wasQuickie;
    ++battleNumber_;
    running_ = true;
    winner_.clear();
    lastHit_ = {};
    playerLevel_ = rivalLevel_ = 0;
    KelmManager* manager = Manager();
    // Without a manager the species' own enum value serves as the catalogue index.
    int index = manager ? manager->FindIndexOfName(pMonster) : static_cast<int>(pMonster);
    // Runs after this function has returned, so the fighters whose level ranges it needs are
    // already in place. Until then both levels are 0 in the dump.
    Invoke(&BattleManager::FetchLevels, kLevelsDelay);
    SetUpMonsters(index);
    ShowNames();
    if (auto* bar = playerFill.get()) bar->SetValue(1);
    if (auto* bar = rivalFill.get()) bar->SetValue(1);
    battleEnded = false;
    if (auto* confetti = confettiFX.get()) confetti->gameObject().SetActive(false);
    Show(hitBtn, true);
    Show(infoUI, false);
    UpdateTurnUI(true);
}

// Replaces both fighters with fresh copies of the templates at one index, which therefore picks
// the rival as well as the player's monster. A bad index, an empty template or a missing point
// leaves that side null, and Hit and RivalsHit then do nothing.
void BattleManager::SetUpMonsters(int index) {
    for (engine::Ref<BattleMonster>* old : {&playerMonster, &rivalMonster})
        if (BattleMonster* monster = old->get()) world().Destroy(&monster->gameObject());
    auto copy = [this, index](const std::vector<engine::Ref<BattleMonster>>& templates,
                              const engine::Ref<engine::Transform>& point) -> BattleMonster* {
        if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[index] || !point) return nullptr;
        engine::GameObject* object =
            world().Instantiate(templates[index]->gameObject(), point->position(), point->rotation());
        // Switched on here so that the copy is active whatever the state of its template.
        object->SetActive(true);
        return object->GetComponent<BattleMonster>();
    };
    playerMonster = copy(playerMonsterObjects, playerPoint);
    rivalMonster = copy(rivalMonsters, rivalPoint);
    if (!playerMonster || !rivalMonster) return;
    playerMonster->SetOtherOne(rivalMonster->transform());
    rivalMonster->SetOtherOne(playerMonster->transform());
    playerMonster->SetShinyData(MData::Load(kword::shinyEvo) > 0);
}

void BattleManager::ShowNames() {
    auto show = [](const BattleMonster* monster, engine::Image* picture, engine::Text* name) {
        if (!monster) return;
        if (picture) picture->SetSprite(monster->monsterSprite);
        Texts::Show(name, monster->monsterName);
    };
    show(playerMonster.get(), playerSpriteImg.get(), playerMNameText.get());
    show(rivalMonster.get(), rivalSpriteImg.get(), rivalMNameText.get());
}

// Each side shows a level its body's stage can have, as the board and the top bar count levels:
// a baby fought with an empty board is at its top level, never at an adult's.
void BattleManager::FetchLevels() {
    // The rival's level is offset from the player's level after clamping, then clamped to the
    // rival's own range. With a best board level of 12, a player's stage of 1 to 8 and an offset
    // of 1, the player shows 8 and the rival aims for 9. The clamp needs firstLevel to be no
    // greater than lastLevel.
    KelmManager* manager = Manager();
    int highest = manager ? manager->FindHighestLevelMonster() : 0;
    auto within = [](int level, const BattleMonster* side) {
        return side ? std::clamp(level, side->firstLevel, side->lastLevel) : std::max(1, level);
    };
    playerLevel_ = within(highest == 0 ? numbers.levelWithoutBoard : highest, playerMonster.get());
    rivalLevel_ = within(
        playerLevel_ + engine::Random::RangeInclusive(numbers.rivalLevelOffsetMin, numbers.rivalLevelOffsetMax),
        rivalMonster.get());
    Texts::ShowNumber(playerLvlText.get(), playerLevel_);
    Texts::ShowNumber(rivalLvlText.get(), rivalLevel_);
}

// Plays the player's move for the verdict given. The guard covers every reference dereferenced
// below, and clearing playersTurn at once makes a second tap do nothing until PlayersTurn sets it
// again.
void BattleManager::Hit(HitVal hitVal) {
    if (battleEnded || !playersTurn || !playerMonster || !rivalMonster || !playerFill || !rivalFill) return;
    playersTurn = false;
    if (GameFeedback* answers = Answers()) answers->Verdict(BandOfHit(hitVal), playerMonster->transform().position());
    if (auto* haptics = Haptics()) haptics->FightHaptic();
    Show(hitBtn, false);
    Show(infoUI, true);
    SetInfo("...");
    if (hitVal == HitVal::red) {
        float amount = engine::Random::Range(numbers.redDamageMin, numbers.redDamageMax);
        lastHit_ = {"player", HitName(hitVal), amount};
        SetInfo("battle.playerSelfHit");
        AnswerHit(*playerMonster, amount, GameFeedback::Band::red);
        SelfHit(*playerMonster, *playerFill, amount, &BattleManager::PlayerFailure);
    } else {
        bool isGood = hitVal == HitVal::green;
        float amount = isGood ? engine::Random::Range(numbers.greenDamageMin, numbers.greenDamageMax)
                              : engine::Random::Range(numbers.yellowDamageMin, numbers.yellowDamageMax);
        // Recorded before the attack lands, because a healing attack rewrites the amount and adds
        // to the kind: "green" becomes "green heal".
        lastHit_ = {"player", HitName(hitVal), amount};
        SetInfo(isGood ? playerMonster->highAttackStr : playerMonster->lowAttackStr);
        // A healing attack does not touch the rival, so no damage is shown on it; Heal gives its
        // own answer.
        if (playerMonster->healAttackNo != (isGood ? 2 : 1)) AnswerHit(*rivalMonster, amount, BandOfHit(hitVal));
        LandAttack(*playerMonster, *rivalMonster, *playerFill, *rivalFill, amount, isGood ? 2 : 1, isGood,
                   &BattleManager::PlayerVictory);
    }
    // Scheduled even when this hit has just ended the battle; Later then finds battleEnded set and
    // drops the step.
    StartRoutine(Later(engine::Random::Range(numbers.rivalDelayMin, numbers.rivalDelayMax), &BattleManager::RivalsHit));
}

void BattleManager::RivalsHit() {
    if (battleEnded || !playerMonster || !rivalMonster || !playerFill || !rivalFill) return;
    UpdateTurnUI(false);
    SetInfo("battle.rivalsTurn");
    const BattleTuning& n = numbers;
    // The rival's band comes from a fresh draw over the needle's range, not from where the needle
    // stands on screen. The width of each band within that range thus sets how likely it is.
    RivalBand band = BandOf(engine::Random::Range(n.needleMin, n.needleMax), n);
    if (band == RivalBand::red) {
        float amount = engine::Random::Range(n.redDamageMin, n.redDamageMax);
        lastHit_ = {"rival", kBandNames[static_cast<int>(band)], amount};
        SetInfo("battle.rivalSelfHit");
        AnswerHit(*rivalMonster, amount, GameFeedback::Band::red);
        SelfHit(*rivalMonster, *rivalFill, amount, &BattleManager::PlayerVictory);
    } else {
        // A draw in no band is a low attack that takes nothing; the info line stays as it is.
        int attackNo = kNoBand;
        float amount = 0;
        if (band == RivalBand::green) {
            attackNo = 2;
            amount = engine::Random::Range(n.greenDamageMin, n.greenDamageMax);
            SetInfo(rivalMonster->highAttackStr);
        } else if (band == RivalBand::yellow) {
            attackNo = 1;
            amount = engine::Random::Range(n.yellowDamageMin, n.yellowDamageMax);
            SetInfo(rivalMonster->lowAttackStr);
        }
        lastHit_ = {"rival", kBandNames[static_cast<int>(band)], amount};
        if (rivalMonster->healAttackNo != attackNo)
            AnswerHit(*playerMonster, amount, band == RivalBand::green ? GameFeedback::Band::green : GameFeedback::Band::yellow,
                      true);
        // With no band, attackNo is -1 and the amount 0: no heal matches, the player's bar keeps
        // its value, and the rival still plays its low attack.
        LandAttack(*rivalMonster, *playerMonster, *rivalFill, *playerFill, amount, attackNo, attackNo == 2,
                   &BattleManager::PlayerFailure);
    }
    StartRoutine(Later(kPlayersTurnDelay, &BattleManager::PlayersTurn));
}

void BattleManager::PlayersTurn() {
    UpdateTurnUI(true);
    playersTurn = true;
    Show(infoUI, false);
    Show(hitBtn, true);
}

// The battle number is taken before the wait. Checking battleEnded alone would not do, since
// BattleTime clears it: a turn left over from battle 1 would otherwise act in battle 2.
engine::Routine BattleManager::Later(float seconds, Step step) {
    const int battle = battleNumber_;
    co_await engine::Wait(seconds);
    if (battle == battleNumber_ && !battleEnded) (this->*step)();
}

// The result comes from the target value, not from the bar, which has not moved yet. Exactly zero
// counts as beaten: a bar at 0.25 hit for 0.25 returns false.
bool BattleManager::ApplyAmount(engine::Slider& bar, float amount) {
    float left = bar.value() - amount;
    engine::DOProperty(bar, &engine::Slider::value, &engine::Slider::SetValue, left, kBarSeconds).SetDelay(kBarDelay);
    return left > 0;
}

// The heal may aim above full; the bar's range keeps it there.
void BattleManager::Heal(engine::Slider& bar, float amount) {
    // A heal gives back only a share of the drawn amount: 0.2 with a share of 0.5 restores 0.1.
    float healed = amount * engine::Random::Range(numbers.healShareMin, 1.0f);
    lastHit_.amount = healed;
    lastHit_.kind += " heal";
    // The healer is recognised by the address of its bar, so callers must pass playerFill or
    // rivalFill itself.
    const BattleMonster* healer = &bar == playerFill.get() ? playerMonster.get() : rivalMonster.get();
    if (GameFeedback* answers = Answers(); answers && healer) answers->Heal(healed, healer->transform().position());
    engine::DOProperty(bar, &engine::Slider::value, &engine::Slider::SetValue, bar.value() + healed, kBarSeconds)
        .SetDelay(kBarDelay);
}

void BattleManager::AnswerHit(const BattleMonster& hit, float amount, GameFeedback::Band band, bool felt) {
    if (GameFeedback* answers = Answers()) answers->Damage(amount, band, hit.transform().position(), felt);
}

// The sound and the self-attack belong to a hit the monster survives; a fatal one ends the battle
// through `beaten` and goes straight to the death.
void BattleManager::SelfHit(BattleMonster& self, engine::Slider& bar, float amount, Step beaten) {
    if (ApplyAmount(bar, amount)) {
        if (auto* sound = selfHitSFX.get()) sound->Play();
        self.SelfAttack();
        return;
    }
    (this->*beaten)();
    self.TimeToDie();
}

// Attack 2 is the high one and 1 the low one; when the number equals the attacker's healAttackNo,
// its own bar rises and the defender is left alone. `beaten` is the outcome if the defender falls,
// so the caller chooses it by whose bar `other` is. The attacker's move plays in all three cases.
void BattleManager::LandAttack(BattleMonster& attacker, BattleMonster& defender, engine::Slider& own,
                               engine::Slider& other, float amount, int attackNo, bool isGood, Step beaten) {
    if (attacker.healAttackNo == attackNo) {
        Heal(own, amount);
    } else if (ApplyAmount(other, amount)) {
        defender.GotHit(kHitReactionDelay);
    } else {
        (this->*beaten)();
        defender.TimeToDie();
    }
    attacker.Attack(isGood);
}

void BattleManager::PlayerVictory() {
    if (battleEnded) return;
    battleEnded = true;
    winner_ = "player";
    if (auto* haptics = Haptics()) haptics->Evolve();
    // Quick battles leave no victory on record, nor does a win while the stored hasFought is not
    // 1.
    if (MData::Load(kword::hasFought) == 1 && !wasAQuickie) MData::VictoryCame(myMonster);
    EndOn(playerLookPoint, playerMonster.get(), playerPoint);
    StartRoutine(ShowResult(true));
    StartRoutine(ContinueTime());
}

void BattleManager::PlayerFailure() {
    if (battleEnded) return;
    battleEnded = true;
    winner_ = "rival";
    if (auto* haptics = Haptics()) haptics->Fail();
    EndOn(rivalLookPoint, rivalMonster.get(), rivalPoint);
    StartRoutine(ShowResult(false));
    // A lost quick battle returns to the board like a win, while any other loss is fought again.
    // ContinueTime after a battle that was not quick therefore means the player won.
    StartRoutine(wasAQuickie ? ContinueTime() : ReplayTime());
}

// The close-up finds the winner, and the confetti falls where the winner stands.
void BattleManager::EndOn(const engine::Ref<engine::Transform>& lookPoint, const BattleMonster* winner,
                          const engine::Ref<engine::Transform>& winnersPoint) {
    // Nobody's turn comes again in this battle.
    Show(playersTurnUI, false);
    Show(rivalsTurnUI, false);
    KelmManager* manager = Manager();
    // The close-up turns to a point between the two, nearer the winner, so that both stay whole.
    engine::Transform* focus = (winner == playerMonster.get() ? playerFocus : rivalFocus).get();
    if (manager && lookPoint && winner)
        manager->CameraFocusToVictor(lookPoint->position(), focus ? *focus : winner->transform());
    if (engine::Transform* confetti = confettiFX.get(); confetti && winnersPoint) {
        // Only x and z follow the winner; the confetti keeps its own height.
        engine::Vec3 at = winnersPoint->position();
        confetti->SetPosition({at.x, confetti->position().y, at.z});
    }
    Invoke(&BattleManager::OpenConfetti, kConfettiDelay);
}

// The card stands over the arena beside the close-up; it holds nothing up.
engine::Routine BattleManager::ShowResult(bool victory) {
    KelmManager* manager = Manager();
    // Held by Ref because the card may be destroyed during the wait, and it is tested again before
    // being hidden.
    engine::Ref<engine::GameObject> card = manager ? manager->screens.resultCard : nullptr;
    if (!card) co_return;
    Texts::Show(manager->screens.resultText.get(), victory ? "battle.victory" : "battle.defeat");
    if (const BattleMonster* winner = (victory ? playerMonster : rivalMonster).get()) {
        if (auto* picture = manager->screens.resultPicture.get()) picture->SetSprite(winner->monsterSprite);
        Texts::Show(manager->screens.resultWinnerText.get(), "battle.wins", {Texts::Current().Get(winner->monsterName)});
    }
    result_ = victory ? "victory" : "defeat";
    card->SetActive(true);
    if (GameFeedback* answers = Answers()) answers->Result(victory, card->transform());
    co_await engine::Wait(manager->feedback ? manager->feedback->tuning.resultCardSeconds : 0);
    result_.clear();
    if (card) card->SetActive(false);
}

void BattleManager::OpenConfetti() {
    if (auto* confetti = confettiFX.get()) confetti->gameObject().SetActive(true);
}

// Lets the close-up play, then hands the game back to the board. battleEnded stays true until the
// next BattleTime, so no hit is accepted in between.
engine::Routine BattleManager::ContinueTime() {
    co_await engine::Wait(kEndSeconds);
    playersTurn = true;
    running_ = false;
    LeaveArena();
    // Looked up by species: the catalogue index picked the battle's templates.
    KelmManager* manager = Manager();
    if (!manager) co_return;
    int index = manager->FindIndexOfName(myMonster);
    // The index may be negative or past the list, and the template may be missing; each of these
    // counts as not final.
    bool final = index >= 0 && index < static_cast<int>(playerMonsterObjects.size()) && playerMonsterObjects[index] &&
                 playerMonsterObjects[index]->isFinalEvolution;
    manager->ReturnToMergeGame(final, wasAQuickie);
}

// The battle is fought on the track: its fighters and confetti leave it when the board comes back.
void BattleManager::LeaveArena() {
    // The fighters are switched off, not destroyed, so their references stay valid until
    // SetUpMonsters replaces them.
    for (const engine::Ref<BattleMonster>* fighter : {&playerMonster, &rivalMonster})
        if (BattleMonster* monster = fighter->get()) monster->gameObject().SetActive(false);
    if (auto* confetti = confettiFX.get()) confetti->gameObject().SetActive(false);
}

// Shows the close-up for 2.5 seconds and the rematch notice for 1, then starts the same battle
// afresh. battleEnded remains true through both waits, so neither taps nor old turns get in.
engine::Routine BattleManager::ReplayTime() {
    co_await engine::Wait(kEndSeconds);
    if (auto* confetti = confettiFX.get()) confetti->gameObject().SetActive(false);
    if (KelmManager* manager = Manager()) manager->BattleAdjust();
    Show(infoUI, true);
    SetInfo("battle.rematch");
    if (GameFeedback* answers = Answers()) answers->Rematch();
    Show(hitBtn, false);
    co_await engine::Wait(kRematchIntroSeconds);
    BattleTime(myMonster, false);
    battleEnded = false;
    // BattleTime leaves playersTurn alone, and the lost battle may have ended with it false;
    // without this the first tap of the rematch would be ignored.
    playersTurn = true;
}

void BattleManager::SetInfo(const std::string& key) { Texts::Show(infoText.get(), key); }

void BattleManager::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
}

const GaugeBarController* BattleManager::Gauge() const {
    if (!gaugeBar || gaugeBar->childCount() == 0) return nullptr;
    return gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>();
}

const char* BattleManager::Turn() const {
    const bool rivalsTurn = rivalsTurnUI && rivalsTurnUI->activeSelf();
    // The order of the tests matters: ContinueTime sets playersTurn while battleEnded is still
    // true, and that must read "none". "hit" is what remains between the player's tap and the
    // rival's panel appearing.
    return battleEnded ? "none" : playersTurn ? "player" : rivalsTurn ? "rival" : "hit";
}

// Scripts aim their taps from the gauge's angle and read the outcome here.
void BattleManager::AddToDump(nlohmann::json& state) const {
    const GaugeBarController* gauge = Gauge();
    nlohmann::json lastHit = nullptr;
    // Null stands for no hit yet, so a reader can tell that from a hit that took 0.
    if (!lastHit_.by.empty()) lastHit = {{"by", lastHit_.by}, {"kind", lastHit_.kind}, {"amount", lastHit_.amount}};
    state["battle"] = {
        {"running", running_},
        {"quick", wasAQuickie},
        {"player", SideDump(playerMonster.get(), playerLevel_, playerFill.get())},
        {"rival", SideDump(rivalMonster.get(), rivalLevel_, rivalFill.get())},
        {"turn", Turn()},
        {"gaugeAngle", gauge ? gauge->currentAngle : 0.0f},
        {"gaugeSwinging", gauge && gauge->isMoving},
        {"lastHit", lastHit},
        {"info", infoText ? infoText->text() : std::string()},
        {"ended", battleEnded},
        {"winner", winner_.empty() ? nlohmann::json(nullptr) : nlohmann::json(winner_)},
        {"result", result_.empty() ? nlohmann::json(nullptr) : nlohmann::json(result_)},
    };
}

}  // namespace lapmon
