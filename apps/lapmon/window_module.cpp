/*
 * Finds a shared library at run time and lets its entry point play the game, turning any failure
 * on the way into a printed reason and a fallback.
 */
#include "apps/lapmon/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/session/headless_run.h"

namespace lapmon {
namespace {

constexpr const char* kModuleFile = "liblapmon_window.so";

using WindowRun = int (*)(const Options&, std::istream&, std::ostream&, std::ostream&);

// The module sits beside the program, wherever it was started from.
std::string ModulePath() {
    // readlink adds no terminator and returns the length, so the buffer is cut to it:
    // /opt/x/lapmon leads to /opt/x/liblapmon_window.so. If it fails, the path is empty, has no
    // slash, and the folder becomes ".".
    std::string program(4096, '\0');
    ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    program.resize(length > 0 ? static_cast<size_t>(length) : 0);
    size_t slash = program.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : program.substr(0, slash)) + "/" + kModuleFile;
}

}  // namespace

int RunWindowed(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    // Kept loaded to the end: the window's code runs until the process exits.
    void* module = ::dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    auto run = module ? reinterpret_cast<WindowRun>(::dlsym(module, "lapmon_window_run")) : nullptr;
    if (run) return run(options, in, out, err);
    // dlerror clears its message when read, so one call serves both the null test and the text.
    const char* why = ::dlerror();
    std::string reason = "the window front end cannot load (" + std::string(why ? why : "no entry point") + ")";
    if (!options.screenshot.empty()) {
        err << "lapmon: --screenshot needs a window, and " << reason << '\n';
        return 1;
    }
    err << "lapmon: " << reason << "; playing headless\n";
    return session::RunHeadless(options, in, out, err);
}

}  // namespace lapmon
