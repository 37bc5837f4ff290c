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
#include "game/manager/kelm_manager.h"
#include "game/core/m_data.h"
#include "game/manager/sound_manager.h"

namespace lapmon {
namespace {
constexpr int kPriceStepMin = 2;
constexpr int kPriceStepMax = 6;
constexpr int kNewLinePurseMin = 1500;
constexpr int kNewLinePurseMax = 1999;
constexpr int kMaxTiles = 8;
constexpr int kQuickBattleCharge = 10;
constexpr float kFightButtonShownX = 300;
constexpr float kFightButtonHiddenX = 1400;
constexpr float kFightButtonSlideSeconds = 0.25f;
constexpr float kTileDeclineDelay = 0.75f;
}  // namespace

void KelmManager::AddCoin(int amount) {
    coin += amount * PointMultiplier;
    MData::Save(kword::coin, coin);
    UpdateCoinVal();
    PlaySound(&SoundManager::coinAudioSource);
}

void KelmManager::DescraseCoin() {
    coin = engine::Random::RangeInclusive(kNewLinePurseMin, kNewLinePurseMax);
    MData::Save(kword::coin, coin);
    UpdateCoinVal();
}

std::string KelmManager::MoneyToText(int money) {
    if (money < 10'000) return std::to_string(money);
    if (money < 1'000'000) return std::to_string(money / 1'000) + "." + std::to_string(money % 1'000 / 100) + "K";
    return std::to_string(money / 1'000'000) + "." + std::to_string(money % 1'000'000 / 100'000) + "M";
}

void KelmManager::UpdateCoinVal() {
    if (auto* label = coinMainText.get()) label->SetText(MoneyToText(coin));
}

void KelmManager::UpdateCoinPerSpawnVal() {
    if (auto* label = coinPerSpawnText.get()) label->SetText(MoneyToText(coinPerSpawn));
    if (auto* label = coinForSpeedUpText.get()) label->SetText(MoneyToText(3 * coinPerSpawn));
}

void KelmManager::UpdateStarterLevelVal() {
    Monster* starter = starterMonster.get();
    if (!starter) return;
    if (auto* label = starterLevelText.get()) label->SetText(std::to_string(starterSpawnLevel + starter->levelno));
    if (auto* picture = starterImg.get()) picture->SetSprite(starter->myHeadSprite);
}

void KelmManager::SpawnStarter() {
    TileManager* board = tileManager.get();
    if (!board || !starterMonster) return;
    if (!ForSale(*starterMonster)) return WaitForUpdates();
    if (Tile* tile = board->FirstEmptyTile()) {
        if (coin < coinPerSpawn) return ShowRefusal("nomoney", "noMoneyDisseppear");
        BuyStarter(*tile);
    } else if (board->tileCount < kMaxTiles) {
        ExtraTileHandler();
    } else {
        ShowRefusal("nospace", "noSpaceDisseppear");
    }
}

// Pays, raises the price, places the new monster and lets the spawn level and species move on.
void KelmManager::BuyStarter(Tile& tile) {
    coin -= coinPerSpawn;
    int tier = MData::Load(kword::coinPerSpawnTier) + 1;
    coinPerSpawn = MData::Load(kword::lastCPS) + tier * engine::Random::RangeInclusive(kPriceStepMin, kPriceStepMax);
    MData::Save(kword::coinPerSpawnTier, tier);
    MData::Save(kword::lastCPS, coinPerSpawn);
    MData::Save(kword::coin, coin);
    UpdateCoinPerSpawnVal();
    UpdateCoinVal();

    Monster& starter = *starterMonster;
    engine::Vec3 at = tile.monsterParent ? tile.monsterParent->position() : tile.transform().position();
    auto* monster = world().Instantiate(starter.gameObject(), at, engine::Quat::Identity())->GetComponent<Monster>();
    monster->myTile = &tile;
    monster->levelno = std::clamp(starter.levelno + starterSpawnLevel, 1, std::max(1, starter.evolutionLevel));
    tile.FillMonsterData(*monster);

    ++totalSpawnCount;
    if (auto* shiny = shinyManager.get()) shiny->ShinyCheck(*monster, totalSpawnCount);
    MData::Save(kword::totalSpawnCount, totalSpawnCount);
    StartersSpawnLevelUp();
    DismissWeakerMonsters();
    PlaySound(&SoundManager::spawnAudioSource);
}

// The placeholder after the last line only marks the end of the content.
bool KelmManager::ForSale(const Monster& entry) const { return entry.monsterName <= GetLastMonster(); }

int KelmManager::PurchaseLevel() const { return starterSpawnLevel + starterMonster->levelno; }

void KelmManager::DismissWeakerMonsters() {
    Monster* starter = starterMonster.get();
    if (!starter) return;
    for (Monster* monster : world().FindObjectsOfType<Monster>())
        if (monster->levelno < PurchaseLevel() || monster->monsterName < starter->monsterName)
            monster->DismissThisMonster();
}

// The popup grows in, stays 1.5 s and shrinks away; it stays active at scale 0. The growing
// tween carries the hide's id too, so that a press cancels the whole earlier sequence and an
// earlier popup cannot shrink this one early.
void KelmManager::ShowRefusal(const std::string& popupName, const std::string& hideTweenId) {
    engine::Image* picture = starterImg.get();
    engine::Transform* button = picture ? picture->transform().parent() : nullptr;
    engine::Transform* popup = button ? button->Find(popupName) : nullptr;
    if (!popup) return;
    popup->gameObject().SetActive(true);
    popup->SetLocalScale({0, 0, 0});
    engine::DOKill(*popup, hideTweenId);
    engine::Ref<engine::Transform> shown(popup);
    engine::DOScale(*popup, 1, 0.1f).SetEase(engine::Ease::InElastic).SetId(hideTweenId).OnComplete([shown, hideTweenId] {
        if (shown) engine::DOScale(*shown, 0, 0.1f).SetDelay(1.5f).SetId(hideTweenId);
    });
}

void KelmManager::StartersSpawnLevelUp() {
    Monster& starter = *starterMonster;
    bool atTop = starterSpawnLevel >= starter.evolutionLevel;
    const auto& table = levelUpPerTotalSpawnCount;
    if (!atTop && std::find(table.begin(), table.end(), totalSpawnCount) != table.end()) {
        if (auto* board = tileManager.get()) board->IncreaseTileCount();
        ++starterSpawnLevel;
        MData::Save(kword::starterLevel, starterSpawnLevel - 1);
        UpdateStarterLevelVal();
    }
    ChargeQuickBattle();
    if (atTop || (!table.empty() && totalSpawnCount > table.back())) AdvanceSpawnSpecies();
}

// Every tenth purchase fills the quick-battle button; it slides in, and out again a little later.
// The slide-in carries the slide-out's id, so that a purchase cancels the earlier sequence whole.
void KelmManager::ChargeQuickBattle() {
    bool full = totalSpawnCount % kQuickBattleCharge == kQuickBattleCharge - 1;
    if (auto* fill = fightFill.get())
        fill->SetFillAmount(static_cast<float>(totalSpawnCount % kQuickBattleCharge) / (kQuickBattleCharge - 1));
    engine::RectTransform* button = fightButton.get();
    if (!button) return;
    if (auto* control = button->GetComponent<engine::Button>()) control->SetInteractable(full);
    const char* slideOutId = "fightButtonDissappear";
    engine::DOKill(button->transform(), slideOutId);
    engine::Ref<engine::Transform> slider(&button->transform());
    engine::DOLocalMoveX(button->transform(), kFightButtonShownX, kFightButtonSlideSeconds)
        .SetId(slideOutId)
        .OnComplete([slider, full, slideOutId] {
            if (!slider) return;
            engine::DOLocalMoveX(*slider, kFightButtonHiddenX, kFightButtonSlideSeconds)
                .SetDelay(full ? 5.0f : 1.0f)
                .SetId(slideOutId);
        });
}

void KelmManager::AdvanceSpawnSpecies() {
    totalSpawnCount = 0;
    MData::Save(kword::totalSpawnCount, 0);
    starterSpawnLevel = 1;
    MData::Save(kword::starterLevel, 0);
    int next = MData::Load(kword::starterNo) + 1;
    bool inCatalogue = next >= 0 && next < static_cast<int>(fullMonsterList.size());
    Monster* entry = inCatalogue ? fullMonsterList[next].get() : nullptr;
    if (!entry || !ForSale(*entry)) return WaitForUpdates();
    MData::Save(kword::starterNo, next);
    starterMonster = entry;
    UpdateStarterLevelVal();
}

void KelmManager::ExtraTileHandler() {
    int price = 5 * coinPerSpawn;
    if (auto* label = coinForTileText.get()) {
        label->SetText(std::to_string(price));
        if (engine::Transform* buyButton = label->transform().parent())
            buyButton->gameObject().SetActive(coin >= price);
    }
    if (auto* decline = noThanksToNewTile.get()) decline->SetActive(false);
    if (auto* panel = lackOfSpacePanel.get()) panel->SetActive(true);
    StartRoutine(ShowTileDeclineLater());
}

engine::Routine KelmManager::ShowTileDeclineLater() {
    co_await engine::Wait(kTileDeclineDelay);
    if (auto* decline = noThanksToNewTile.get()) decline->SetActive(true);
}

void KelmManager::TheyWannaWakeThisUp(Monster&) {
    if (auto* panel = sleepyUI.get()) panel->SetActive(true);
}

void KelmManager::PlaySound(engine::Ref<engine::AudioSource> SoundManager::*source) {
    if (SoundManager* manager = sounds.get()) SoundManager::Play(manager->*source);
}

}  // namespace lapmon
