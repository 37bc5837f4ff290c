/*
 * Tracks the current state, its running time and at most one cross-fade, beside the bools and
 * triggers. Play, CrossFade and any trigger with a transition all end in CrossFadeInFixedTime,
 * which restarts the clocks that Update then advances. A non-empty previous_ is what marks a fade
 * as running.
 */
#include "engine/render/animator.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Animator::SetTrigger(std::string_view name) {
    // Recorded before the lookup, so the history also holds triggers that are used up by a
    // transition.
    fired_.push_back({std::string(name), world().time().time});
    if (fired_.size() > kTriggerHistory) fired_.pop_front();
    auto transition = transitions_.find(name);
    if (transition != transitions_.end())
        CrossFadeInFixedTime(transition->second.state, transition->second.fadeSeconds);
    else
        setTriggers_.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    auto found = setTriggers_.find(name);
    if (found != setTriggers_.end()) setTriggers_.erase(found);
}

bool Animator::IsTriggerSet(std::string_view name) const { return setTriggers_.contains(name); }

void Animator::SetBool(std::string_view name, bool value) {
    auto found = bools_.find(name);
    if (found != bools_.end())
        found->second = value;
    else
        bools_.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto found = bools_.find(name);
    return found != bools_.end() && found->second;
}

void Animator::AddTriggerTransition(std::string trigger, std::string state, float fadeSeconds) {
    transitions_[std::move(trigger)] = {std::move(state), fadeSeconds};
}

void Animator::SetStateLength(std::string state, float seconds) {
    // Written as a negation so that NaN is refused as well.
    if (!(seconds > 0)) {
        Log::Error("Animator: a state length must be positive; kept the old one");
        return;
    }
    stateLengths_[std::move(state)] = seconds;
}

float Animator::StateLength(std::string_view state) const {
    auto found = stateLengths_.find(state);
    return found != stateLengths_.end() ? found->second : 1.0f;
}

void Animator::Play(std::string state) { CrossFadeInFixedTime(std::move(state), 0); }

void Animator::CrossFade(std::string state, float normalizedDuration) {
    // The length must be read before the name is moved away. A quarter of a 2 second state fades
    // for 0.5 seconds.
    float seconds = normalizedDuration * StateLength(state);
    CrossFadeInFixedTime(std::move(state), seconds);
}

void Animator::CrossFadeInFixedTime(std::string state, float seconds) {
    // Must run before current_ is overwritten. The first state ever set has nothing to fade from,
    // so it starts without a transition, and a fade begun during another drops the older state.
    previous_ = seconds > 0 ? current_ : std::string();
    current_ = std::move(state);
    stateTime_ = 0;
    fadeSeconds_ = seconds > 0 ? seconds : 0;
    fadeElapsed_ = 0;
}

// The check also prevents a division by zero, since previous_ is filled only when fadeSeconds_ is
// positive.
float Animator::transitionProgress() const { return IsInTransition() ? fadeElapsed_ / fadeSeconds_ : 1.0f; }

void Animator::Update() {
    float dt = world().time().deltaTime * speed_;
    stateTime_ += dt;
    if (!IsInTransition()) return;
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fadeSeconds_) previous_.clear();
}

}  // namespace engine
