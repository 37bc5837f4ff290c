#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/pending.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"

namespace engine::support {

inline std::string Describe(const Awaited<bool>& got) {
    return std::string(got.gone() ? "gone:" : "") + (got ? "yes" : "no");
}
inline std::string Describe(const Awaited<void>& got) { return got ? "happened" : "gone"; }
inline std::string Describe(TweenEnd end) {
    switch (end) {
        case TweenEnd::Completed: return "completed";
        case TweenEnd::Killed: return "killed";
        case TweenEnd::TargetGone: return "target gone";
    }
    return "?";
}

// Awaits what a test hands it and writes down how each wait ended, in a journal that outlives it.
class Waiter : public ComponentOf<Waiter> {
public:
    std::vector<std::string>* journal = nullptr;

    template <class Awaitable>
    Routine Await(Awaitable awaitable) {
        journal->push_back(Describe(co_await std::move(awaitable)));
    }
    // Every click, until the button goes.
    Routine CountClicks(Button& button) {
        for (;;) {
            Awaited<void> click = co_await button.Clicked();
            journal->push_back(Describe(click));
            if (click.gone()) co_return;
        }
    }
};

}  // namespace engine::support
