/*
 * Assigns the player to a sample of the running test on waking and compares stored samples by
 * their versioned name, so raising the version makes older assignments stop matching.
 */
#include "game/services/ab_testing_manager.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/services/qn_data_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon {

void ABTestingManager::Awake() {
    Root().abTestingManager = this;
    // With no configured samples nothing is drawn and the stored value stays. Under version 4 a
    // stored "3-control" matches nothing and is redrawn, as is a sample removed from the
    // configuration.
    if (Root().qnConfig.ABSamples.empty() || HoldsSampleOfThisTest()) return;
    // A sample of an earlier test version (or none) is replaced, so a new test reaches every player.
    const std::vector<std::string> samples = Samples();
    // Relies on Range leaving out its upper bound: two configured samples plus control give
    // indices 0 to 2.
    const int drawn = engine::Random::Range(0, static_cast<int>(samples.size()));
    Root().dataManager->SetPlayerSample(VersionedName(samples[drawn]));
}

bool ABTestingManager::IsPlayerSample(std::string_view name) const {
    const std::string sample = GetPlayerSample();
    return !sample.empty() && sample == VersionedName(name);
}

std::string ABTestingManager::GetPlayerSample() const {
    // A leftover stored sample is hidden while no test runs, so IsPlayerSample is then false for
    // every name.
    if (Root().qnConfig.ABSamples.empty()) return "";
    return Root().dataManager->GetPlayerSample();
}

std::string ABTestingManager::VersionedName(std::string_view name) const {
    return std::to_string(Root().qnConfig.ABVersion) + "-" + Trimmed(name);
}

std::vector<std::string> ABTestingManager::Samples() const {
    std::vector<std::string> samples{std::string(kControl)};
    const std::vector<std::string>& configured = Root().qnConfig.ABSamples;
    samples.insert(samples.end(), configured.begin(), configured.end());
    return samples;
}

bool ABTestingManager::HoldsSampleOfThisTest() const {
    const std::string stored = Root().dataManager->GetPlayerSample();
    const std::vector<std::string> samples = Samples();
    return std::any_of(samples.begin(), samples.end(),
                       [&](const std::string& sample) { return stored == VersionedName(sample); });
}

}  // namespace lapmon
