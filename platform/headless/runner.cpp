/*
 * Reads a run's inputs, builds a session over them, plays the script file or, when none is named,
 * the console stream, and dumps the state if asked; the exit status is whatever
 * RunReportingInputErrors returns.
 */
#include "platform/headless/runner.h"

#include <iostream>

#include "platform/session/dump.h"
#include "platform/session/session.h"

namespace lapmon::headless {

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    return session::RunReportingInputErrors(err, [&] {
        session::SessionInputs inputs = session::ReadSessionInputs(options, in);
        session::Session session(options, inputs, out);
        if (options.scriptFile.empty())
            session.RunConsole(in);
        else
            session.RunScript();
        if (options.dumpAtExit) out << session::DumpState(session.engine()) << '\n';
        return session.Finish(err);
    });
}

}  // namespace lapmon::headless
