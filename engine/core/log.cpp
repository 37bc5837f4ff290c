/*
 * Filters lines by threshold, then passes them to the installed sink or, with none set, to stderr.
 * Both settings sit in function-local statics, built on first use, so logging during static
 * initialisation finds them ready.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel& ThresholdRef() {
    static LogLevel threshold = LogLevel::Info;
    return threshold;
}
Log::Sink& SinkRef() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (level < ThresholdRef()) return;
    if (auto& sink = SinkRef()) {
        sink(level, text);
        return;
    }
    // A string_view need not end in a zero, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void Log::SetThreshold(LogLevel level) { ThresholdRef() = level; }
LogLevel Log::Threshold() { return ThresholdRef(); }
Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(SinkRef());
    SinkRef() = std::move(sink);
    return previous;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace engine
