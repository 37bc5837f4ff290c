#pragma once

#include <string>
#include <vector>

#include "engine/services/current_service.h"

namespace engine {

enum class HapticKind { Medium, Heavy, Success, Failure, Pattern };

// Vibration feedback: two impacts, two patterns, and patterns of the caller's own.
class Haptics : public CurrentService<Haptics> {
public:
    // CurrentService puts this name in the error it throws when none is installed.
    static constexpr const char* kServiceName = "haptics";

    virtual ~Haptics() = default;
    virtual void Medium() = 0;
    virtual void Heavy() = 0;
    virtual void Success() = 0;
    virtual void Failure() = 0;
    // Milliseconds of vibration and of pause in turn, starting with a vibration.
    virtual void Pattern(const std::vector<int>& milliseconds) = 0;

    // A pattern as a platform takes it: "20,60,20".
    static std::string Written(const std::vector<int>& milliseconds) {
        std::string text;
        for (int ms : milliseconds) text += (text.empty() ? "" : ",") + std::to_string(ms);
        return text;
    }
};

// The headless stand-in: records each request, and the milliseconds of each pattern.
class HapticsRecorder final : public Haptics {
public:
    void Medium() override { calls_.push_back(HapticKind::Medium); }
    void Heavy() override { calls_.push_back(HapticKind::Heavy); }
    void Success() override { calls_.push_back(HapticKind::Success); }
    void Failure() override { calls_.push_back(HapticKind::Failure); }
    void Pattern(const std::vector<int>& milliseconds) override {
        calls_.push_back(HapticKind::Pattern);
        patterns_.push_back(milliseconds);
    }

    const std::vector<HapticKind>& calls() const { return calls_; }
    const std::vector<std::vector<int>>& patterns() const { return patterns_; }

private:
    std::vector<HapticKind> calls_;
    std::vector<std::vector<int>> patterns_;
};

}  // namespace engine
