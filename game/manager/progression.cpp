#include <algorithm>

#include "game/core/m_data.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {

void KelmManager::CheckBattleStats() {
    // The line monster's index runs through the four lines; one past the last adult means the end.
    int lastIndex = static_cast<int>(fullMonsterList.size()) - 1;
    if (MData::Load(kword::evolutionLine, 0, std::max(0, lastIndex)) >= lastIndex) WaitForUpdates();
}

}  // namespace lapmon
