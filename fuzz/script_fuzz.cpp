// The script parser: any text is a list of commands or one ScriptError, and every number it lets
// through is one that the driver can turn into frames and pixels.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/session/script.h"

namespace {

using lapmon::session::ScriptCommand;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        for (const ScriptCommand& command :
             lapmon::session::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size)))
            if (!NumbersFit(command)) std::abort();
    } catch (const lapmon::session::ScriptError&) {
    }
    return 0;
}
