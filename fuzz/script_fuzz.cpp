// The script language end to end: any text is a list of commands or one ScriptError, every number
// it lets through is one that the driver can turn into frames and pixels, and the commands then
// run on a small game, line by line as a console runs them, failing with a ScriptError at worst.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/scenes/scenes.h"
#include "platform/session/script.h"
#include "platform/session/session.h"

namespace {

using lapmon::session::ScriptCommand;

// Enough frames for a tap, a drag or a short wait to play out, few enough for many inputs a second.
constexpr double kMostFramesPerLine = 30;
constexpr size_t kMostLines = 40;

bool Within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

bool NumbersFit(const ScriptCommand& command) {
    for (double number : command.numbers) {
        bool fits = command.verb == "wait" ? Within(number, 0, lapmon::session::kMaxWaitSeconds)
                    : command.verb == "frames"
                        ? Within(number, 0, lapmon::session::kMaxFrames)
                        : Within(number, -lapmon::session::kMaxCoordinate, lapmon::session::kMaxCoordinate);
        if (!fits) return false;
    }
    return true;
}

void Shorten(ScriptCommand& command) {
    if (command.verb == "frames") command.numbers[0] = std::min(command.numbers[0], kMostFramesPerLine);
    if (command.verb == "wait") command.numbers[0] = std::min(command.numbers[0], kMostFramesPerLine / 60);
}

// The game's content, read once; each input plays in one of the scenes a script meets first.
struct Fixture {
    Fixture() {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        std::istringstream none;
        inputs = lapmon::session::ReadSessionInputs(lapmon::ParseOptions({"--headless", "--memory"}), none);
        const std::vector<std::string> names = lapmon::SceneNames(inputs.data);
        for (const char* scene : {"starter1", "battle", "launch"})
            scenes.push_back(static_cast<int>(std::find(names.begin(), names.end(), scene) - names.begin()));
    }
    lapmon::session::SessionInputs inputs;
    std::vector<int> scenes;
};

void Play(Fixture& fixture, std::vector<ScriptCommand> commands, size_t size) {
    fixture.inputs.scene = fixture.scenes[size % fixture.scenes.size()];
    engine::Random::Seed(1);
    std::ostringstream out;
    lapmon::session::Session session(
        fixture.inputs, out,
        {engine::Prefs::InMemory(), std::make_unique<engine::AnalyticsRecorder>()});
    session.driver().Frame();
    if (commands.size() > kMostLines) commands.resize(kMostLines);
    for (ScriptCommand& command : commands) {
        if (session.quitRequested()) return;
        Shorten(command);
        try {
            session.driver().Execute(command);
        } catch (const lapmon::session::ScriptError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::vector<ScriptCommand> commands;
    try {
        commands = lapmon::session::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const lapmon::session::ScriptError&) {
        return 0;
    }
    for (const ScriptCommand& command : commands)
        if (!NumbersFit(command)) std::abort();
    Play(fixture, std::move(commands), size);
    return 0;
}
