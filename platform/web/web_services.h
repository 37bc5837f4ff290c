#pragma once

#include <string>
#include <vector>

#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"

namespace lapmon::web {

// The phone's vibration, where the browser offers it; elsewhere nothing happens.
class WebHaptics final : public engine::Haptics {
public:
    void Medium() override;
    void Heavy() override;
    void Success() override;
    void Failure() override;
    void Pattern(const std::vector<int>& milliseconds) override;
};

// Opens web addresses in a new tab that cannot reach back into the game's page.
class WebBrowser final : public engine::Browser {
public:
    // Only openable addresses; anything else is refused with a logged warning.
    void Open(const std::string& url) override;
};

// The page has no file beside its save, so the events go to the browser's console, one JSON
// object a line as the desktop writes them.
class ConsoleAnalytics final : public engine::AnalyticsSink {
public:
    void Event(std::string_view name, const engine::AnalyticsParams& params) override;
};

}  // namespace lapmon::web
