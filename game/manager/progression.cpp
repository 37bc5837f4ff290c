#include <algorithm>

#include "engine/core/log.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/core/m_data.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {

void KelmManager::CheckBattleStats() {
    // The line monster's index runs through the four lines; one past the last adult means the end.
    int lastIndex = static_cast<int>(fullMonsterList.size()) - 1;
    if (MData::Load(kword::evolutionLine, 0, std::max(0, lastIndex)) >= lastIndex) WaitForUpdates();
}

void KelmManager::BattleAdjust() {
    // Runners come home; a monster at home has nothing to come back from.
    if (auto* board = tileManager.get())
        for (const auto& tile : board->tiles)
            if (Monster* monster = tile ? tile->GetMonsterData() : nullptr;
                monster && monster->monsterState == MonsterState::onArea)
                tile->CallMonsterBack();
    auto show = [](const engine::Ref<engine::GameObject>& panel, bool shown) {
        if (auto* p = panel.get()) p->SetActive(shown);
    };
    show(evolution.evolutionUI, false);
    show(screens.levelUI, false);
    show(screens.battleUI, true);
    SwitchKameraMode(true);
}

void KelmManager::ReturnToMergeGame(bool wasFinalEvo, bool wasAQuickie) {
    auto show = [](const engine::Ref<engine::GameObject>& panel, bool shown) {
        if (auto* p = panel.get()) p->SetActive(shown);
    };
    show(evolution.evolutionUI, false);
    show(screens.levelUI, true);
    show(screens.battleUI, false);
    SwitchKameraMode(false);
    lastReturn = ReturnCall{wasFinalEvo, wasAQuickie};
    engine::Log::Info(std::string("back from a battle (final evolution: ") + (wasFinalEvo ? "yes" : "no") +
                      ", quick: " + (wasAQuickie ? "yes" : "no") + ")");
}

// The line starts again at the second line's first monster, with a new board and a new price.
void KelmManager::ToNextStarter() {
    constexpr int kSecondLine = 3;
    if (Monster* last = CatalogueEntry(kSecondLine - 1))
        engine::Log::Info("Last monster was " + std::string(ToString(last->monsterName)));
    MData::Save(kword::evolutionLine, kSecondLine);
    MData::Save(kword::starterNo, kSecondLine);
    DeleteDataForNewLine();
    if (auto* track = runArea.get()) track->Nullify();
    InitializeTopInfoUI();
    FillCollectionBook();
}

void KelmManager::DeleteDataForNewLine() {
    if (auto* board = tileManager.get()) board->ClearAllTiles();
    for (kword key : {kword::lastCPS, kword::starterLevel, kword::coinPerSpawnTier, kword::totalSpawnCount})
        MData::Save(key, 0);
    FetchData();
    UpdateCoinVal();
    UpdateCoinPerSpawnVal();
    UpdateStarterLevelVal();
}

// Nothing covers the board: no battle and no evolution screen.
bool KelmManager::BoardInPlay() const {
    auto shown = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); };
    return shown(screens.levelUI) && !shown(screens.battleUI) && !shown(evolution.evolutionUI);
}

}  // namespace lapmon
