#pragma once

#include "engine/core/component.h"

namespace lapmon {

// An effect copy that removes itself once it has played.
class FxLifetime : public engine::ComponentOf<FxLifetime> {
public:
    float lifetime = 1;  // seconds

    void Start() override;

private:
    void Remove();
};

}  // namespace lapmon
