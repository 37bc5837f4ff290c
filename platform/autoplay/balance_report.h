#pragma once

#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/autoplay/bot.h"

namespace lapmon::autoplay {

// Watches a run through the states the bot saw and the moves it made: purchases, merges,
// evolutions, battles, lines, adverts and where the coins came from. Each event it notices is
// told to `onEvent` as it happens.
class BalanceReport {
public:
    using State = SeenState;
    using EventSink = std::function<void(double simulatedSeconds, const std::string& what)>;
    static constexpr int kLines = 4;
    static constexpr double kSampleSeconds = 10;

    BalanceReport(std::string scene, unsigned long long seed, EventSink onEvent);

    // The bot's move, before it runs, and the state it was chosen on.
    void Moved(const Move& move, const State& before);
    // The state after each move.
    void Observe(const State& state);

    // Lines completed during the run.
    int linesCompleted() const { return static_cast<int>(lines_.size()); }
    // Completed lines plus the share of the current line's stages reached.
    double lineProgress() const;
    bool reachedEnd() const { return reachedEnd_; }
    double simulatedSeconds() const { return now_; }
    // When the last evolution, battle or line was seen.
    double lastProgressAt() const { return lastProgressAt_; }

    nlohmann::json ToJson(double wallSeconds) const;
    std::string Summary(double wallSeconds) const;

private:
    struct Evolution {
        std::string species;
        double at, seconds;  // when, and how long after the previous stage
    };
    struct Line {
        std::string first;  // the line's baby
        double started = 0, seconds = 0;
        std::vector<Evolution> evolutions;
        bool adultBeaten = false;  // its adult's battle was won
        bool skipped = false;      // left for the next line by the skip offer instead
    };
    struct Runner {
        int exhaustRemaining;
        float lapProgress;
    };
    struct PendingMerge {
        int onto;
        std::string species;
        int level;
    };

    void CountPurchases(const State& state);
    void CheckMerge(const State& state);
    void NoteSpecies(const State& state);
    void CheckBattle(const State& state);
    void CheckLines(const State& state);
    void CountAdverts(const State& state);
    void CountCoins(const State& state);
    void Sample(const State& state);
    void CompleteLine();
    void Event(const std::string& what, bool progress = true);
    bool DoorsOwned(const State& state) const;

    std::string scene_;
    unsigned long long seed_;
    EventSink onEvent_;
    bool started_ = false;
    double now_ = 0;
    long frames_ = 0;
    bool reachedEnd_ = false;

    int startCoin_ = 0, coin_ = 0, tier_ = 0, advertsShown_ = 0, price_ = 0;
    int priceAtStart_ = 0;  // the spawn price of the game's first board: shows which tuning played
    bool battleEnded_ = true, afterMatch_ = false, inGame_ = false, intro_ = false;
    bool startBattle_ = false;
    std::optional<int> linesBefore_;
    long afterMatchEarned_ = 0, forfeited_ = 0;
    std::map<int, Runner> runners_;
    std::optional<PendingMerge> pendingMerge_;
    std::string advertPurpose_;
    std::set<std::string> seenSpecies_;
    Line current_;
    std::vector<Line> lines_;
    double lastStageAt_ = 0;
    double nextSample_ = 0;
    double lastProgressAt_ = 0;

    long purchases_ = 0, merges_ = 0, evolutions_ = 0, spent_ = 0;
    std::map<std::string, long> coinsBySource_;
    std::map<std::string, int> advertsByPurpose_;
    std::map<std::string, int> battles_;
    std::vector<std::array<double, 3>> samples_;  // simulated seconds, coins, line progress
};

}  // namespace lapmon::autoplay
