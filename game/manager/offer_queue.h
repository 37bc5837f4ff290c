#pragma once

#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "game/board/board_host.h"

namespace lapmon {

// The offers take turns: one panel up at a time, none while a screen covers the board, the
// others waiting in the order they asked. A panel sent away by a screen comes back first.
class OfferQueue {
public:
    // Shows at once on a free board with nothing on show or waiting; else the call waits.
    void Ask(OfferCall call, bool boardFree);
    // Once a frame: ends the turn of a panel that went, sends the panel away under a screen, and
    // lets the next one show on a free board.
    void Step(bool boardFree, double now);
    // How long the board stays clear after a screen or an offer goes before a waiting offer comes.
    void SetGap(float seconds) { gap_ = seconds; }
    nlohmann::json Dump() const;

private:
    void Show(OfferCall call);

    std::optional<OfferCall> showing_;
    std::deque<OfferCall> waiting_;
    double freeSince_ = -1e9;
    float gap_ = 0;
};

}  // namespace lapmon
