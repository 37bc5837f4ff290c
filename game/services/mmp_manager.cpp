/*
 * Registers the attribution component on the services root; Init is called separately.
 */
#include "game/services/mmp_manager.h"

#include "game/services/qn_manager.h"

namespace lapmon {

void MmpManager::Awake() { Root().mmpManager = this; }

}  // namespace lapmon
