/*
 * Writes timed event lines to a stream and, on a terminal, keeps a progress bar on the last line.
 * Event wipes the bar before it prints, and the next Bar call that is due draws it again.
 */
#include "platform/autoplay/progress_log.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace lapmon::autoplay {

// Fractions are cut off and negative times count as zero: 3723.9 gives 1:02:03, and -5 gives
// 0:00:00.
std::string Clock(double seconds) {
    long whole = static_cast<long>(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

ProgressLog::ProgressLog(std::ostream& err, bool terminal, double limitSeconds)
    : err_(err), terminal_(terminal), limitSeconds_(limitSeconds), started_(std::chrono::steady_clock::now()) {}

double ProgressLog::WallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void ProgressLog::Event(double simulatedSeconds, const std::string& what) {
    Clear();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%s sim %7.2f s wall] ", Clock(simulatedSeconds).c_str(), WallSeconds());
    err_ << stamp << what << '\n';
}

void ProgressLog::Bar(double simulatedSeconds, double linesDone, int lines) {
    double wall = WallSeconds();
    // lastDrawn_ starts at -1, so the first call draws at once.
    if (!terminal_ || wall - lastDrawn_ < kRedrawSeconds) return;
    lastDrawn_ = wall;
    // The clamp keeps filled between 0 and 30, which the string lengths below rely on; 2.5 of 4
    // lines gives 0.625 and 18 marks.
    double share = lines > 0 ? std::clamp(linesDone / lines, 0.0, 1.0) : 0;
    int filled = static_cast<int>(share * kBarWidth);
    std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    char text[160];
    std::snprintf(text, sizeof text, "\r[%s] lines %.1f/%d  sim %s of %s  wall %.1f s", bar.c_str(), linesDone, lines,
                  Clock(simulatedSeconds).c_str(), Clock(limitSeconds_).c_str(), wall);
    err_ << text << std::flush;
    barShown_ = true;
}

void ProgressLog::Clear() {
    // barShown_ is set only on a terminal, so the escape code never reaches a redirected stream.
    if (!barShown_) return;
    err_ << "\r\033[K" << std::flush;
    barShown_ = false;
}

}  // namespace lapmon::autoplay
