#pragma once

#include <string>

#include "engine/services/current_service.h"

namespace engine {

// Keeps a copy of the run recorded so far where a tester can take it, and says in one line
// where it went, or why there is none.
class ReplayKeeper : public CurrentService<ReplayKeeper> {
public:
    static constexpr const char* kServiceName = "replay keeper";

    virtual ~ReplayKeeper() = default;
    struct Kept {
        bool kept;
        std::string where;  // the copy's place, or why nothing was kept
    };
    virtual Kept KeepReplay() = 0;
};

}  // namespace engine
