#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/store/sqlite_backend.h"
#include "platform/session/session.h"

namespace lapmon::session {
namespace {

// Analytics never stop the game: a file that cannot be written means a game without them.
std::unique_ptr<engine::AnalyticsSink> OpenAnalyticsBeside(const std::string& savePath) {
    try {
        return std::make_unique<engine::JsonLinesAnalytics>(
            (std::filesystem::path(savePath).parent_path() / "analytics.jsonl").string());
    } catch (const std::runtime_error& e) {
        engine::Log::Warning(std::string(e.what()) + "; playing without analytics");
        return std::make_unique<engine::NoAnalytics>();
    }
}

}  // namespace

// The store comes first: opening it makes the data folder that the analytics live in.
Storage OpenFileStorage(const Options& options) {
    if (options.memory) return {engine::Prefs::InMemory(), std::make_unique<engine::AnalyticsRecorder>()};
    std::string path = options.savePath.empty() ? DefaultSavePath() : options.savePath;
    std::unique_ptr<engine::Prefs> store = engine::OpenStoreFile(path);
    return {std::move(store), OpenAnalyticsBeside(path)};
}

}  // namespace lapmon::session
