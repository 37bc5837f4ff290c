#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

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

// A link the user names as the save is theirs to give: its target is the save, said once; the
// store itself follows no link.
std::string FollowGivenLink(const std::string& given) {
    std::error_code error;
    if (!std::filesystem::is_symlink(given, error)) return given;
    std::filesystem::path target = std::filesystem::read_symlink(given, error);
    if (target.is_relative()) target = std::filesystem::path(given).parent_path() / target;
    if (error || !std::filesystem::exists(std::filesystem::symlink_status(target)))
        throw engine::StoreError("cannot open store '" + given + "': a link to '" + target.string() +
                                 "', which does not exist");
    engine::Log::Warning("'" + given + "' is a link; the save is its target '" + target.string() + "'");
    return target.string();
}

}  // namespace

// The store comes first: opening it makes the data folder that the analytics live in.
Storage OpenFileStorage(const Options& options) {
    if (options.memory) return {engine::Prefs::InMemory(), std::make_unique<engine::AnalyticsRecorder>()};
    std::string path = options.savePath.empty() ? DefaultSavePath() : FollowGivenLink(options.savePath);
    std::unique_ptr<engine::Prefs> store = engine::OpenStoreFile(path);
    return {std::move(store), OpenAnalyticsBeside(path)};
}

}  // namespace lapmon::session
