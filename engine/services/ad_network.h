#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/current_service.h"

namespace engine {

// What the network tells about one advert.
struct AdInfo {
    std::string adUnitId;
    std::string format;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeId;
    double revenue = 0;  // US dollars
    friend bool operator==(const AdInfo&, const AdInfo&) = default;
};

struct AdReward {
    std::string label;
    int amount = 0;
    friend bool operator==(const AdReward&, const AdReward&) = default;
};

enum class ConsentGeography { Unknown, Gdpr, Other };

// Delivered once initialisation is over.
struct AdSdkConfiguration {
    std::string countryCode;
    ConsentGeography consentGeography = ConsentGeography::Unknown;
    friend bool operator==(const AdSdkConfiguration&, const AdSdkConfiguration&) = default;
};

enum class AdEventKind {
    Initialised,
    Loaded,
    RewardReceived,
    Displayed,
    Clicked,
    Hidden,
    LoadFailed,
    DisplayFailed,
    RevenuePaid,
};

struct AdEvent {
    AdEventKind kind;
    std::string adUnitId;
    AdInfo info;
    AdReward reward;                   // RewardReceived
    int errorCode = 0;                 // LoadFailed, DisplayFailed
    AdSdkConfiguration configuration;  // Initialised
};

// The game's handlers; an unset one lets its events pass unseen.
struct AdCallbacks {
    std::function<void(const AdSdkConfiguration&)> onInitialised;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onLoaded;
    std::function<void(const std::string& adUnitId, const AdReward&, const AdInfo&)> onRewardReceived;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onDisplayed;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onClicked;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onHidden;
    std::function<void(const std::string& adUnitId, int errorCode)> onLoadFailed;
    std::function<void(const std::string& adUnitId, int errorCode, const AdInfo&)> onDisplayFailed;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onRevenuePaid;
};

// Events waiting for the main thread. Any thread may push.
class AdEventQueue {
public:
    void Push(AdEvent event);
    // Everything queued so far, oldest first; the queue is empty afterwards.
    std::vector<AdEvent> TakeAll();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<AdEvent> events_;
};

// An advert mediation network. Implementations report through events(); the frame loop calls
// DeliverEvents between frames, so every handler runs on the main thread.
class AdNetwork : public CurrentService<AdNetwork> {
public:
    static constexpr const char* kServiceName = "advert network";
    using Parameters = std::map<std::string, std::string>;

    virtual ~AdNetwork() = default;

    virtual void Initialise(const std::string& userId, bool verbose, const Parameters& extraParameters) = 0;
    virtual void Load(const std::string& adUnitId) = 0;
    virtual bool IsReady(const std::string& adUnitId) const = 0;
    virtual void Show(const std::string& adUnitId) = 0;
    virtual void ShowConsentForm() = 0;
    virtual void ShowMediationDebugger() = 0;

    void SetCallbacks(AdCallbacks callbacks) { callbacks_ = std::move(callbacks); }
    AdEventQueue& events() { return events_; }
    // Hands the queued events to the callbacks in order. Events that handlers cause wait for the
    // next call.
    void DeliverEvents();

private:
    void Deliver(const AdEvent& event) const;

    AdCallbacks callbacks_;
    AdEventQueue events_;
};

}  // namespace engine
