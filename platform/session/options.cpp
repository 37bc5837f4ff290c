/*
 * Turns the command line into one Options value, or throws UsageError at the first thing wrong.
 * ParseOptions walks the words once from left to right, and the helpers that read values move its
 * index past the words they use. Combinations are checked only after the walk, so it doesn't
 * matter which option came first. Those checks also fill in what a mode implies: a bot or replay
 * run can switch on headless, memory or the final dump. The number parsers accept a text only when
 * all of it reads as a number in range.
 */
#include "platform/session/options.h"

#include <cctype>
#include <cstdlib>

#include "platform/session/message.h"

namespace lapmon {
namespace {

// Leaves `i` on the value, so the caller's loop steps to the next option. The value is taken
// whatever it looks like, which lets `--script -` through; an empty one counts as missing.
std::string TakeValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

// Any whole number that fits 64 bits, signed or not: a negative one wraps, as -1 is the largest.
unsigned long long ParseSeed(const std::string& text) {
    bool negative = !text.empty() && text[0] == '-';
    // The sign is taken off here because stoull would accept one itself and wrap the result
    // without telling.
    std::string digits = negative ? text.substr(1) : text;
    size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(digits, &used);
    } catch (const std::exception&) {
        // Text that is no number, or one past 64 bits, ends with nothing used and fails the length
        // check below.
        used = 0;
    }
    // The size of the lowest signed 64-bit number: -9223372036854775808 passes and one lower is
    // refused, while a seed without a sign may go up to 18446744073709551615.
    constexpr unsigned long long kLargestNegative = 1ULL << 63;
    // A lone "-" leaves no digits, and zero used would equal zero length, hence the test for
    // empty. The first character must be a digit because stoull skips leading spaces and takes a
    // sign, so " 5", "+5" and "--5" are refused.
    if (used != digits.size() || digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        (negative && value > kLargestNegative))
        throw UsageError("--seed needs a whole number, not " + Echo(text));
    // Unsigned subtraction wraps by definition: "-1" gives 18446744073709551615 and "-0" gives 0.
    return negative ? 0 - value : value;
}

// The number the whole text spells, or none.
std::optional<double> WholeDecimal(const std::string& text) {
    size_t used = 0;
    try {
        double value = std::stod(text, &used);
        // stod stops quietly at the first character that doesn't fit: "2h" reads as 2 with one of
        // two characters used, so it gives none. Empty or out-of-range text throws and gives none
        // too.
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}
// Works as WholeDecimal does, in base ten: "5.0" stops at the point and gives none, as does a
// number too large for long.
std::optional<long> WholeInteger(const std::string& text) {
    size_t used = 0;
    try {
        long value = std::stol(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

double ParseHours(const std::string& text) {
    // Zero is outside the allowed range, so unreadable text gets the same refusal as a number out
    // of range.
    double value = WholeDecimal(text).value_or(0);
    // Written as a negated range so that "nan", which stod reads and which fails every comparison,
    // is refused; "inf" fails the upper bound.
    if (!(value > 0 && value <= kMaxAutoplayHours))
        throw UsageError("--hours needs a number of hours above 0 and at most " +
                         std::to_string(static_cast<int>(kMaxAutoplayHours)) + ", not " + Echo(text));
    return value;
}

int ParseWindowSide(const std::string& text) {
    long value = WholeInteger(text).value_or(0);
    if (!(value >= kMinWindowSide && value <= kMaxWindowSide))
        throw UsageError("--size needs a width and a height in whole units from " + std::to_string(kMinWindowSide) +
                         " to " + std::to_string(kMaxWindowSide) + ", not " + Echo(text));
    // The range was checked on the long, so narrowing can't turn a huge number into an acceptable
    // one.
    return static_cast<int>(value);
}

WindowSize ParseWindowSize(const std::vector<std::string>& args, size_t& i) {
    // Both sides must follow: with `--size` at index 0, at least three words are needed.
    if (i + 2 >= args.size()) throw UsageError("--size needs a width and a height, e.g. --size 540 960");
    int width = ParseWindowSide(args[i + 1]);
    int height = ParseWindowSide(args[i + 2]);
    // Stops on the height; the loop's own step then moves past it.
    i += 2;
    return {width, height};
}

// The bot's options go with --autoplay, which plays headless and takes no script.
void CheckAutoplay(Options& options) {
    if (!options.autoplay) {
        // These options only shape a bot's run, so without one they are refused, not silently
        // ignored.
        if (options.soak || options.hours || !options.reportPath.empty())
            throw UsageError("--soak, --hours and --report go with --autoplay");
        return;
    }
    if (!options.scriptFile.empty()) throw UsageError("--autoplay plays without a script");
    // Set before ParseOptions tests headless against a screenshot, so `--autoplay --screenshot P`
    // is refused there.
    options.headless = true;
}

long ParseUntil(const std::string& text) {
    // Frame 0 is a valid answer, so the fallback for unreadable text has to be negative.
    long value = WholeInteger(text).value_or(-1);
    if (value < 0)
        throw UsageError("--until needs a frame number from 0 up, not " + Echo(text));
    return value;
}

// A replay plays the recorded run from its own start: nothing else may shape it.
void CheckReplay(Options& options) {
    if (options.replayFile.empty()) {
        if (options.until) throw UsageError("--until goes with --replay");
        return;
    }
    // `--memory` and `--dump-at-exit` are not in this list because a replay turns both on itself.
    // `--soak`, `--hours` and `--report` need no mention: without `--autoplay` CheckAutoplay has
    // already refused them, and with it this test does. An explicit `--ads ready` passes.
    if (!options.recordPath.empty() || options.autoplay || !options.scriptFile.empty() ||
        !options.prefsFile.empty() || !options.scene.empty() || options.seed || !options.savePath.empty() ||
        options.size || options.ads != "ready")
        throw UsageError("--replay plays the recorded run as it started: it takes only --until, --screenshot and --headless");
    // The replay keeps its store in memory, so it doesn't open the player's save file.
    options.memory = true;
    // A screenshot needs a window, so asking for one leaves headless as the user set it.
    if (options.screenshot.empty()) options.headless = true;
    options.dumpAtExit = true;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    // A value option given twice keeps the last value. `--help` only sets its flag: the remaining
    // words are still parsed and can still be refused.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless")
            options.headless = true;
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--memory")
            options.memory = true;
        else if (arg == "--save")
            options.savePath = TakeValue(args, i);
        else if (arg == "--seed")
            options.seed = ParseSeed(TakeValue(args, i));
        else if (arg == "--scene")
            options.scene = TakeValue(args, i);
        else if (arg == "--prefs")
            options.prefsFile = TakeValue(args, i);
        else if (arg == "--script")
            options.scriptFile = TakeValue(args, i);
        else if (arg == "--ads")
            options.ads = TakeValue(args, i);
        else if (arg == "--screenshot")
            options.screenshot = TakeValue(args, i);
        else if (arg == "--size")
            options.size = ParseWindowSize(args, i);
        else if (arg == "--dump-at-exit")
            options.dumpAtExit = true;
        else if (arg == "--autoplay")
            options.autoplay = true;
        else if (arg == "--soak")
            options.soak = true;
        else if (arg == "--hours")
            options.hours = ParseHours(TakeValue(args, i));
        else if (arg == "--report")
            options.reportPath = TakeValue(args, i);
        else if (arg == "--record")
            options.recordPath = TakeValue(args, i);
        else if (arg == "--replay")
            options.replayFile = TakeValue(args, i);
        else if (arg == "--until")
            options.until = ParseUntil(TakeValue(args, i));
        else
            throw UsageError("unknown option " + Echo(arg) + " (see --help)");
    }
    // Tested before CheckReplay, which sets `memory` itself, so this message is only about what
    // the user typed.
    if (options.memory && !options.savePath.empty()) throw UsageError("--save and --memory exclude each other");
    // Checked once after the loop, so with several `--ads` only the last one has to be valid.
    if (options.ads != "ready" && options.ads != "never" && options.ads != "fail-load" && options.ads != "fail-display")
        throw UsageError("--ads takes ready, never, fail-load or fail-display, not " + Echo(options.ads));
    CheckAutoplay(options);
    CheckReplay(options);
    // Must follow both checks above, since either may have turned headless on.
    if (options.headless && !options.screenshot.empty())
        throw UsageError("--screenshot needs a window, so it cannot go with --headless");
    return options;
}

// The option names, defaults and limits here are typed by hand, so a change to the parser has to
// be repeated in this text.
std::string UsageText() {
    return "usage: lapmon [--headless] [--save PATH | --memory] [--seed N] [--scene NAME]\n"
           "              [--prefs FILE] [--script FILE|-] [--ads ready|never|fail-load|fail-display]\n"
           "              [--screenshot PATH] [--size W H] [--dump-at-exit]\n"
           "       lapmon --autoplay [--soak] [--hours H] [--report PATH] [--seed N] [--save PATH | --memory]\n"
           "       lapmon --replay FILE [--until FRAME] [--screenshot PATH]\n"
           "\n"
           "  --headless       run without a window\n"
           "  --save PATH      the save file (default $XDG_DATA_HOME/lapmon/save.db)\n"
           "  --memory         keep the save in memory only\n"
           "  --seed N         seed the random generator (a whole number; negative ones wrap)\n"
           "  --scene NAME     start in this scene instead of the first one\n"
           "  --prefs FILE     a JSON object of store keys written before the first frame\n"
           "  --script FILE    commands to run, one a line ('-' reads standard input);\n"
           "                   headless without a script reads commands from standard input\n"
           "  --ads MODE       how the simulated advert network behaves\n"
           "  --screenshot P   write a PNG of the window after the script\n"
           "  --size W H       the window's width and height (540 960 when not given); headless,\n"
           "                   the screen's shape the game lays out for\n"
           "  --dump-at-exit   print the state as JSON when the run ends\n"
           "  --autoplay       a bot plays headless until the end of the game or until it is stuck\n"
           "  --hours H        the bot plays H simulated hours at most (12 when not given), and all of them\n"
           "  --soak           the bot with random taps and drags, the game checked every frame\n"
           "  --report PATH    a balance report: PATH as JSON, a summary beside it (.txt);\n"
           "                   scripts/plot_report.py PATH draws it\n"
           "  --record FILE    write the run's start and every frame's input to FILE (JSON lines)\n"
           "  --replay FILE    play a recorded run again headless, checking it frame by frame, and\n"
           "                   print the state at its end (with --screenshot: in a window, and its picture)\n"
           "  --until FRAME    the replay stops after this frame\n"
           "\n"
           "script commands: wait S | frames N | tap NAME | tapxy X Y | hold NAME | holdxy X Y |\n"
           "                 release | drag FROM TO | key space | ad reward|close|fail | dump |\n"
           "                 battle SPECIES quick|evolution (in a starter scene: starts a battle of\n"
           "                 that species, e.g. 'battle spark evolution')\n"
           "coordinates are canvas pixels (1080 x 1920 at 9:16, grown on other shapes), origin bottom-left\n";
}

// An empty variable counts as unset. With XDG_DATA_HOME as "/data" the save is
// "/data/lapmon/save.db"; with neither variable it falls under the working directory,
// "./.local/share/lapmon/save.db". This only builds the path and creates no folder.
std::string DefaultSavePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/lapmon/save.db";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/lapmon/save.db";
}

}  // namespace lapmon
