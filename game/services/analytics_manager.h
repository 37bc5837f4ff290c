#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/analytics.h"
#include "game/services/base_manager.h"

namespace lapmon {

// The services' analytics: counts of this run's rewarded adverts and their revenue records, each
// also sent as an event, and named events passed on to the installed analytics sink.
class AnalyticsManager : public engine::ComponentOf<AnalyticsManager, BaseManager> {
public:
    // One rewarded revenue report.
    struct AdData {
        float revenue = 0;
        std::string country_code;
        std::string currency;
        std::string network_name;
        std::string ad_unit_id;
        std::string network_placement;
        std::string placement;
        std::string creative_id;
    };

    // This run's record.
    struct Session {
        int rewardedShows = 0;
        int rewardedClicks = 0;
        std::vector<AdData> ads_rewarded;
    };

    // Registers itself, runs the start-up dependency check and then switches collection on.
    void Awake() override;

    void RewardedShow();
    void RewardedClick();
    // Appends the record to this run's list of rewarded revenue reports.
    void RewardedRevenue(AdData data);
    Session& GetSession() { return session_; }

    // Dropped until collection is on, and when no sink is installed.
    void LogEvent(std::string_view name, const engine::AnalyticsParams& params);
    bool collectionEnabled() const { return collectionEnabled_; }

private:
    static bool DependenciesResolved();

    Session session_;
    bool collectionEnabled_ = false;
};

}  // namespace lapmon
