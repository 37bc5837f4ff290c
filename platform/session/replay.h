#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "platform/session/options.h"

namespace lapmon::session {

// A replay file that cannot be played: said in one line, status 2.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run starts from: the build, the options that shape play and the store before its first
// frame.
struct ReplayStart {
    std::string build;
    std::optional<unsigned long long> seed;
    std::string scene;  // empty: build index 0
    std::string ads;
    WindowSize screen;
    std::vector<std::pair<std::string, engine::Prefs::Value>> store;
    std::string random;  // the generator's state
};

// One frame as the run sampled it. `actions` came before it from outside the pointer and keys:
// how an advert ends, a script's battle.
struct ReplayFrame {
    float realDeltaSeconds = 0;
    engine::RawInput raw;
    engine::Vec2 screen;
    std::vector<std::string> actions;
    uint32_t checksum = 0;
};

// Where a recording goes: a file mapped into memory, so that the kernel keeps every frame written
// even when the process is killed, at the cost of a copy and no system call per frame; or memory.
class ReplayOutput {
public:
    virtual ~ReplayOutput() = default;
    virtual void Append(std::string_view text) = 0;
    // Writes over what was appended, from `at`, growing the output when it runs past the end.
    virtual void WriteAt(size_t at, std::string_view text) = 0;
    virtual size_t size() const = 0;
    // Everything written so far.
    virtual std::string Text() const = 0;
};
// Throws ReplayError when the file cannot be made.
std::unique_ptr<ReplayOutput> MappedReplayFile(const std::string& path);
std::unique_ptr<ReplayOutput> ReplayInMemory(std::string& into);

// Writes a run as JSON lines: the start, then one line for each run of frames that sampled the
// same input, with every frame's checksum in it, so an idle frame costs eight characters.
class ReplayRecorder {
public:
    static constexpr size_t kMaxBytes = 8 << 20;  // a few hours of play; a longer run keeps its start

    explicit ReplayRecorder(std::unique_ptr<ReplayOutput> output, size_t maxBytes = kMaxBytes);
    void Start(const ReplayStart& start);
    void Frame(const ReplayFrame& frame);
    bool full() const { return full_; }
    std::string Text() const { return output_->Text(); }

private:
    std::unique_ptr<ReplayOutput> output_;
    size_t maxBytes_;
    std::optional<ReplayFrame> last_;
    size_t tail_ = 0;  // where the open line's closing characters stand
    bool full_ = false;
};

// A recording read back: the start and each run of frames with its checksums.
struct ReplayRun {
    ReplayFrame frame;  // its checksum is unused: see checksums
    std::vector<uint32_t> checksums;
};
struct Replay {
    ReplayStart start;
    std::vector<ReplayRun> runs;
};

// Reads a recording; a last line cut short by a killed run is read up to its last whole frame.
// Throws ReplayError for a file of another build or one that is damaged.
Replay ReadReplay(const std::string& path, const std::string& build);

// The build this program is, as a replay names it.
std::string BuildId();

// Where a windowed run records itself: a new file in the `replays` folder beside the save, after
// removing all but the newest of the earlier ones, so the last three sessions are kept. Empty,
// with a warning logged, when the folder cannot be made.
std::string NewSessionRecording(const std::string& savePath);
// A copy of a recording so far beside it, as replay-DATE-TIME.jsonl; returns its path, or throws
// ReplayError.
std::string KeepCopy(const std::string& recording, const std::string& recordingPath);

}  // namespace lapmon::session
