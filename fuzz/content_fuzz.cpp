// The content as the game loads it: one shipped file, chosen by the first byte, replaced by the
// rest of the input, then the start of a run (every scene built once) and its first frame. A
// file the game cannot use is refused with a DataError naming it; nothing aborts.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/scenes/game_data.h"
#include "platform/session/session.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A private copy of the shipped content that the game reads instead, and its files in name order.
struct Fixture {
    Fixture() {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        std::string pattern = (fs::temp_directory_path() / "lapmon_content_fuzz.XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::copy(lapmon::DefaultContentFolder(), folder, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        ::setenv("LAPMON_CONTENT", folder.c_str(), 1);
    }
    ~Fixture() { fs::remove_all(folder); }
    fs::path folder;
    std::vector<fs::path> files;
};

void StartARun() {
    std::istringstream none;
    const lapmon::Options options = lapmon::ParseOptions({"--headless", "--memory", "--seed", "1"});
    lapmon::session::SessionInputs inputs = lapmon::session::ReadSessionInputs(options, none);
    std::ostringstream out;
    lapmon::session::Session session(options, inputs, out);
    session.RunScript();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size == 0) return 0;
    const fs::path& file = fixture.files[data[0] % fixture.files.size()];
    const std::string shipped = ReadWhole(file);
    WriteWhole(file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        StartARun();
    } catch (const engine::DataError&) {
        // The refusal: one line naming the file and the field.
    }
    WriteWhole(file, shipped);
    return 0;
}
