#pragma once

#include "engine/core/component.h"

namespace lapmon {

// Tints each direct child's mesh with a random colour of its own, once, through a property block:
// the shared materials stay as they are.
class RandomColor : public engine::ComponentOf<RandomColor> {
public:
    static constexpr const char* kMainColor = "_MainColor";
    static constexpr const char* kAmbientColor = "_AmbinetColor";

    void Awake() override;
};

}  // namespace lapmon
