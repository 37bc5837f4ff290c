#include "engine/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string SystemError() { return std::strerror(errno); }

// Keeps writing until the whole text is out or the system refuses.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        // A signal that comes before any byte is written is no failure, so the same text is tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // The system may take only part of the text; the next turn goes on from the first byte
        // left.
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) : path_(std::move(path)) {
    // A link planted in the file's place must not get the game's lines appended to its target.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) throw std::runtime_error("cannot open the analytics file " + path_ + ": " + SystemError());
}

JsonLinesAnalytics::~JsonLinesAnalytics() { ::close(fd_); }

std::string JsonLinesAnalytics::ToJsonLine(std::string_view name, const AnalyticsParams& params) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const AnalyticsParam& param : params)
        std::visit([&](const auto& value) { fields[param.name] = value; }, param.value);
    nlohmann::ordered_json line = {{"event", name}, {"params", std::move(fields)}};
    // An indent of -1 keeps the object on one line, and newlines inside strings are escaped, so
    // the last one alone ends the record.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void JsonLinesAnalytics::Event(std::string_view name, const AnalyticsParams& params) {
    // Out at once, so a crash loses no more than the line being written.
    if (!WriteAll(fd_, ToJsonLine(name, params)))
        Log::Error("analytics: cannot write to " + path_ + ": " + SystemError());
}

}  // namespace engine
