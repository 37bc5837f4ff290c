#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace lapmon::autoplay {

// A line per event on the error stream with simulated and wall time, and, on a terminal, a bar
// that the next line replaces.
class ProgressLog {
public:
    ProgressLog(std::ostream& err, bool terminal, double limitSeconds);

    void Event(double simulatedSeconds, const std::string& what);
    // Redrawn at most a few times a second.
    void Bar(double simulatedSeconds, double linesDone, int lines);
    // Takes the bar off the terminal.
    void Clear();
    double WallSeconds() const;

private:
    static constexpr int kBarWidth = 30;
    static constexpr double kRedrawSeconds = 0.1;

    std::ostream& err_;
    bool terminal_;
    double limitSeconds_;
    bool barShown_ = false;
    double lastDrawn_ = -1;
    std::chrono::steady_clock::time_point started_;
};

// Hours, minutes and seconds: 1:02:03.
std::string Clock(double seconds);

}  // namespace lapmon::autoplay
