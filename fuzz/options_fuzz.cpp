// The command line: arguments are the input split at NUL bytes; any list is options or one
// UsageError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/session/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    try {
        lapmon::ParseOptions(args);
    } catch (const lapmon::UsageError&) {
    }
    return 0;
}
