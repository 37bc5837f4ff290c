#pragma once

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/simulated_ad_network.h"
#include "game/services/ads_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon::testing {

inline constexpr float kFrame = 1.0f / 60;
inline const std::string kTestUnit = "test-rewarded";

inline QnConfig TestConfig() {
    QnConfig config;
    config.VERSION = "2.6.1";
    config.gameQnId = "test-game";
    config.AndroidRewarded = kTestUnit;
    config.ABVersion = 3;
    config.privacyUrl = "https://tamberlo.example/privacy";
    config.languages = {"EN"};
    return config;
}

// Every engine log line while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::SetSink([this](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() { engine::Log::SetSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    engine::Log::Sink previous_;
};


// One run of the program: the simulated network, a recording analytics sink and browser, the
// engine over `prefs`, and the services root made before the first frame.
class ServicesRun {
public:
    explicit ServicesRun(QnConfig config = TestConfig(),
                         engine::SimulatedAdNetwork::Mode mode = engine::SimulatedAdNetwork::Mode::Ready,
                         std::unique_ptr<engine::Prefs> prefs = engine::Prefs::InMemory(),
                         engine::AdSdkConfiguration sdk = {"US", engine::ConsentGeography::Other})
        : network(mode, std::move(sdk)),
          networkScope(network),
          analyticsScope(analytics),
          browserScope(browser),
          engine(std::move(prefs)) {
        CreateServicesRoot(engine.world(), config);
    }

    // One frame as the frame loop runs it: the network's clock and events, then the world's frame.
    void Frame() {
        network.Advance(kFrame);
        network.DeliverEvents();
        engine.Step(kFrame);
    }
    void RunFor(float seconds) {
        for (int i = static_cast<int>(std::lround(seconds / kFrame)); i > 0; --i) Frame();
    }
    // Frames until `condition` holds, at most `seconds` of them; whether it came to hold.
    bool RunUntil(const std::function<bool()>& condition, float seconds) {
        for (int i = static_cast<int>(std::lround(seconds / kFrame)); i > 0 && !condition(); --i) Frame();
        return condition();
    }
    bool WaitUntilReady() {
        return RunUntil([this] { return ads().IsRewardedAdReady(); }, 3);
    }

    QnManager& root() { return *QnManager::instance; }
    AdsManager& ads() { return *root().adsManager; }
    engine::World& world() { return engine.world(); }
    float timeScale() { return world().time().timeScale; }

    engine::SimulatedAdNetwork network;
    engine::AdNetwork::Scope networkScope;
    engine::AnalyticsRecorder analytics;
    engine::AnalyticsSink::Scope analyticsScope;
    engine::BrowserRecorder browser;
    engine::Browser::Scope browserScope;
    engine::Engine engine;
};

}  // namespace lapmon::testing
