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

void AnalyticsManager::LogEvent(std::string_view name, const engine::AnalyticsParams& params) {
    if (!collectionEnabled_ || !DependenciesResolved()) return;
    engine::AnalyticsSink::Current().Event(name, params);
}

bool AnalyticsManager::DependenciesResolved() { return engine::AnalyticsSink::HasCurrent(); }

}  // namespace lapmon
