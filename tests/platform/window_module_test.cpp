#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/support/lapmon_binary.h"
#include "tests/support/temp_folder.h"

namespace lapmon::testing {
namespace {

// The window, GL and sound libraries: what a headless run never needs.
const std::regex kWindowLibrary("(SDL|GL|EGL|gbm|asound|pulse|X11|xcb|wayland|lapmon_window)");

// The shared objects the dynamic loader mapped for a run of the binary, as LD_DEBUG=files lists
// them (at start and by dlopen alike).
std::set<std::string> LoadedFiles(const std::string& arguments, const std::string& input = "",
                                  const std::string& environment = "") {
    BinaryOutcome run = RunLapmon(arguments, input, "LD_DEBUG=files " + environment);
    EXPECT_EQ(run.status, 0) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
    std::set<std::string> files;
    static const std::regex loaded("file=([^ \\[]+) +\\[");
    for (std::sregex_iterator at(run.out.begin(), run.out.end(), loaded), end; at != end; ++at) files.insert((*at)[1]);
    return files;
}

std::string Matching(const std::set<std::string>& files) {
    std::string found;
    for (const std::string& file : files)
        if (std::regex_search(file, kWindowLibrary)) found += file + " ";
    return found;
}

// A headless run and the bot map none of the window's libraries; a window maps them, through the
// window module, so the check sees them where they are.
TEST(WindowModule, OnlyARunWithAWindowMapsTheWindowLibraries) {
    std::set<std::string> headless = LoadedFiles("--headless --memory --scene starter1 --script -", "dump\n");
    ASSERT_FALSE(headless.empty()) << "LD_DEBUG listed nothing";
    EXPECT_EQ(Matching(headless), "");
    EXPECT_EQ(Matching(LoadedFiles("--autoplay --memory --seed 2 --hours 0.01")), "");

    TempFolder folder;
    std::ofstream(folder.File("script.txt")) << "wait 0.1\n";
    std::set<std::string> windowed = LoadedFiles(
        "--memory --scene starter1 --script " + folder.File("script.txt") + " --screenshot " + folder.File("shot.png"),
        "", "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"");
    std::string mapped = Matching(windowed);
    EXPECT_NE(mapped.find("liblapmon_window.so"), std::string::npos) << mapped;
    EXPECT_NE(mapped.find("libSDL2"), std::string::npos) << mapped;
}

}  // namespace
}  // namespace lapmon::testing
