/*
 * Shows offers one at a time and keeps the others waiting. Ask shows an offer at once or queues
 * it. Step then retires a closed one, withdraws it if the board is busy, or starts the next after
 * a gap.
 */
#include "game/manager/offer_queue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lapmon {

void OfferQueue::Ask(OfferCall call, bool boardFree) {
    if (showing_ && showing_->name == call.name) return;
    auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                [&call](const OfferCall& other) { return other.name == call.name; });
    if (waiting != waiting_.end()) {
        *waiting = std::move(call);
        return;
    }
    if (boardFree && !showing_ && waiting_.empty()) return Show(std::move(call));
    waiting_.push_back(std::move(call));
}

// An offer that no longer applies gives up its turn.
void OfferQueue::Show(OfferCall call) {
    if (call.show && call.show()) showing_ = std::move(call);
}

void OfferQueue::Step(bool boardFree, double now) {
    if (!boardFree && !showing_) freeSince_ = now;
    if (showing_ && !(showing_->shown && showing_->shown())) {
        showing_.reset();
        freeSince_ = now;
    }
    if (showing_ && !boardFree) {
        if (showing_->hide) showing_->hide();
        // Put back at the front, it returns before the others, after a fresh gap.
        waiting_.push_front(std::move(*showing_));
        showing_.reset();
        freeSince_ = now;
        return;
    }
    if (showing_ || !boardFree || waiting_.empty() || now - freeSince_ < gap_) return;
    OfferCall next = std::move(waiting_.front());
    waiting_.pop_front();
    // Already popped, an offer that declines is dropped; freeSince_ stays, so the next Step can
    // try another without a new wait.
    Show(std::move(next));
}

nlohmann::json OfferQueue::Dump() const {
    nlohmann::json queue = nlohmann::json::array();
    for (const OfferCall& call : waiting_) queue.push_back(call.name);
    return {{"showing", showing_ ? nlohmann::json(showing_->name) : nlohmann::json(nullptr)}, {"queue", queue}};
}

}  // namespace lapmon
