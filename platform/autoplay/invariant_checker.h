#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"

namespace lapmon::autoplay {

// Checks after a frame that the board, the save and the economy agree with one another, and that
// nothing touched an object that was gone. Reads the game's objects; it never changes them.
class InvariantChecker {
public:
    static constexpr size_t kKeptMessages = 20;

    explicit InvariantChecker(engine::Engine& engine);

    void Check();
    long framesChecked() const { return framesChecked_; }
    long breaks() const { return breaks_; }
    // The first few breaks, each with the frame it was seen on.
    const std::vector<std::string>& messages() const { return messages_; }

private:
    void CheckTiles();
    void CheckRunners();
    void CheckCoins();
    void CheckStaleAccesses();
    void Break(const std::string& what);

    engine::Engine& engine_;
    long framesChecked_ = 0;
    long breaks_ = 0;
    uint64_t staleAccessesSeen_;
    std::vector<std::string> messages_;
};

}  // namespace lapmon::autoplay
