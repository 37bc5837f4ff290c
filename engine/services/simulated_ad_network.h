#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/services/ad_network.h"

namespace engine {

// The advert network for development and tests. A load makes an advert ready a second later; a
// shown advert is a full-screen card whose countdown rewards when it runs out, and whose close
// control ends it early without a reward. It runs on real time handed in by the frame loop, so
// it keeps going while the game's time scale is 0.
class SimulatedAdNetwork final : public AdNetwork {
public:
    enum class Mode { Ready, Never, FailLoad, FailDisplay };
    // How an advert ends when a script decides it.
    enum class Outcome { Reward, Close, Fail };

    static constexpr float kLoadSeconds = 1;
    static constexpr float kCountdownSeconds = 5;
    static constexpr double kRevenue = 0.00004;  // US dollars an impression
    static constexpr const char* kNetworkName = "SimulatedNetwork";
    static constexpr const char* kFormat = "REWARDED";
    static constexpr int kNoFillError = 204;
    static constexpr int kDisplayError = -23;

    // "ready", "never", "fail-load", "fail-display".
    static std::optional<Mode> ModeFromText(std::string_view text);
    // "reward", "close", "fail".
    static std::optional<Outcome> OutcomeFromText(std::string_view text);

    explicit SimulatedAdNetwork(Mode mode = Mode::Ready,
                                AdSdkConfiguration configuration = {"US", ConsentGeography::Other});

    void Initialise(const std::string& userId, bool verbose, const Parameters& extraParameters) override;
    void Load(const std::string& adUnitId) override;
    bool IsReady(const std::string& adUnitId) const override;
    void Show(const std::string& adUnitId) override;
    void ShowConsentForm() override { ++consentFormsShown_; }
    void ShowMediationDebugger() override { ++debuggersShown_; }

    // Runs the loads and the countdown on; call once a frame with the frame's real time.
    void Advance(float realDeltaSeconds);
    // Ends the advert on screen that way at once, or else the next one as soon as it is shown.
    void SetNextOutcome(Outcome outcome);
    // The card's close control.
    void Close();
    // Told of every decision from outside ("outcome reward", "close"), so a run can be recorded.
    void ObserveControls(std::function<void(const std::string&)> observer) { controlObserver_ = std::move(observer); }

    bool IsShowing() const { return card_.has_value(); }
    float SecondsLeft() const { return card_ ? card_->secondsLeft : 0; }
    int ShownCount() const { return shownCount_; }
    bool IsLoading(const std::string& adUnitId) const { return loading_.count(adUnitId) > 0; }

    // What the game handed to Initialise.
    const std::string& userId() const { return userId_; }
    bool verbose() const { return verbose_; }
    const Parameters& extraParameters() const { return extraParameters_; }
    int consentFormsShown() const { return consentFormsShown_; }
    int debuggersShown() const { return debuggersShown_; }

private:
    struct Card {
        AdInfo info;
        float secondsLeft;
    };

    void AdvanceLoads(float realDeltaSeconds);
    void FinishLoad(const std::string& adUnitId);
    void EndCard(bool rewarded);
    void FailDisplay(const std::string& adUnitId, const AdInfo& info);
    AdInfo InfoFor(const std::string& adUnitId) const;
    void Push(AdEvent event);

    Mode mode_;
    AdSdkConfiguration configuration_;
    std::function<void(const std::string&)> controlObserver_;
    std::map<std::string, float> loading_;  // seconds until each unit's load ends
    std::set<std::string> ready_;
    std::optional<Card> card_;
    std::optional<Outcome> nextOutcome_;
    int shownCount_ = 0;
    std::string userId_;
    bool verbose_ = false;
    Parameters extraParameters_;
    int consentFormsShown_ = 0;
    int debuggersShown_ = 0;
};

}  // namespace engine
