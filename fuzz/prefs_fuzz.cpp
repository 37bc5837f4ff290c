// The --prefs reader: any text is store entries or one PrefsFileError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/session/prefs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        lapmon::ParsePrefsText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const lapmon::PrefsFileError&) {
    }
    return 0;
}
