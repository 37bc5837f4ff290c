#include "platform/desktop/desktop_app.h"

// The window front end is a module that the lapmon program loads only when a window opens, so
// that a headless run maps none of the window, GL and sound libraries. It finds the engine, the
// game and the session in the program itself.
extern "C" int lapmon_window_run(const lapmon::Options& options, std::istream& in, std::ostream& out,
                                 std::ostream& err) {
    return lapmon::desktop::Run(options, in, out, err);
}
