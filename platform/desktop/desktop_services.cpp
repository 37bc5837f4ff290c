/*
 * Turns haptic requests into debug log lines and hands accepted web addresses to xdg-open in a
 * detached process. Open learns only whether that process could be made, not whether the address
 * opened.
 */
#include "platform/desktop/desktop_services.h"

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "platform/frontend/addresses.h"

namespace lapmon::desktop {

void LoggedHaptics::Medium() { engine::Log::Debug("haptics: medium impact"); }
void LoggedHaptics::Heavy() { engine::Log::Debug("haptics: heavy impact"); }
void LoggedHaptics::Success() { engine::Log::Debug("haptics: success pattern"); }
void LoggedHaptics::Failure() { engine::Log::Debug("haptics: failure pattern"); }
void LoggedHaptics::Pattern(const std::vector<int>& milliseconds) {
    engine::Log::Debug("haptics: pattern " + Written(milliseconds));
}

void SystemBrowser::Open(const std::string& url) {
    if (!frontend::MayOpenAddress(url)) return;
    if (!StartDetached({"xdg-open", url})) engine::Log::Warning("browser: xdg-open could not be started for " + url);
}

// Two forks: the middle process exits at once, so the program that runs is nobody's child to
// reap and the game never waits on it.
bool StartDetached(const std::vector<std::string>& argv) {
    // execvp takes a null-terminated array of mutable pointers; these point into `argv`, which
    // must stay unchanged until the fork.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t middle = fork();
    if (middle < 0) return false;
    if (middle == 0) {
        pid_t program = fork();
        if (program == 0) {
            // A session of its own keeps the terminal's Ctrl+C from reaching the program.
            setsid();
            execvp(args[0], args.data());
            // Reached only if execvp fails. _exit skips the exit handlers and stdio buffers copied
            // from the game.
            _exit(127);
        }
        _exit(program < 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(middle, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace lapmon::desktop
