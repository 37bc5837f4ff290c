#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/pending.h"
#include "engine/services/ad_network.h"
#include "game/services/base_manager.h"

namespace lapmon {

// Rewarded video adverts: keeps one loaded at all times, shows it when a feature asks, tells the
// feature whether the reward was earned, freezes the game's time while it is on screen and
// reports its revenue. Reached as QnManager::instance->adsManager.
class AdsManager : public engine::ComponentOf<AdsManager, BaseManager> {
public:
    using RewardedCallback = std::function<void(bool rewarded)>;
    using RevenueMap = std::map<std::string, double>;

    static constexpr const char* kAdPlatform = "SimulatedMediation";
    static constexpr double kReportThreshold = 0.0001;  // US dollars
    static constexpr float kLoadRetrySeconds = 2;       // scaled time

    // Registers itself and starts the advert SDK when a rewarded unit is configured.
    void Awake() override;

    bool IsRewardedAdReady() const;
    bool IsRewardBasedVideo() const { return IsRewardedAdReady(); }
    // Shows the ready advert and returns true; `callback` later hears whether the reward was
    // earned, unless the display fails. Without a ready advert, or while one is on screen,
    // calls `callback(false)` at once and returns false.
    bool ShowRewarded(RewardedCallback callback);
    // The same for a routine: `bool rewarded = co_await ads.ShowRewarded();` is true only when the
    // reward was earned; false at once without a ready advert, and false when the advert closed
    // early, failed to display or this service went away. The game's time is back when it resumes.
    engine::Pending<bool> ShowRewarded();
    void LoadRewardedAd();
    bool rewardedVisible() const { return rewardedVisible_; }
    void TimeScaleOff();
    void TimeScaleOn();
    // The settings panel's privacy entry: the consent form in the consent region, else the
    // privacy-policy page.
    void DisplayGDPR();

    const std::string& GetRewardedKey() const;
    int shownThisRun() const { return shownThisRun_; }
    void AddToDump(nlohmann::json& state) const override;
    const RevenueMap& tooSmallRevenues() const { return tooSmallRevenuesRR_; }

private:
    void InitialiseSdk();
    void SetUpRewarded();
    template <class Method>
    auto Handler(Method method);

    void OnSdkInitialised(const engine::AdSdkConfiguration& configuration);
    void OnRewardReceived(const std::string& adUnitId, const engine::AdReward& reward, const engine::AdInfo& info);
    void OnDisplayed(const std::string& adUnitId, const engine::AdInfo& info);
    void OnClicked(const std::string& adUnitId, const engine::AdInfo& info);
    void OnHidden(const std::string& adUnitId, const engine::AdInfo& info);
    void OnLoadFailed(const std::string& adUnitId, int errorCode);
    void OnDisplayFailed(const std::string& adUnitId, int errorCode, const engine::AdInfo& info);
    void OnRevenuePaid(const std::string& adUnitId, const engine::AdInfo& info);

    void EndDisplay();
    void RecordAdData(const engine::AdInfo& info);
    void ReportRevenue(const engine::AdInfo& info);

    bool rewardedVisible_ = false;
    RewardedCallback aRewarded_;
    bool finishRewarded_ = false;
    bool isEnableRewarded_ = false;
    engine::AdSdkConfiguration sdkConfiguration_;
    float onDisplayTimeScale_ = 1;
    RevenueMap tooSmallRevenuesRR_;
    int shownThisRun_ = 0;
};

}  // namespace lapmon
