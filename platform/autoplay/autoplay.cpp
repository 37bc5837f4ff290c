#include "platform/autoplay/autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/autoplay/balance_report.h"
#include "platform/autoplay/bot.h"
#include "platform/autoplay/invariant_checker.h"
#include "platform/autoplay/progress_log.h"
#include "platform/autoplay/random_input.h"
#include "platform/autoplay/seen_state.h"
#include "platform/autoplay/widget_finder.h"
#include "platform/session/dump.h"
#include "platform/session/message.h"
#include "platform/session/session.h"

namespace lapmon::autoplay {
namespace {

constexpr double kDefaultHours = 12;
// A line's stage takes the bot minutes; a run that sees no evolution, battle or line for this
// long has nothing left to play.
constexpr double kStuckSeconds = 45 * 60;

session::ScriptCommand CommandFor(const Move& move) {
    switch (move.kind) {
        case Move::Kind::Tap: return {0, "tap", {move.target}, {}};
        case Move::Kind::Drag: return {0, "drag", {move.target, move.onto}, {}};
        default: return {0, "frames", {}, {static_cast<double>(move.frames)}};
    }
}

// The summary goes beside the JSON: report.json gives report.txt.
std::string SummaryPath(const std::string& reportPath) {
    size_t dot = reportPath.find_last_of('.');
    size_t slash = reportPath.find_last_of('/');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? reportPath.substr(0, dot) : reportPath) + ".txt";
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::trunc);
    file << text;
    if (!file) throw UsageError("cannot write the report " + Echo(path));
}

// One autoplayed run over a session: the bot's moves (and the random finger's) through the
// script driver, the report watching each state.
class Autoplayer {
public:
    Autoplayer(const Options& options, session::Session& session, unsigned long long seed, double limitSeconds,
               std::ostream& err)
        : session_(session),
          limitSeconds_(limitSeconds),
          soak_(options.soak),
          stopWhenStuck_(!options.hours),
          widgets_(session.engine().world()),
          bot_(seed),
          randomInput_(seed ^ 0x9e3779b97f4a7c15ULL),
          log_(err, isatty(STDERR_FILENO) == 1, limitSeconds_),
          report_(options.scene.empty() ? "launch" : options.scene, seed,
                  [this](double t, const std::string& what) { log_.Event(t, what); }) {}

    void Play() {
        session_.driver().Frame();
        for (;;) {
            SeenState state(session_.engine(), widgets_);
            report_.Observe(state);
            log_.Bar(report_.simulatedSeconds(), report_.lineProgress(), BalanceReport::kLines);
            if (report_.simulatedSeconds() >= limitSeconds_ || session_.quitRequested()) return;
            if (stopWhenStuck_ && report_.simulatedSeconds() - report_.lastProgressAt() > kStuckSeconds) {
                log_.Event(report_.simulatedSeconds(),
                           "nothing has moved on for " + Clock(kStuckSeconds) + "; stopping");
                return;
            }
            if (soak_ && randomInput_.Takes()) {
                RandomGesture();
                continue;
            }
            Move move = bot_.Next(state);
            if (move.kind == Move::Kind::Stop) return;
            report_.Moved(move, state);
            Execute(move);
        }
    }

    BalanceReport& report() { return report_; }
    ProgressLog& log() { return log_; }

private:
    void RandomGesture() {
        RandomInput::Gesture gesture = randomInput_.Next();
        if (gesture.drag)
            session_.driver().Drag(gesture.from, gesture.to);
        else
            session_.driver().Tap(gesture.from);
    }

    // A name that went out of sight between the look and the press costs the bot a frame.
    void Execute(const Move& move) {
        try {
            session_.driver().Execute(CommandFor(move));
        } catch (const session::ScriptError&) {
            session_.driver().Frame();
        }
    }

    session::Session& session_;
    double limitSeconds_;
    bool soak_;
    // Given hours are played whole; without them a run ends once nothing moves on.
    bool stopWhenStuck_;
    WidgetFinder widgets_;
    Bot bot_;
    RandomInput randomInput_;
    ProgressLog log_;
    BalanceReport report_;
};

// What the soak's checks found over all its games.
struct SoakFigures {
    long frames = 0, breaks = 0;
    std::vector<std::string> messages;
};

struct GameOutcome {
    int status;
    double simulatedSeconds;
    // Reached the end by completing a line, not by starting there.
    bool playedToEnd;
};

// One game from the store the options give, for at most `limitSeconds` of simulated time.
GameOutcome PlayGame(const Options& options, unsigned long long seed, double limitSeconds, SoakFigures& soak,
                     std::ostream& out, std::ostream& err) {
    std::istringstream noScript;
    session::SessionInputs inputs = session::ReadSessionInputs(options, noScript);
    session::Session session(options, inputs, out);
    InvariantChecker checker(session.engine());
    if (options.soak) session.SetAfterFrame([&checker] { checker.Check(); });
    Autoplayer player(options, session, seed, limitSeconds, err);
    player.Play();
    ProgressLog& log = player.log();
    BalanceReport& report = player.report();
    log.Clear();
    double wall = log.WallSeconds();
    log.Event(report.simulatedSeconds(), std::to_string(report.linesCompleted()) + " of " +
                                             std::to_string(BalanceReport::kLines) + " lines completed" +
                                             (report.reachedEnd() ? ", the end-of-content panel shows" : ""));
    if (!options.reportPath.empty()) {
        WriteFile(options.reportPath, report.ToJson(wall).dump(2) + "\n");
        WriteFile(SummaryPath(options.reportPath), report.Summary(wall));
        err << report.Summary(wall);
    }
    if (options.dumpAtExit) out << session::DumpState(session.engine()) << '\n';
    soak.frames += checker.framesChecked();
    soak.breaks += checker.breaks();
    soak.messages.insert(soak.messages.end(), checker.messages().begin(), checker.messages().end());
    return {session.Finish(err), report.simulatedSeconds(), report.reachedEnd() && report.linesCompleted() > 0};
}

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    // The game's own notes would drown the progress lines.
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    return session::RunReportingInputErrors(err, [&] {
        unsigned long long seed = options.seed.value_or(std::random_device{}());
        double left = options.hours.value_or(kDefaultHours) * 3600;
        // A soak's hours outlast a game: on a store in memory it starts over from a fresh one each
        // time a game reaches its end (the report and the dump are the last game's).
        bool startsOver = options.soak && options.hours && options.memory;
        SoakFigures soak;
        int status = 0, games = 0;
        for (bool again = true; again;) {
            GameOutcome game = PlayGame(options, seed + games++, left, soak, out, err);
            status = std::max(status, game.status);
            left -= game.simulatedSeconds;
            again = startsOver && game.playedToEnd && left >= 1;
        }
        if (!options.soak) return status;
        err << "soak: " << soak.frames << " frames checked, " << soak.breaks << " invariant breaks (" << games
            << (games == 1 ? " game" : " games") << ")\n";
        for (const std::string& message : soak.messages) err << "  " << message << "\n";
        return soak.breaks > 0 ? 1 : status;
    });
}

}  // namespace lapmon::autoplay
