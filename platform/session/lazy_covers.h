#pragma once

#include <optional>

#include "engine/ui/press_covers.h"

namespace lapmon::session {

// The covers, walked only when a widget first needs them: most questions about a widget are
// answered before (it is inactive, clear or on no screen-space canvas). Use it within one frame.
class LazyCovers {
public:
    const engine::PressCovers& get() const {
        if (!covers_) covers_.emplace();
        return *covers_;
    }

private:
    mutable std::optional<engine::PressCovers> covers_;
};

}  // namespace lapmon::session
