#include "platform/headless/runner.h"

#include <iostream>

#include "platform/headless/dump.h"
#include "platform/headless/session.h"

namespace lapmon::headless {

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    return RunReportingInputErrors(err, [&] {
        SessionInputs inputs = ReadSessionInputs(options, in);
        Session session(options, inputs, out);
        session.RunScript();
        if (options.dumpAtExit) out << DumpState(session.engine()) << '\n';
        return 0;
    });
}

}  // namespace lapmon::headless
