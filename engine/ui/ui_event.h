#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The listeners of a widget event, called in the order they were added.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Works on a copy, so a listener may add or remove listeners while it runs.
    void Invoke(Args... args) const {
        std::vector<Listener> snapshot = listeners_;
        for (const Listener& listener : snapshot) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
