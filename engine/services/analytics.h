#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/current_service.h"

namespace engine {

using AnalyticsValue = std::variant<std::string, double>;

// A named text or number; any arithmetic value is kept as a double.
struct AnalyticsParam {
    AnalyticsParam(std::string paramName, std::string text) : name(std::move(paramName)), value(std::move(text)) {}
    AnalyticsParam(std::string paramName, const char* text) : name(std::move(paramName)), value(std::string(text)) {}
    template <class Number>
    requires std::is_arithmetic_v<Number> AnalyticsParam(std::string paramName, Number number)
        : name(std::move(paramName)), value(static_cast<double>(number)) {}

    std::string name;
    AnalyticsValue value;
    friend bool operator==(const AnalyticsParam&, const AnalyticsParam&) = default;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

// Where analytics events go. Parameters keep their order.
class AnalyticsSink : public CurrentService<AnalyticsSink> {
public:
    static constexpr const char* kServiceName = "analytics sink";

    virtual ~AnalyticsSink() = default;
    virtual void Event(std::string_view name, const AnalyticsParams& params) = 0;
};

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// Keeps the events in memory, for tests.
class AnalyticsRecorder final : public AnalyticsSink {
public:
    void Event(std::string_view name, const AnalyticsParams& params) override {
        events_.push_back({std::string(name), params});
    }
    const std::vector<AnalyticsEvent>& events() const { return events_; }

private:
    std::vector<AnalyticsEvent> events_;
};

// Drops every event, for a game whose analytics file cannot be written.
class NoAnalytics final : public AnalyticsSink {
public:
    void Event(std::string_view, const AnalyticsParams&) override {}
};

// Appends one JSON object a line, {"event": name, "params": {name: value, ...}}, to a file,
// written out as each event comes so that a crash loses none. Numbers are written so that they
// read back exactly; text that is not UTF-8 has its bad bytes replaced. A parameter name given
// twice keeps its last value.
class JsonLinesAnalytics final : public AnalyticsSink {
public:
    // Creates the file with mode 0600 when it is missing. Throws std::runtime_error naming the
    // file when it cannot be opened.
    explicit JsonLinesAnalytics(std::string path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    // A failed write is logged as an error; the game goes on.
    void Event(std::string_view name, const AnalyticsParams& params) override;
    const std::string& path() const { return path_; }

    static std::string ToJsonLine(std::string_view name, const AnalyticsParams& params);

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace engine
