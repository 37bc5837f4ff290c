#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine log. Lines go to stderr unless a sink is installed; lines below the threshold are
// dropped before they reach the sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    static void SetThreshold(LogLevel level);
    static LogLevel Threshold();
    // Returns the previous sink so that a scope can restore it.
    static Sink SetSink(Sink sink);
    static const char* LevelName(LogLevel level);
};

}  // namespace engine
