/*
 * Lets game code ask for one of four kinds of vibration through the installed instance, whether
 * that drives a device or only keeps a list.
 */
#pragma once

#include <vector>

#include "engine/services/current_service.h"

namespace engine {

// Each value matches one request method of Haptics.
enum class HapticKind { Medium, Heavy, Success, Failure };

// Vibration feedback: two impacts and two patterns.
class Haptics : public CurrentService<Haptics> {
public:
    // CurrentService puts this name in the error it throws when none is installed.
    static constexpr const char* kServiceName = "haptics";

    virtual ~Haptics() = default;
    virtual void Medium() = 0;
    virtual void Heavy() = 0;
    virtual void Success() = 0;
    virtual void Failure() = 0;
};

// The headless stand-in: records each request.
class HapticsRecorder final : public Haptics {
public:
    void Medium() override { calls_.push_back(HapticKind::Medium); }
    void Heavy() override { calls_.push_back(HapticKind::Heavy); }
    void Success() override { calls_.push_back(HapticKind::Success); }
    void Failure() override { calls_.push_back(HapticKind::Failure); }

    // Oldest first, with repeats kept.
    const std::vector<HapticKind>& calls() const { return calls_; }

private:
    std::vector<HapticKind> calls_;
};

}  // namespace engine
