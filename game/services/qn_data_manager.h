#pragma once

#include <map>
#include <optional>
#include <string>

#include "game/services/base_manager.h"

namespace lapmon {

// The publisher services' own entries in the game's store.
class QnDataManager : public engine::ComponentOf<QnDataManager, BaseManager> {
public:
    using RevenueMap = std::map<std::string, double>;

    static constexpr const char* kRevenueKey = "qn_zavUderRevenue";
    static constexpr const char* kRewardedsNbKey = "qn_rewardedsNb";
    static constexpr const char* kDebugWindowKey = "qn_debugWindowOpened";
    static constexpr const char* kPlayerSampleKey = "qn_playerSample";
    static constexpr const char* kDeviceKeyKey = "qn_deviceKey";

    // Registers itself and, at the first start, makes this install's device key.
    void Awake() override;

    // Nothing when no map is stored, or when the stored one cannot be read (with a warning).
    std::optional<RevenueMap> GetZavUderRevenue() const;
    void SetZavUderRevenue(const RevenueMap& revenues);
    void IncrementRewardedsNb();
    int GetRewardedsNb() const;

    bool GetDebugWindowOpened() const;
    void SetDebugWindowOpened(bool opened);
    // The sample in its versioned form ("3-control"); empty when none is stored.
    std::string GetPlayerSample() const;
    void SetPlayerSample(const std::string& sample);

    // The advertising user of this install: the configured key when one is set (for tests),
    // otherwise the one made at the first start.
    std::string DeviceKey() const;

private:
    std::string NewDeviceKey() const;
};

}  // namespace lapmon
