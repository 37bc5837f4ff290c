#include "game/services/ads_manager.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/browser.h"
#include "game/services/analytics_manager.h"
#include "game/services/mmp_manager.h"
#include "game/services/qn_data_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon {
namespace {

// Sums of tiny amounts can land a rounding error short of the threshold (0.000001 + 0.00003 + 0.000069).
constexpr double kRoundingSlack = 1e-12;

engine::AdNetwork& Network() { return engine::AdNetwork::Current(); }

}  // namespace

// An SDK event handler that goes quiet once this component is gone.
template <class Method>
auto AdsManager::Handler(Method method) {
    return [self = engine::Ref<AdsManager>(this), method](const auto&... args) {
        if (AdsManager* ads = self.get()) (ads->*method)(args...);
    };
}

void AdsManager::Awake() {
    Root().adsManager = this;
    if (GetRewardedKey().empty()) {
        ConfigWarning("[Ads] not init");
        return;
    }
    if (!engine::AdNetwork::HasCurrent()) {
        engine::Log::Warning("[Ads] no advert network is installed; no advert will be ready");
        return;
    }
    InitialiseSdk();
}

void AdsManager::InitialiseSdk() {
    const bool verbose = Root().qnConfig.LogsEnabled(kLogAds);
    engine::AdCallbacks callbacks;
    callbacks.onInitialised = Handler(&AdsManager::OnSdkInitialised);
    Network().SetCallbacks(std::move(callbacks));
    Network().Initialise(Root().dataManager->DeviceKey(), verbose, {{"disable_all_logs", verbose ? "false" : "true"}});
}

void AdsManager::OnSdkInitialised(const engine::AdSdkConfiguration& configuration) {
    sdkConfiguration_ = configuration;
    Root().mmpManager->Init();
    tooSmallRevenuesRR_ = Root().dataManager->GetZavUderRevenue().value_or(RevenueMap{});
    SetUpRewarded();
}

void AdsManager::SetUpRewarded() {
    if (GetRewardedKey().empty()) return;
    isEnableRewarded_ = true;
    engine::AdCallbacks callbacks;
    callbacks.onRewardReceived = Handler(&AdsManager::OnRewardReceived);
    callbacks.onDisplayed = Handler(&AdsManager::OnDisplayed);
    callbacks.onClicked = Handler(&AdsManager::OnClicked);
    callbacks.onHidden = Handler(&AdsManager::OnHidden);
    callbacks.onLoadFailed = Handler(&AdsManager::OnLoadFailed);
    callbacks.onDisplayFailed = Handler(&AdsManager::OnDisplayFailed);
    callbacks.onRevenuePaid = Handler(&AdsManager::OnRevenuePaid);
    Network().SetCallbacks(std::move(callbacks));
    LoadRewardedAd();
}

bool AdsManager::IsRewardedAdReady() const { return isEnableRewarded_ && Network().IsReady(GetRewardedKey()); }

bool AdsManager::ShowRewarded(RewardedCallback callback) {
    // The slot belongs to the advert on screen until it closes, so a second request is turned
    // down without taking the first one's result.
    if (rewardedVisible_ || !IsRewardedAdReady()) {
        if (callback) callback(false);
        return false;
    }
    aRewarded_ = std::move(callback);
    finishRewarded_ = false;
    Network().Show(GetRewardedKey());
    return true;
}

// A request that is never answered (a failed display drops it, this service going away drops it)
// settles as gone, which reads as false.
engine::Pending<bool> AdsManager::ShowRewarded() {
    engine::Resolver<bool> reward;
    ShowRewarded([reward](bool rewarded) { reward.Resolve(rewarded); });
    return reward.pending();
}

void AdsManager::LoadRewardedAd() {
    if (isEnableRewarded_) Network().Load(GetRewardedKey());
}

void AdsManager::TimeScaleOff() {
    onDisplayTimeScale_ = world().time().timeScale;
    world().SetTimeScale(0);
}

void AdsManager::TimeScaleOn() { world().SetTimeScale(onDisplayTimeScale_); }

void AdsManager::SetGameTimeScale(float scale) {
    if (rewardedVisible_)
        onDisplayTimeScale_ = scale;
    else
        world().SetTimeScale(scale);
}

void AdsManager::DisplayGDPR() {
    if (sdkConfiguration_.consentGeography == engine::ConsentGeography::Gdpr) return Network().ShowConsentForm();
    if (!engine::Browser::HasCurrent()) {
        engine::Log::Warning("[Ads] no browser to open " + Root().qnConfig.privacyUrl);
        return;
    }
    engine::Browser::Current().Open(Root().qnConfig.privacyUrl);
}

const std::string& AdsManager::GetRewardedKey() const { return Root().qnConfig.GetRewardedKey(); }

void AdsManager::OnRewardReceived(const std::string&, const engine::AdReward&, const engine::AdInfo&) {
    finishRewarded_ = true;
}

void AdsManager::OnDisplayed(const std::string&, const engine::AdInfo&) {
    rewardedVisible_ = true;
    TimeScaleOff();
    ++shownThisRun_;
    Root().analyticsManager->RewardedShow();
    Root().dataManager->IncrementRewardedsNb();
}

void AdsManager::OnClicked(const std::string&, const engine::AdInfo&) { Root().analyticsManager->RewardedClick(); }

// The game's own time scale is back and the next advert asked for before the feature hears.
void AdsManager::OnHidden(const std::string&, const engine::AdInfo&) {
    EndDisplay();
    LoadRewardedAd();
    if (RewardedCallback callback = std::exchange(aRewarded_, nullptr)) callback(finishRewarded_);
}

void AdsManager::OnLoadFailed(const std::string&, int) { Invoke(&AdsManager::LoadRewardedAd, kLoadRetrySeconds); }

// The requester is not called back, and its request is dropped only once the game has its time
// back (a display that fails after it began) and the next advert is asked for.
void AdsManager::OnDisplayFailed(const std::string&, int, const engine::AdInfo&) {
    EndDisplay();
    LoadRewardedAd();
    aRewarded_ = nullptr;
}

void AdsManager::OnRevenuePaid(const std::string&, const engine::AdInfo& info) {
    RecordAdData(info);
    ReportRevenue(info);
}

// A time scale set by someone else while the advert was up (the speed-up ends on real time) is
// newer than the saved one and stays.
void AdsManager::EndDisplay() {
    if (!rewardedVisible_) return;
    rewardedVisible_ = false;
    if (world().time().timeScale == 0) TimeScaleOn();
}

void AdsManager::RecordAdData(const engine::AdInfo& info) {
    AnalyticsManager::AdData data;
    data.revenue = static_cast<float>(info.revenue);
    data.country_code = sdkConfiguration_.countryCode;
    data.network_name = info.networkName;
    data.ad_unit_id = info.adUnitId;
    data.network_placement = info.networkPlacement;
    data.placement = info.placement;
    data.creative_id = info.creativeId;
    Root().analyticsManager->RewardedRevenue(std::move(data));
}

// Amounts below the threshold wait, per format, network and country, until their sum reaches it.
void AdsManager::ReportRevenue(const engine::AdInfo& info) {
    const std::string key = info.format + info.networkName + sdkConfiguration_.countryCode;
    double amount = info.revenue;
    if (auto waiting = tooSmallRevenuesRR_.find(key); waiting != tooSmallRevenuesRR_.end()) {
        amount += waiting->second;
        tooSmallRevenuesRR_.erase(waiting);
    }
    if (amount < kReportThreshold - kRoundingSlack) {
        tooSmallRevenuesRR_[key] = amount;
    } else {
        Root().analyticsManager->LogEvent("ad_impression", {{"ad_platform", kAdPlatform},
                                                            {"ad_source", info.networkName},
                                                            {"ad_unit_name", info.adUnitId},
                                                            {"ad_format", info.format},
                                                            {"value", amount},
                                                            {"currency", "USD"}});
    }
    Root().dataManager->SetZavUderRevenue(tooSmallRevenuesRR_);
}

// {"ready", "visible", "shown"}
void AdsManager::AddToDump(nlohmann::json& state) const {
    state["ads"] = {{"ready", IsRewardedAdReady()}, {"visible", rewardedVisible()}, {"shown", shownThisRun()}};
}

}  // namespace lapmon
