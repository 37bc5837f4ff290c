#pragma once

#include <memory>
#include <vector>

#include "engine/store/prefs.h"

namespace lapmon::web {

// The store in the browser's IndexedDB. The page opens the database, takes the save's lock and
// reads every entry before the game starts (see save.js); each commit becomes one transaction,
// and transactions reach the database one at a time, in order, so that it always holds the state
// after some whole frame. Texts go as their exact bytes.
class IndexedDbBackend final : public engine::Prefs::Backend {
public:
    engine::Prefs::Map LoadAll() override;
    // Refused, leaving the writes to the store to retry, while an earlier transaction has failed
    // and its own retry has not yet gone through.
    void Apply(const std::vector<engine::Prefs::Op>& ops) override;
};

// The save the page opened. Throws StoreError with the page's reason when it could not: another
// tab holds it, or the browser keeps no data for the page.
std::unique_ptr<engine::Prefs> OpenIndexedDbStore();

}  // namespace lapmon::web
