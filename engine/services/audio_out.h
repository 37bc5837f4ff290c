#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/current_service.h"

namespace engine {

// The sound output. Clips are names the output knows (it synthesises or loads them itself).
class AudioOut : public CurrentService<AudioOut> {
public:
    static constexpr const char* kServiceName = "audio output";

    virtual ~AudioOut() = default;

    virtual void PlayClip(std::string_view clip, float volume) = 0;
    // Repeats the clip until stopped; the id returned names it afterwards.
    virtual int StartLoop(std::string_view clip, float volume) = 0;
    virtual void SetLoopVolume(int loop, float volume) = 0;
    virtual void StopLoop(int loop) = 0;
    // Silences everything without stopping it.
    virtual void SetMuted(bool muted) = 0;
    virtual bool muted() const = 0;
    // Seconds; 0 for a clip it does not know.
    virtual float ClipLength(std::string_view clip) const = 0;
};

struct AudioCall {
    enum class Kind { PlayClip, StartLoop, SetLoopVolume, StopLoop, SetMuted };
    Kind kind;
    std::string clip;  // PlayClip, StartLoop
    float volume = 0;  // PlayClip, StartLoop, SetLoopVolume
    int loop = 0;      // StartLoop, SetLoopVolume, StopLoop
    bool muted = false;
    friend bool operator==(const AudioCall&, const AudioCall&) = default;
};

// The headless output: plays nothing and records every call.
class AudioOutRecorder final : public AudioOut {
public:
    void PlayClip(std::string_view clip, float volume) override;
    int StartLoop(std::string_view clip, float volume) override;
    void SetLoopVolume(int loop, float volume) override;
    void StopLoop(int loop) override;
    void SetMuted(bool muted) override;
    bool muted() const override { return muted_; }
    float ClipLength(std::string_view clip) const override;

    void SetClipLength(std::string clip, float seconds) { clipLengths_[std::move(clip)] = seconds; }
    const std::vector<AudioCall>& calls() const { return calls_; }
    // The loops started and not yet stopped, by id.
    const std::map<int, std::string>& activeLoops() const { return activeLoops_; }

private:
    std::vector<AudioCall> calls_;
    std::map<int, std::string> activeLoops_;
    std::map<std::string, float, std::less<>> clipLengths_;
    int nextLoop_ = 1;
    bool muted_ = false;
};

}  // namespace engine
