#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

struct FiredTrigger {
    std::string name;
    double time = 0;  // scaled time since start
    friend bool operator==(const FiredTrigger&, const FiredTrigger&) = default;
};

// Animation state that the renderer reads: the current state and how far into it, a cross-fade
// from the previous one, bools, and the triggers fired lately. The model's graph is reduced to
// trigger transitions: a trigger with one moves to its state and is used up; one without stays
// set until reset. Time runs in scaled time times `speed`.
class Animator : public ComponentOf<Animator> {
public:
    static constexpr size_t kTriggerHistory = 16;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Oldest first, the last kTriggerHistory.
    const std::deque<FiredTrigger>& firedTriggers() const { return fired_; }
    void SetBool(std::string_view name, bool value);
    // False when never set.
    bool GetBool(std::string_view name) const;

    void AddTriggerTransition(std::string trigger, std::string state, float fadeSeconds);
    // Seconds that one pass of a state lasts; 1 unless set. Normalised cross-fades use it.
    void SetStateLength(std::string state, float seconds);
    float StateLength(std::string_view state) const;

    void Play(std::string state);
    // The fade lasts `normalizedDuration` passes of the new state.
    void CrossFade(std::string state, float normalizedDuration);
    void CrossFadeInFixedTime(std::string state, float seconds);

    const std::string& currentState() const { return current_; }
    // The state being faded out; empty when no fade runs.
    const std::string& previousState() const { return previous_; }
    float stateTime() const { return stateTime_; }
    bool IsInTransition() const { return !previous_.empty(); }
    // 0 to 1 through the running fade; 1 when none runs.
    float transitionProgress() const;
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    void Update() override;

private:
    struct Transition {
        std::string state;
        float fadeSeconds = 0;
    };

    std::string current_;
    std::string previous_;
    float stateTime_ = 0;
    float fadeSeconds_ = 0;
    float fadeElapsed_ = 0;
    float speed_ = 1;
    std::set<std::string, std::less<>> setTriggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, Transition, std::less<>> transitions_;
    std::map<std::string, float, std::less<>> stateLengths_;
    std::deque<FiredTrigger> fired_;
};

}  // namespace engine
