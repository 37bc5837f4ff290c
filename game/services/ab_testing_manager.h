#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/services/base_manager.h"

namespace lapmon {

// The A/B test: each player belongs to one sample of the running test, "control" or one of the
// configured ABSamples, drawn once and kept in the store in its versioned form ("3-control").
class ABTestingManager : public engine::ComponentOf<ABTestingManager, BaseManager> {
public:
    static constexpr std::string_view kControl = "control";

    // Registers itself and draws the player's sample when the store holds none of this test.
    void Awake() override;

    // Whether the player's sample is `name` (blanks trimmed) of the running test.
    bool IsPlayerSample(std::string_view name) const;
    // The versioned sample; empty when no test runs.
    std::string GetPlayerSample() const;
    // The stored form of a sample name: the test's version, "-", the name without its blanks.
    std::string VersionedName(std::string_view name) const;
    // "control" followed by the configured samples.
    std::vector<std::string> Samples() const;

private:
    bool HoldsSampleOfThisTest() const;
};

}  // namespace lapmon
