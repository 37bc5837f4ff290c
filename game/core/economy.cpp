/*
 * Writes the coin balance, the spawn and speed-up prices and the starter's level and picture into
 * their widgets. Each update skips a widget whose get() gives null.
 */
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/core/kelm_manager.h"

namespace lapmon {

// Divisions truncate, so 12'345 gives "12.3K" and 999'999 gives "999.9K". Below 10'000, negatives
// included, the number prints in full.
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
    // Without a starter, label and picture keep what they last showed.
    if (!starter) return;
    if (auto* label = starterLevelText.get()) label->SetText(std::to_string(starterSpawnLevel + starter->levelno));
    if (auto* picture = starterImg.get()) picture->SetSprite(starter->myHeadSprite);
}

}  // namespace lapmon
