/*
 * Plays the part of an advert network with timers in place of real adverts. Load starts a
 * countdown for a unit, Advance runs the countdowns and moves a finished unit into the ready set,
 * and Show spends that ready mark to put up the single card. The card then ends through its own
 * countdown, Close or SetNextOutcome. Results are not returned to the caller: Push queues them as
 * events, which reach the game's callbacks at the next DeliverEvents.
 */
#include "engine/services/simulated_ad_network.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

const char* EventName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Initialised: return "initialised";
        case AdEventKind::Loaded: return "loaded";
        case AdEventKind::RewardReceived: return "reward received";
        case AdEventKind::Displayed: return "displayed";
        case AdEventKind::Clicked: return "clicked";
        case AdEventKind::Hidden: return "hidden";
        case AdEventKind::LoadFailed: return "load failed";
        case AdEventKind::DisplayFailed: return "display failed";
        case AdEventKind::RevenuePaid: return "revenue paid";
    }
    // Reached only by a value outside the enumeration, since the switch names each kind.
    return "?";
}

}  // namespace

std::optional<SimulatedAdNetwork::Mode> SimulatedAdNetwork::ModeFromText(std::string_view text) {
    if (text == "ready") return Mode::Ready;
    if (text == "never") return Mode::Never;
    if (text == "fail-load") return Mode::FailLoad;
    if (text == "fail-display") return Mode::FailDisplay;
    return std::nullopt;
}

std::optional<SimulatedAdNetwork::Outcome> SimulatedAdNetwork::OutcomeFromText(std::string_view text) {
    if (text == "reward") return Outcome::Reward;
    if (text == "close") return Outcome::Close;
    if (text == "fail") return Outcome::Fail;
    return std::nullopt;
}

SimulatedAdNetwork::SimulatedAdNetwork(Mode mode, AdSdkConfiguration configuration)
    : mode_(mode), configuration_(std::move(configuration)) {}

void SimulatedAdNetwork::Initialise(const std::string& userId, bool verbose, const Parameters& extraParameters) {
    userId_ = userId;
    // Set before the Push below, so that the initialised event is itself logged when verbose.
    verbose_ = verbose;
    extraParameters_ = extraParameters;
    AdEvent event{AdEventKind::Initialised, ""};
    event.configuration = configuration_;
    Push(std::move(event));
}

void SimulatedAdNetwork::Load(const std::string& adUnitId) {
    // "never" has no advert to give and never says so.
    if (mode_ == Mode::Never || ready_.count(adUnitId) > 0) return;
    // try_emplace leaves a running load alone: a second Load half a second in does not start the
    // one-second wait again.
    loading_.try_emplace(adUnitId, kLoadSeconds);
}

bool SimulatedAdNetwork::IsReady(const std::string& adUnitId) const { return ready_.count(adUnitId) > 0; }

void SimulatedAdNetwork::Show(const std::string& adUnitId) {
    const AdInfo info = InfoFor(adUnitId);
    // With a card already up the erase is skipped, so the unit asked for stays ready for a later
    // Show. Otherwise the erase both tests for readiness and uses the advert up, and the unit
    // needs a new Load.
    if (card_ || ready_.erase(adUnitId) == 0) return FailDisplay(adUnitId, info);
    // Taken only once a ready advert is used up, so a refused Show above leaves the scripted
    // outcome waiting for the next one.
    const std::optional<Outcome> outcome = std::exchange(nextOutcome_, std::nullopt);
    if (mode_ == Mode::FailDisplay || outcome == Outcome::Fail) return FailDisplay(adUnitId, info);

    card_ = Card{info, kCountdownSeconds};
    ++shownCount_;
    Push({AdEventKind::Displayed, adUnitId, info});
    Push({AdEventKind::RevenuePaid, adUnitId, info});
    if (outcome) EndCard(*outcome == Outcome::Reward);
}

void SimulatedAdNetwork::Advance(float realDeltaSeconds) {
    AdvanceLoads(realDeltaSeconds);
    if (!card_) return;
    card_->secondsLeft -= realDeltaSeconds;
    if (card_->secondsLeft <= 0) EndCard(true);
}

void SimulatedAdNetwork::SetNextOutcome(Outcome outcome) {
    // Indexed by the enumerator's value, so the order must match Outcome. The words are those
    // OutcomeFromText reads.
    static constexpr const char* kOutcomeTexts[] = {"reward", "close", "fail"};
    if (controlObserver_) controlObserver_(std::string("outcome ") + kOutcomeTexts[static_cast<int>(outcome)]);
    if (!card_) {
        nextOutcome_ = outcome;
        return;
    }
    if (outcome == Outcome::Fail) {
        // Copied out because the reset destroys the card that holds it. Displayed and RevenuePaid
        // were queued when the card went up, so here DisplayFailed follows them and takes the
        // place of Hidden.
        const AdInfo info = card_->info;
        card_.reset();
        return FailDisplay(info.adUnitId, info);
    }
    EndCard(outcome == Outcome::Reward);
}

void SimulatedAdNetwork::Close() {
    if (controlObserver_) controlObserver_("close");
    if (card_) EndCard(false);
}

void SimulatedAdNetwork::AdvanceLoads(float realDeltaSeconds) {
    // Names are gathered first because FinishLoad erases from loading_, which would invalidate
    // this loop's iterator. Loads ending in the same step finish in key order, not in the order
    // requested.
    std::vector<std::string> finished;
    for (auto& [unit, secondsLeft] : loading_)
        if ((secondsLeft -= realDeltaSeconds) <= 0) finished.push_back(unit);
    for (const std::string& unit : finished) FinishLoad(unit);
}

void SimulatedAdNetwork::FinishLoad(const std::string& adUnitId) {
    loading_.erase(adUnitId);
    if (mode_ == Mode::FailLoad) {
        AdEvent event{AdEventKind::LoadFailed, adUnitId};
        event.errorCode = kNoFillError;
        return Push(std::move(event));
    }
    ready_.insert(adUnitId);
    Push({AdEventKind::Loaded, adUnitId, InfoFor(adUnitId)});
}

// Needs a card on screen, which each caller makes sure of. The reward is queued ahead of Hidden,
// so a game that settles up on Hidden already knows of it.
void SimulatedAdNetwork::EndCard(bool rewarded) {
    const AdInfo info = card_->info;
    card_.reset();
    if (rewarded) {
        AdEvent event{AdEventKind::RewardReceived, info.adUnitId, info};
        event.reward = {"reward", 1};
        Push(std::move(event));
    }
    Push({AdEventKind::Hidden, info.adUnitId, info});
}

void SimulatedAdNetwork::FailDisplay(const std::string& adUnitId, const AdInfo& info) {
    AdEvent event{AdEventKind::DisplayFailed, adUnitId, info};
    event.errorCode = kDisplayError;
    Push(std::move(event));
}

AdInfo SimulatedAdNetwork::InfoFor(const std::string& adUnitId) const {
    AdInfo info;
    info.adUnitId = adUnitId;
    info.format = kFormat;
    info.networkName = kNetworkName;
    info.networkPlacement = "simulated-" + adUnitId;
    // After two shows this gives simulated-creative-3. Show asks before it raises the count, so an
    // advert keeps its id from Loaded to Hidden unless another is shown in between.
    info.creativeId = "simulated-creative-" + std::to_string(shownCount_ + 1);
    info.revenue = kRevenue;
    return info;
}

void SimulatedAdNetwork::Push(AdEvent event) {
    if (verbose_) Log::Info(std::string("simulated advert network: ") + EventName(event.kind) + " " + event.adUnitId);
    events().Push(std::move(event));
}

}  // namespace engine
