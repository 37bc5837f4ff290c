/*
 * Builds one session from the options, drives it from one source (a recorded run, commands from
 * `in`, or the script), then prints the state if asked and finishes it.
 */
#include "platform/session/headless_run.h"

#include <algorithm>
#include <iostream>

#include "platform/session/dump.h"
#include "platform/session/session.h"

namespace lapmon::session {

int RunHeadless(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    return RunReportingInputErrors(err, [&] {
        SessionInputs inputs = ReadSessionInputs(options, in);
        Session session(options, inputs, out);
        int status = 0;
        if (inputs.replay)
            status = session.RunReplay(options.until, err);
        else if (options.scriptFile.empty())
            session.RunConsole(in);
        else
            session.RunScript();
        if (options.dumpAtExit) out << DumpState(session.engine()) << '\n';
        // The larger status wins, so a clean Finish can't hide a replay's nonzero one.
        return std::max(status, session.Finish(err));
    });
}

}  // namespace lapmon::session
