#include "platform/session/headless_run.h"

#include <iostream>

#include "platform/session/dump.h"
#include "platform/session/session.h"

namespace lapmon::session {

int RunHeadless(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    return RunReportingInputErrors(err, [&] {
        SessionInputs inputs = ReadSessionInputs(options, in);
        Session session(options, inputs, out);
        if (options.scriptFile.empty())
            session.RunConsole(in);
        else
            session.RunScript();
        if (options.dumpAtExit) out << DumpState(session.engine()) << '\n';
        return session.Finish(err);
    });
}

}  // namespace lapmon::session
