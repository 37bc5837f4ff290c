#include "engine/core/log.h"

#include <cstdio>
#include <string>

#include "engine/core/printable_text.h"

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

// Every line is made printable here, so that no text from a user or a file reaches a terminal raw.
void Log::Write(LogLevel level, std::string_view text) {
    if (level < ThresholdRef()) return;
    const std::string line = PrintableText(text);
    if (auto& sink = SinkRef()) {
        sink(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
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
