/*
 * Turns a run's stream of game states and bot moves into counters, per-line records and timed
 * samples. Moved is told of a move before it runs and notes what the next state has to be compared
 * with; Observe then takes the resulting state and finds events by how it differs from the values
 * remembered from the one before. The counting helpers share now_ and those remembered values, so
 * the clock is set first and their order matters. Events reach the sink as they are found, while
 * ToJson and Summary just read the totals.
 */
#include "platform/autoplay/balance_report.h"

#include <algorithm>
#include <sstream>

#include "game/core/game_types.h"
#include "platform/autoplay/progress_log.h"
#include "platform/autoplay/seen_state.h"

namespace lapmon::autoplay {
namespace {

// Species are taken to be catalogued in groups of this size: the index modulo it is the stage, the
// index divided by it is the line.
constexpr int kStages = 3;

// Index 5 gives 5 % 3 = 2, the last stage; a negative index is treated as 0 and so lands on stage
// 0.
int StageOf(const std::string& species) { return std::max(0, SpeciesIndex(species)) % kStages; }

int Coins(const SeenState& state) { return Or(state.game().economy).coin; }
int SpawnPrice(const SeenState& state) { return Or(state.game().economy).coinPerSpawn; }
std::string SpawnSpecies(const SeenState& state) { return Or(state.game().economy).starterMonster; }

}  // namespace

BalanceReport::BalanceReport(std::string scene, unsigned long long seed, EventSink onEvent)
    : scene_(std::move(scene)), seed_(seed), onEvent_(std::move(onEvent)) {
    // Seeding with zeros makes a source that never paid still appear in both reports.
    for (const char* source : {"laps", "doors", "afterMatch", "boosts", "purses", "other"}) coinsBySource_[source] = 0;
    // Summary reads these six keys with at(), which throws on a missing one, so a new kind has to
    // be added here as well.
    for (const char* kind : {"start", "evolution", "quick"})
        for (const char* result : {"Won", "Lost"}) battles_[kind + std::string(result)] = 0;
}

void BalanceReport::Event(const std::string& what, bool progress) {
    // Purchases, adverts and merges within a species pass false, so they reach the sink without
    // moving lastProgressAt_.
    if (progress) lastProgressAt_ = now_;
    if (onEvent_) onEvent_(now_, what);
}

void BalanceReport::Moved(const Move& move, const State& before) {
    // Kept until the advert count rises, which may be several moves later; a move without an
    // advert leaves it alone.
    if (!move.advert.empty()) advertPurpose_ = move.advert;
    // An expected merge belongs to one move, so any newer move drops it.
    pendingMerge_.reset();
    bool betweenTiles =
        move.kind == Move::Kind::Drag && move.target.rfind("tile:", 0) == 0 && move.onto.rfind("tile:", 0) == 0;
    if (!betweenTiles) return;
    // Skips the five characters of "tile:", so "tile:12" gives 12. If no monster stood on that
    // tile, nothing is left pending.
    int onto = std::stoi(move.onto.substr(5));
    for (const Piece& piece : before.Pieces())
        if (piece.tile == onto) pendingMerge_ = PendingMerge{onto, piece.species, piece.level};
}

void BalanceReport::Observe(const State& state) {
    const Snapshot& game = state.game();
    now_ = game.realtime;
    frames_ = game.frame;
    // The first state sets the baselines, so coins, tiers and adverts a stored game already had
    // are not counted as gains of this run.
    if (!started_) {
        started_ = true;
        coin_ = startCoin_ = Coins(state);
        inGame_ = game.tiles.has_value();
        tier_ = state.StoreInt("coinPerSpawnTier");
        advertsShown_ = Or(game.ads).shown;
        current_.first = SpawnSpecies(state);
        current_.started = lastStageAt_ = now_;
    }
    // Zero means not yet known, so the price is read again until a board with a non-zero price
    // shows.
    if (!priceAtStart_ && game.tiles) priceAtStart_ = SpawnPrice(state);
    // Species and battles go before CheckLines, because closing a line files the evolutions and
    // the adultBeaten flag gathered so far. Sample comes after it, so that its progress includes a
    // line just closed.
    CountPurchases(state);
    CheckMerge(state);
    NoteSpecies(state);
    CheckBattle(state);
    CountAdverts(state);
    CheckLines(state);
    CountCoins(state);
    Sample(state);
    reachedEnd_ = state.Shows("waitForUpdatesUI");
    // Stored last, so that CountPurchases, on the next state, reports the price that stood before
    // the purchase.
    price_ = SpawnPrice(state);
}

void BalanceReport::CountPurchases(const State& state) {
    int tier = state.StoreInt("coinPerSpawnTier");
    // A rise of two tiers counts as two purchases under one event; a fall just becomes the new
    // baseline.
    if (tier > tier_) {
        purchases_ += tier - tier_;
        Event("bought " + SpawnSpecies(state) + " for " + std::to_string(price_) + " (coins " +
                  std::to_string(Coins(state)) + ")",
              false);
    }
    tier_ = tier;
}

// A drag onto a tile merged when the monster there stands a level higher or a stage further on.
void BalanceReport::CheckMerge(const State& state) {
    if (!pendingMerge_) return;
    PendingMerge merge = *pendingMerge_;
    // Cleared before the check, so a merge is judged on the first state after its drag and not on
    // later ones.
    pendingMerge_.reset();
    for (const Piece& piece : state.Pieces()) {
        // From level 3 of the same species, 4 counts and 3 does not; another species on the tile
        // counts whatever its level.
        if (piece.tile != merge.onto || (piece.species == merge.species && piece.level <= merge.level)) continue;
        ++merges_;
        if (piece.species == merge.species)
            Event("merged two " + merge.species + " of level " + std::to_string(merge.level) + " into level " +
                      std::to_string(piece.level),
                  false);
        else
            Event("merged two top " + merge.species + " into " + piece.species);
    }
}

void BalanceReport::NoteSpecies(const State& state) {
    for (const Piece& piece : state.Pieces()) {
        // The insert runs for first stages too, and the set lasts the whole run, so a species is
        // counted at most once.
        if (!seenSpecies_.insert(piece.species).second || StageOf(piece.species) == 0) continue;
        ++evolutions_;
        // Timed from the previous stage: with lastStageAt_ at 100 and now_ at 160, this records 60
        // seconds, and the next stage is timed from 160.
        current_.evolutions.push_back({piece.species, now_, now_ - lastStageAt_});
        lastStageAt_ = now_;
        Event("evolved into " + piece.species + " (" + Clock(current_.evolutions.back().seconds) +
              " after the stage before)");
    }
}

void BalanceReport::CheckBattle(const State& state) {
    if (!state.game().battle) return;
    const Snapshot::Battle& battle = *state.game().battle;
    bool ended = battle.ended;
    // A game that asks for a fight on start has one until it is first won.
    bool startOwed = state.StoreInt("fightOnStart") == 1 && state.StoreInt("hasFought") == 0;
    // Whether the start battle is owed is read as the fight begins and held until it ends, since
    // the stored flags may differ by then.
    if (!ended && battleEnded_) startBattle_ = startOwed;
    // Counts on the change from running to ended, so a result that stays up over many states is
    // counted once. battleEnded_ starts true, so a battle already over at the first state is left
    // out.
    if (ended && !battleEnded_) {
        bool won = battle.winner == "player";
        // The quick flag outranks the start battle; what is neither is an evolution battle.
        std::string kind = battle.quick ? "quick" : startBattle_ ? "start" : "evolution";
        ++battles_[kind + (won ? "Won" : "Lost")];
        // A line ends through its adult's battle, unless the skip offer moved it on.
        if (won && kind == "evolution" && StageOf(battle.playerSpecies) == kStages - 1)
            current_.adultBeaten = true;
        const std::string& rival = battle.rivalSpecies;
        Event(std::string(won ? "won" : "lost") + " a" + (kind == "evolution" ? "n " : " ") + kind + " battle" +
              (rival.empty() ? "" : " against " + rival));
    }
    battleEnded_ = ended;
}

// The line monster's catalogue index moves past a line's adult when that line is done; lines a
// stored game had done before the run are not the run's.
void BalanceReport::CheckLines(const State& state) {
    if (!state.game().economy) return;
    // Index 7 gives 7 / 3 = 2 finished lines; the clamp keeps an index beyond the last line at
    // kLines.
    int done = std::clamp(state.game().economy->evolutionLine / kStages, 0, kLines);
    // The first reading becomes the baseline. With 1 line done before and none in the run, a later
    // reading of 2 closes one line, and CompleteLine ends the loop by growing lines_.
    if (!linesBefore_) linesBefore_ = done;
    while (*linesBefore_ + linesCompleted() < done) CompleteLine();
    if (current_.first.empty()) current_.first = SpawnSpecies(state);
}

void BalanceReport::CompleteLine() {
    current_.seconds = now_ - current_.started;
    // Relies on CheckBattle having already seen the adult's win, even when win and line change
    // arrive in the same state.
    current_.skipped = !current_.adultBeaten;
    lines_.push_back(current_);
    Event(std::string(current_.skipped ? "skipped" : "completed") + " the " + current_.first + " line in " +
          Clock(current_.seconds));
    // The name stays blank here and CheckLines fills it from the species then on sale.
    current_ = Line{"", now_, 0, {}, false, false};
    lastStageAt_ = now_;
}

void BalanceReport::CountAdverts(const State& state) {
    // Without advert data the old count stands, so a gap does not look like a drop followed by new
    // adverts.
    int shown = state.game().ads ? state.game().ads->shown : advertsShown_;
    if (shown > advertsShown_) {
        std::string purpose = advertPurpose_.empty() ? "other" : advertPurpose_;
        advertsByPurpose_[purpose] += shown - advertsShown_;
        Event("watched an advert (" + purpose + ")", false);
        // Cleared so that a later advert with no stated purpose falls under "other".
        advertPurpose_.clear();
    }
    advertsShown_ = shown;
}

bool BalanceReport::DoorsOwned(const State& state) const {
    const Snapshot::Doors& doors = Or(state.game().doors);
    return (doors.door2.owned && doors.door2.gate) || (doors.door3.owned && doors.door3.gate);
}

// Coins come from laps (a runner's payout as it finishes a lap), doors (a payout in mid-lap, at
// a gate), the after-match screen, boosts (the after-match reward's advert share) and purses (the
// coins a game and each new line start with, in place of what was left); a rise the bot cannot
// tie to any of them counts as other.
void BalanceReport::CountCoins(const State& state) {
    int coin = Coins(state);
    // The net change since the last observation; everything below shares out this one figure.
    long delta = static_cast<long>(coin) - coin_;
    coin_ = coin;
    // A new line's purse is paid as its introduction closes.
    bool inGame = state.game().tiles.has_value(), intro = state.game().introShown.value_or(false);
    // The intro flag of the previous state counts too, because the purse may land in the state
    // where the introduction has just gone.
    bool newPurse = (inGame && !inGame_) || ((intro || intro_) && delta != 0);
    inGame_ = inGame;
    intro_ = intro;
    if (newPurse) {
        // coin - delta is the old balance: going from 120 to 50 gives 50 + 70 = 120 forfeited and
        // a purse of 50, with nothing booked as spent.
        forfeited_ += coin - delta;
        coinsBySource_["purses"] += coin;
        return;
    }
    int laps = 0, gates = 0;
    std::map<int, Runner> runners;
    for (const Snapshot::Runner& runner : Or(state.game().runners).list)
        runners[runner.tile] = {runner.exhaustRemaining, runner.lapProgress};
    // A runner that left the track since the last state is looked up here, so its final payout is
    // not missed.
    std::map<int, int> homeExhaust;
    for (const Piece& piece : state.Pieces()) homeExhaust[piece.tile] = piece.exhaustRemaining;
    bool doors = DoorsOwned(state);
    for (const auto& [tile, before] : runners_) {
        auto now = runners.find(tile);
        int exhaust = now != runners.end() ? now->second.exhaustRemaining
                                           : (homeExhaust.count(tile) ? homeExhaust[tile] : before.exhaustRemaining);
        // Each point of exhaustRemaining lost stands for one payout; a gain, as after a rest,
        // counts as none.
        int payouts = std::max(0, before.exhaustRemaining - exhaust);
        // Progress that fell means the runner passed the lap's end; one no longer running is taken
        // to have finished its lap.
        bool lapped = now == runners.end() || now->second.lapProgress < before.lapProgress;
        // With a door owned, at most one payout per runner is a lap's. A drop from 5 to 3 with a
        // finished lap gives one lap and one gate payout; without doors both are laps.
        int lapPayouts = doors ? std::min(payouts, lapped ? 1 : 0) : payouts;
        laps += lapPayouts;
        gates += payouts - lapPayouts;
    }
    runners_ = std::move(runners);
    bool afterMatch = state.Shows("afterMatchUI");
    // Taken once as the screen appears, because the amount is then used up as the coins come in.
    if (afterMatch && !afterMatch_) afterMatchEarned_ = Or(state.game().afterMatch).earned;
    if (delta < 0) spent_ -= delta;
    if (delta > 0) {
        // The previous state counts too, so coins that land as the screen closes are still
        // credited to it.
        if (afterMatch || afterMatch_) {
            // The plain reward, and what the advert added to it.
            long plain = std::min(delta, afterMatchEarned_);
            // The reward may arrive in steps: with 100 earned, rises of 60 and 140 give 60 and 40
            // to afterMatch, then 100 to boosts.
            afterMatchEarned_ -= plain;
            coinsBySource_["afterMatch"] += plain;
            coinsBySource_["boosts"] += delta - plain;
        } else if (laps + gates > 0) {
            // Shared by payout count, rounded down: 100 coins over 2 laps and 1 gate give laps 66,
            // and doors take the other 34, so no coin is lost.
            long lapShare = delta * laps / (laps + gates);
            coinsBySource_["laps"] += lapShare;
            coinsBySource_["doors"] += delta - lapShare;
        } else {
            coinsBySource_["other"] += delta;
        }
    }
    afterMatch_ = afterMatch;
}

double BalanceReport::lineProgress() const {
    int stage = 0;
    for (const Evolution& evolution : current_.evolutions) stage = std::max(stage, StageOf(evolution.species));
    // With one line done before, one in the run and stage 2 reached, this is 1 + 1 + 2/3, about
    // 2.67, and it never passes kLines.
    return std::min<double>(kLines, linesBefore_.value_or(0) + linesCompleted() + static_cast<double>(stage) / kStages);
}

void BalanceReport::Sample(const State& state) {
    if (now_ < nextSample_) return;
    // The next time is counted from this sample, so a long jump of the clock adds one row, not
    // several.
    nextSample_ = now_ + kSampleSeconds;
    samples_.push_back({now_, static_cast<double>(Coins(state)), lineProgress()});
}

nlohmann::json BalanceReport::ToJson(double wallSeconds) const {
    // An explicit array, because a default json value with nothing pushed would be written as
    // null. Only closed lines are listed; the one in play shows through the totals and samples.
    nlohmann::json lines = nlohmann::json::array();
    for (const Line& line : lines_) {
        nlohmann::json evolutions = nlohmann::json::array();
        for (const Evolution& e : line.evolutions)
            evolutions.push_back({{"species", e.species}, {"at", e.at}, {"seconds", e.seconds}});
        lines.push_back({{"first", line.first},
                         {"started", line.started},
                         {"seconds", line.seconds},
                         {"skipped", line.skipped},
                         {"evolutions", evolutions}});
    }
    nlohmann::json samples = nlohmann::json::array();
    // The order of values must match the column names given at the end of the result.
    for (const auto& [t, coin, progress] : samples_) samples.push_back({t, coin, progress});
    // The run's last state closes the series, so that its end shows on the plot.
    if (samples_.empty() || samples_.back()[0] < now_) samples.push_back({now_, coin_, lineProgress()});
    return {{"scene", scene_},
            {"seed", seed_},
            {"reachedEnd", reachedEnd_},
            {"linesCompleted", linesCompleted()},
            {"linesDoneBefore", linesBefore_.value_or(0)},
            {"simulatedSeconds", now_},
            {"wallSeconds", wallSeconds},
            {"frames", frames_},
            {"lines", lines},
            {"purchases", purchases_},
            {"merges", merges_},
            {"evolutions", evolutions_},
            {"coinsBySource", coinsBySource_},
            {"coinsSpent", spent_},
            {"coinsLeftAtLineEnd", forfeited_},
            {"coinsAtStart", startCoin_},
            {"coinsAtEnd", coin_},
            {"priceAtStart", priceAtStart_},
            {"advertsByPurpose", advertsByPurpose_},
            {"battles", battles_},
            {"samples", {{"columns", {"simulatedSeconds", "coins", "lineProgress"}}, {"rows", samples}}}};
}

std::string BalanceReport::Summary(double wallSeconds) const {
    std::ostringstream out;
    out << "Balance report: " << scene_ << ", seed " << seed_ << "\n";
    long skipped = std::count_if(lines_.begin(), lines_.end(), [](const Line& line) { return line.skipped; });
    out << "Lines completed: " << linesCompleted() << " of " << kLines
        << (skipped ? ", " + std::to_string(skipped) + " of them skipped" : "")
        << (linesBefore_.value_or(0) ? ", after " + std::to_string(*linesBefore_) + " done before the run" : "")
        << (reachedEnd_ ? " (the end-of-content panel shows)" : "") << "\n";
    out << "Simulated " << Clock(now_) << " in " << frames_ << " frames, wall " << wallSeconds << " s\n";
    for (size_t i = 0; i < lines_.size(); ++i) {
        out << "  line " << i + 1 << " (" << lines_[i].first << "): " << Clock(lines_[i].seconds)
            << (lines_[i].skipped ? " (skipped)" : "");
        for (const Evolution& e : lines_[i].evolutions) out << "; " << e.species << " after " << Clock(e.seconds);
        out << "\n";
    }
    out << "Coins earned:";
    for (const auto& [source, coins] : coinsBySource_) out << " " << source << " " << coins;
    out << "; spent " << spent_ << ", left at a line's end " << forfeited_ << "\n";
    out << "Purchases " << purchases_ << ", merges " << merges_ << ", evolutions " << evolutions_ << "\n";
    out << "Adverts watched:";
    int total = 0;
    for (const auto& [purpose, count] : advertsByPurpose_) {
        out << " " << purpose << " " << count;
        total += count;
    }
    out << " (total " << total << ")\n";
    out << "Battles:";
    // at() is needed because this method is const and operator[] could insert; the keys must match
    // those seeded in the constructor.
    for (const char* kind : {"start", "evolution", "quick"})
        out << " " << kind << " won " << battles_.at(kind + std::string("Won")) << ", lost "
            << battles_.at(kind + std::string("Lost")) << ";";
    out << "\n";
    return out.str();
}

}  // namespace lapmon::autoplay
