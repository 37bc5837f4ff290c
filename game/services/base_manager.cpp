/*
 * Gives the services a checked way to their shared root, so that callers need no null test.
 */
#include "game/services/base_manager.h"

#include <stdexcept>

#include "game/services/qn_manager.h"

namespace lapmon {

QnManager& BaseManager::Root() {
    QnManager* root = QnManager::instance.get();
    if (!root) throw std::logic_error("no services root: CreateServicesRoot must run before the first scene");
    return *root;
}

}  // namespace lapmon
