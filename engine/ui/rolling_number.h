#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {

// A label (the Text on the same object) that shows a whole number rolling evenly to the value it
// is sent to, written through `format`. The value shown is kept apart from whatever it counts.
class RollingNumber : public ComponentOf<RollingNumber> {
public:
    std::function<std::string(std::int64_t)> format = [](std::int64_t value) { return std::to_string(value); };

    // Shows `value` at once.
    void Show(std::int64_t value);
    // Rolls from the value shown now to `value` over `seconds` of scaled time.
    void RollTo(std::int64_t value, float seconds);
    std::int64_t shown() const { return shown_; }
    std::int64_t target() const { return to_; }
    bool rolling() const { return shown_ != to_; }

    void Update() override;

private:
    void Write();

    std::int64_t from_ = 0, to_ = 0, shown_ = 0;
    float elapsed_ = 0, seconds_ = 0;
};

}  // namespace engine
