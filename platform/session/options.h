#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lapmon {

// A command line that cannot be used; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A simulated year is more than any balance question needs.
constexpr double kMaxAutoplayHours = 24 * 365;
// The window sides --size takes, in window units: from a small phone's to a large monitor's.
constexpr int kMinWindowSide = 160, kMaxWindowSide = 8192;

// A window's width and height in window units.
struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};
// A phone's portrait shape, 9:16.
constexpr WindowSize kDefaultWindowSize{540, 960};

struct Options {
    bool headless = false;
    bool help = false;
    bool memory = false;
    std::string savePath;  // empty: the default place
    std::optional<unsigned long long> seed;
    std::string scene;
    std::string prefsFile;
    std::string scriptFile;  // "-" for standard input
    std::string ads = "ready";
    std::string screenshot;
    std::optional<WindowSize> size;  // the window's, or the screen a headless run pretends
    bool dumpAtExit = false;
    // The bot plays (headless) instead of a script.
    bool autoplay = false;
    bool soak = false;
    std::optional<double> hours;  // of simulated time the bot plays at most
    std::string reportPath;
    std::string recordPath;  // the run's inputs, frame by frame, to play again with --replay
    std::string replayFile;
    std::optional<long> until;  // the last frame a replay plays
};

Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
// $XDG_DATA_HOME/lapmon/save.db, or ~/.local/share/lapmon/save.db.
std::string DefaultSavePath();

}  // namespace lapmon
