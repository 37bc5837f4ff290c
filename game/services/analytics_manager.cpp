/*
 * Counts this run's rewarded adverts, keeps their revenue records and sends each as an event to
 * the installed sink. The Rewarded methods update the session themselves and pass the event to
 * LogEvent, the single place that decides whether it goes out. An event that is dropped there
 * still leaves its count or record in the session.
 */
#include "game/services/analytics_manager.h"

#include "engine/core/log.h"
#include "game/services/qn_manager.h"

namespace lapmon {

void AnalyticsManager::Awake() {
    Root().analyticsManager = this;
    if (!DependenciesResolved()) engine::Log::Warning("services: no analytics sink is installed; events are dropped");
    // Switched on whatever the check found, as the analytics service expects.
    collectionEnabled_ = true;
}

// What is counted is also written, so that the counts outlive the run.
void AnalyticsManager::RewardedShow() {
    // Raised before the event is built, so the first advert shown is sent with count 1.
    ++session_.rewardedShows;
    LogEvent("rewarded_shown", {{"count", session_.rewardedShows}});
}

void AnalyticsManager::RewardedClick() {
    ++session_.rewardedClicks;
    LogEvent("rewarded_clicked", {{"count", session_.rewardedClicks}});
}

void AnalyticsManager::RewardedRevenue(AdData data) {
    LogEvent("rewarded_revenue", {{"revenue", data.revenue},
                                  {"country_code", data.country_code},
                                  {"currency", data.currency},
                                  {"network_name", data.network_name},
                                  {"ad_unit_id", data.ad_unit_id},
                                  {"network_placement", data.network_placement},
                                  {"placement", data.placement},
                                  {"creative_id", data.creative_id}});
    // Has to stay after LogEvent: the move empties the strings the event is built from.
    session_.ads_rewarded.push_back(std::move(data));
}

void AnalyticsManager::LogEvent(std::string_view name, const engine::AnalyticsParams& params) {
    // The sink is looked up for each event, so one installed after Awake still receives the later
    // events.
    if (!collectionEnabled_ || !DependenciesResolved()) return;
    engine::AnalyticsSink::Current().Event(name, params);
}

bool AnalyticsManager::DependenciesResolved() { return engine::AnalyticsSink::HasCurrent(); }

}  // namespace lapmon
