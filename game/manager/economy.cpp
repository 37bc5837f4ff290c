/*
 * Handles what coins do in play: earning them, spending them on new monsters, and the changes a
 * purchase sets off. A press goes through SpawnStarter, which buys, adds a tile or shows a refusal
 * popup. BuyStarter then settles the price, places the monster and runs StartersSpawnLevelUp,
 * which may raise the spawn level, charge the quick-battle button and move on to the next species.
 * Balance, price, spawn count and level live both in members and in MData, so a change to one is
 * followed by a save. The two button animations are routines that a new press or purchase
 * restarts.
 */
#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/audio_source.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/shiny_manager.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/core/m_data.h"
#include "game/core/saturating.h"
#include "game/core/texts.h"
#include "game/manager/game_feedback.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"

namespace lapmon {
namespace {
constexpr float kFightButtonShownX = 300;
constexpr float kFightButtonHiddenX = 1400;
constexpr float kFightButtonSlideSeconds = 0.25f;
constexpr float kFullFightButtonShownSeconds = 5;
constexpr float kFightButtonShownSeconds = 1;
constexpr const char* kFightButtonSlideOutId = "fightButtonDissappear";
constexpr float kRefusalPopSeconds = 0.1f;
constexpr float kRefusalShownSeconds = 1.5f;
}  // namespace

// Coins never wrap and never go below nothing.
int KelmManager::AddCoin(int amount) {
    // The return value is the change that really took place, not the amount asked for. With 30
    // coins and a multiplier of 1, an amount of -50 leaves 0 and returns -30.
    int before = coin;
    coin = std::max(0, SaturatingAdd(coin, SaturatingMul(amount, PointMultiplier)));
    MData::Save(kword::coin, coin);
    UpdateCoinVal();
    PlaySound(&SoundManager::coinAudioSource);
    return coin - before;
}

void KelmManager::Answer(const BoardMoment& moment) {
    if (GameFeedback* answers = Answers()) answers->Board(moment);
}

// Replaces the balance with a random purse rather than subtracting from it. The coin member is set
// before NewPurse, because the feedback's counter follows that member.
void KelmManager::DescraseCoin() {
    coin = engine::Random::RangeInclusive(economy.newLinePurseMin, economy.newLinePurseMax);
    MData::Save(kword::coin, coin);
    UpdateCoinVal();
    if (GameFeedback* answers = Answers()) answers->NewPurse(coin);
}

std::string KelmManager::MoneyToText(int money) { return Texts::Current().Money(money); }

// The counter's label rolls to the balance on its own (GameFeedback).
void KelmManager::UpdateCoinVal() { HandleSpeedUpIcons(); }

// The speed-up price is derived from the purchase price, so both labels are refreshed together
// whenever that price moves. A factor of 3 and a price of 200 show 600.
void KelmManager::UpdateCoinPerSpawnVal() {
    Texts::ShowMoney(spawn.coinPerSpawnText.get(), coinPerSpawn);
    Texts::ShowMoney(boosts.coinForSpeedUpText.get(), SaturatingMul(boostTuning.speedUpPriceFactor, coinPerSpawn));
}

// Reads the spawn level and the starter entry, so it has to run after either of them changes.
void KelmManager::UpdateStarterLevelVal() {
    Monster* starter = starterMonster.get();
    if (!starter) return;
    Texts::Show(spawn.starterLevelText.get(), "common.level", {Texts::Current().Number(PurchaseLevel())});
    if (auto* picture = spawn.starterImg.get()) picture->SetSprite(starter->myHeadSprite);
}

void KelmManager::SpawnStarter() {
    TileManager* board = tileManager.get();
    if (!board || !starterMonster) return;
    // The order of the checks decides the answer: a starter that is not for sale comes first, then
    // room on the board, and the price matters only once a tile is free.
    if (!ForSale(*starterMonster)) return WaitForUpdates();
    if (Tile* tile = board->FirstEmptyTile()) {
        if (coin < coinPerSpawn) return ShowRefusal(noMoney_);
        BuyStarter(*tile);
    } else if (board->tileCount < board->maxTiles) {
        // A full board that may still grow leads here without a look at the balance.
        ExtraTileHandler();
    } else {
        ShowRefusal(noSpace_);
    }
}

// Pays, raises the price, places the new monster and lets the spawn level and species move on.
// The price stops at the largest amount instead of wrapping.
void KelmManager::BuyStarter(Tile& tile) {
    // Kept because coinPerSpawn already holds the next price by the time the feedback reports the
    // purchase. The caller has checked that the balance covers it.
    const int paid = coinPerSpawn;
    coin -= coinPerSpawn;
    int tier = SaturatingAdd(MData::Load(kword::coinPerSpawnTier), 1);
    int step = engine::Random::RangeInclusive(economy.priceStepMin, economy.priceStepMax);
    // The step is multiplied by the number of purchases so far, so the price climbs faster and
    // faster. With a saved tier of 2, a last price of 100 and a step of 5, the tier becomes 3 and
    // the price 115.
    coinPerSpawn = SaturatingAdd(MData::Load(kword::lastCPS), SaturatingMul(tier, step));
    MData::Save(kword::coinPerSpawnTier, tier);
    MData::Save(kword::lastCPS, coinPerSpawn);
    MData::Save(kword::coin, coin);
    UpdateCoinPerSpawnVal();
    UpdateCoinVal();

    Monster& starter = *starterMonster;
    // The inner max keeps the upper bound from dropping under 1, since std::clamp needs its bounds
    // in order.
    Monster* monster = tile.PlaceNewMonster(
        starter, std::clamp(PurchaseLevel(), 1, std::max(1, starter.evolutionLevel)), starter.shinyLeft);

    if (GameFeedback* answers = Answers()) answers->Purchase(paid, monster ? &monster->transform() : nullptr);
    ++totalSpawnCount;
    if (auto* shiny = shinyManager.get()) shiny->ShinyCheck(*monster, totalSpawnCount);
    MData::Save(kword::totalSpawnCount, totalSpawnCount);
    // Needs the count already raised, as it looks this purchase up in the level table. It may also
    // reset the count and change the species.
    StartersSpawnLevelUp();
    // Runs after the level-up, so monsters are measured against the new spawn level and species.
    DismissWeakerMonsters();
    PlaySound(&SoundManager::spawnAudioSource);
    // Loaded afresh, because the level-up step may just have saved the next stage.
    ReachStageByPurchase(MData::Load(kword::starterNo));
}

// The placeholder after the last line only marks the end of the content.
bool KelmManager::ForSale(const Monster& entry) const { return entry.monsterName <= GetLastMonster(); }

// Reads through starterMonster without a check, so callers make sure that it is set.
int KelmManager::PurchaseLevel() const { return SaturatingAdd(starterSpawnLevel, starterMonster->levelno); }

// Either test is enough to dismiss a monster: a level under the purchase level, or a species that
// orders before the starter's.
void KelmManager::DismissWeakerMonsters() {
    Monster* starter = starterMonster.get();
    if (!starter) return;
    for (Monster* monster : world().FindObjectsOfType<Monster>())
        if (monster->levelno < PurchaseLevel() || monster->monsterName < starter->monsterName)
            monster->DismissThisMonster();
}

// A repeated press starts the popup over; the earlier sequence cannot shrink it early.
void KelmManager::ShowRefusal(RefusalPopup& refusal) {
    // The popup is looked up by name beside the starter picture, under their shared parent. If any
    // link is missing, the refusal is not shown.
    engine::Image* picture = spawn.starterImg.get();
    engine::Transform* button = picture ? picture->transform().parent() : nullptr;
    engine::Transform* popup = button ? button->Find(refusal.name) : nullptr;
    if (popup) Restart(refusal.sequence, *popup, refusal.hideTweenId, PopRefusal(popup, refusal.hideTweenId));
}

// The popup grows in, stays and shrinks away; it stays active at scale 0. The growing tween
// carries the hide's id too, so that a press kills the whole earlier sequence.
engine::Routine KelmManager::PopRefusal(engine::Ref<engine::Transform> popup, const char* hideTweenId) {
    popup->gameObject().SetActive(true);
    popup->SetLocalScale({0, 0, 0});
    engine::TweenEnd grown =
        co_await engine::DOScale(*popup, 1, kRefusalPopSeconds).SetEase(engine::Ease::InElastic).SetId(hideTweenId);
    if (grown != engine::TweenEnd::Completed) co_return;
    co_await engine::Wait(kRefusalShownSeconds);
    // The popup may be destroyed during the wait, which empties the reference.
    if (!popup) co_return;
    co_await engine::DOScale(*popup, 0, kRefusalPopSeconds).SetId(hideTweenId);
}

void KelmManager::StartersSpawnLevelUp() {
    Monster& starter = *starterMonster;
    // Taken before the level rises, so the purchase that reaches the top does not count as being
    // at the top. The next one does.
    bool atTop = starterSpawnLevel >= starter.evolutionLevel;
    const auto& table = levelUpPerTotalSpawnCount;
    if (!atTop && std::find(table.begin(), table.end(), totalSpawnCount) != table.end()) {
        if (auto* board = tileManager.get()) board->IncreaseTileCount();
        ++starterSpawnLevel;
        // Saved one lower than it is used, so a stored 0 means spawn level 1. AdvanceSpawnSpecies
        // keeps to the same rule.
        MData::Save(kword::starterLevel, starterSpawnLevel - 1);
        UpdateStarterLevelVal();
    }
    // Has to come before the species advances, because that sets the count it reads back to 0.
    ChargeQuickBattle();
    if (atTop || (!table.empty() && totalSpawnCount > table.back())) AdvanceSpawnSpecies();
}

// The next stage of the spawn species' line, or -1 at its adult: a new line begins only when the
// adult's battle is won.
int KelmManager::NextSpawnStage() const {
    int current = MData::Load(kword::starterNo);
    // A saved number outside the map gives -1 instead of an invalid read.
    return current >= 0 && current < static_cast<int>(nextEvoMap.size()) ? nextEvoMap[current] : -1;
}

bool KelmManager::ShowQuickBattleCharge() {
    // Has to be at least 2, since one less than it is the divisor of the fill. At 10, a count of 4
    // fills 4/9, a count of 9 fills the bar and enables the button, and a count of 10 starts again
    // from 0.
    int every = economy.quickBattleChargeEvery;
    int charge = totalSpawnCount % every;
    bool full = charge == every - 1;
    if (auto* fill = spawn.fightFill.get())
        fill->SetFillAmount(static_cast<float>(charge) / static_cast<float>(every - 1));
    engine::RectTransform* button = spawn.fightButton.get();
    if (auto* control = button ? button->GetComponent<engine::Button>() : nullptr) control->SetInteractable(full);
    return full;
}

// Clears only the display. The purchase count stays, so the next ShowQuickBattleCharge draws the
// bar from it again.
void KelmManager::EmptyQuickBattleCharge() {
    if (auto* fill = spawn.fightFill.get()) fill->SetFillAmount(0);
    engine::RectTransform* button = spawn.fightButton.get();
    if (auto* control = button ? button->GetComponent<engine::Button>() : nullptr) control->SetInteractable(false);
}

// Every tenth purchase fills the quick-battle button; it slides in, and out again a little later.
void KelmManager::ChargeQuickBattle() {
    bool full = ShowQuickBattleCharge();
    if (engine::RectTransform* button = spawn.fightButton.get())
        Restart(quickBattleSlide_, button->transform(), kFightButtonSlideOutId,
                SlideQuickBattleButton(&button->transform(), full));
}

// The slide-in carries the slide-out's id, so that a purchase kills the earlier sequence whole.
engine::Routine KelmManager::SlideQuickBattleButton(engine::Ref<engine::Transform> button, bool full) {
    engine::TweenEnd shown = co_await engine::DOLocalMoveX(*button, kFightButtonShownX, kFightButtonSlideSeconds)
                                 .SetId(kFightButtonSlideOutId);
    // A slide that was killed ends here, leaving the button to the sequence that replaced it.
    if (shown != engine::TweenEnd::Completed) co_return;
    co_await engine::Wait(full ? kFullFightButtonShownSeconds : kFightButtonShownSeconds);
    if (!button) co_return;
    co_await engine::DOLocalMoveX(*button, kFightButtonHiddenX, kFightButtonSlideSeconds).SetId(kFightButtonSlideOutId);
}

void KelmManager::AdvanceSpawnSpecies() {
    int next = NextSpawnStage();
    Monster* entry = CatalogueEntry(next);
    // Without a next entry nothing is reset, so the count and the level carry on as they are.
    if (!entry) return;
    totalSpawnCount = 0;
    MData::Save(kword::totalSpawnCount, 0);
    starterSpawnLevel = 1;
    MData::Save(kword::starterLevel, 0);
    MData::Save(kword::starterNo, next);
    starterMonster = entry;
    UpdateStarterLevelVal();
}

// Takes a pointer to member so that the audio source is read only once the sound manager is known
// to exist.
void KelmManager::PlaySound(engine::Ref<engine::AudioSource> SoundManager::*source) {
    if (SoundManager* manager = sounds.get()) SoundManager::Play(manager->*source);
}

}  // namespace lapmon
