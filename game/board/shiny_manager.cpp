#include "game/board/shiny_manager.h"

#include "game/board/monster.h"

namespace lapmon {

void ShinyManager::ShinyCheck(Monster& monster, int) { theMonster = &monster; }

int ShinyManager::ShinyLeftMaximum(MonsterName monsterName) const {
    auto value = static_cast<size_t>(monsterName);
    return value < shinyBreedMax.size() ? shinyBreedMax[value] : 0;
}

}  // namespace lapmon
