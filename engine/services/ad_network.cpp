/*
 * Carries advert events from the thread that reports them to the game's handlers. Push appends
 * under a lock; DeliverEvents takes the whole batch in one step and then runs the handlers one by
 * one. The kind of an event picks the callback and which of its fields are passed on.
 */
#include "engine/services/ad_network.h"

#include <utility>

namespace engine {
namespace {

template <class Callback, class... Args>
void CallIfSet(const Callback& callback, const Args&... args) {
    // An empty std::function throws when called, so an unset handler has to be skipped here.
    if (callback) callback(args...);
}

}  // namespace

void AdEventQueue::Push(AdEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<AdEvent> AdEventQueue::TakeAll() {
    std::lock_guard lock(mutex_);
    // Swaps in an empty list under the lock, so an event pushed meanwhile lands either in this
    // batch or in the next.
    return std::exchange(events_, {});
}

size_t AdEventQueue::size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

void AdNetwork::DeliverEvents() {
    // TakeAll has released the lock by now, so a handler can push new events without deadlock.
    for (const AdEvent& event : events_.TakeAll()) Deliver(event);
}

void AdNetwork::Deliver(const AdEvent& e) const {
    const AdCallbacks c = callbacks_;  // a handler may replace the callbacks while it runs
    switch (e.kind) {
        case AdEventKind::Initialised:
            CallIfSet(c.onInitialised, e.configuration);
            break;
        case AdEventKind::Loaded:
            CallIfSet(c.onLoaded, e.adUnitId, e.info);
            break;
        case AdEventKind::RewardReceived:
            CallIfSet(c.onRewardReceived, e.adUnitId, e.reward, e.info);
            break;
        case AdEventKind::Displayed:
            CallIfSet(c.onDisplayed, e.adUnitId, e.info);
            break;
        case AdEventKind::Clicked:
            CallIfSet(c.onClicked, e.adUnitId, e.info);
            break;
        case AdEventKind::Hidden:
            CallIfSet(c.onHidden, e.adUnitId, e.info);
            break;
        case AdEventKind::LoadFailed:
            CallIfSet(c.onLoadFailed, e.adUnitId, e.errorCode);
            break;
        case AdEventKind::DisplayFailed:
            CallIfSet(c.onDisplayFailed, e.adUnitId, e.errorCode, e.info);
            break;
        case AdEventKind::RevenuePaid:
            CallIfSet(c.onRevenuePaid, e.adUnitId, e.info);
            break;
    }
}

}  // namespace engine
