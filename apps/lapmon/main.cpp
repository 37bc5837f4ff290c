/*
 * Turns the command line into options once, then hands the whole run to one front end, whose
 * return value becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "apps/lapmon/window_module.h"
#include "platform/autoplay/autoplay.h"
#include "platform/session/headless_run.h"
#include "platform/session/message.h"
#include "platform/session/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lapmon::Options options;
    try {
        options = lapmon::ParseOptions(args);
    } catch (const lapmon::UsageError& e) {
        std::cerr << "lapmon: " << lapmon::OneLine(e.what()) << '\n';
        return 2;
    }
    if (options.help) {
        std::cout << lapmon::UsageText();
        return 0;
    }
    // Autoplay is asked first, so it wins when headless is set too; the window is what remains
    // when neither is.
    if (options.autoplay) return lapmon::autoplay::Run(options, std::cout, std::cerr);
    if (options.headless) return lapmon::session::RunHeadless(options, std::cin, std::cout, std::cerr);
    return lapmon::RunWindowed(options, std::cin, std::cout, std::cerr);
}
