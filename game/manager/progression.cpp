#include "game/manager/kelm_manager.h"
#include "game/core/m_data.h"

namespace lapmon {

void KelmManager::CheckBattleStats() {
    if (MData::Load(kword::evolutionLine) >= 12) WaitForUpdates();
}

}  // namespace lapmon
