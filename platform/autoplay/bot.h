#pragma once

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/autoplay/seen_state.h"

namespace lapmon::autoplay {

// One thing the bot does next: wait some frames, tap a named object, drag one onto another, or
// stop because the game has nothing left to play.
struct Move {
    enum class Kind { Wait, Tap, Drag, Stop };
    Kind kind = Kind::Wait;
    std::string target;  // what is tapped or dragged
    std::string onto;    // where a drag lets go
    int frames = 1;
    // The purpose of the advert the tap asks for; empty when it asks for none.
    std::string advert;
};

// Plays like an attentive player from what the player sees: the dump's state and which widgets
// show. Each screen the dump reports has one handler; the first screen that shows decides.
class Bot {
public:
    using State = SeenState;

    explicit Bot(unsigned long long seed);
    Move Next(const State& state);
    // The screen the last move was chosen on.
    const std::string& screen() const { return screen_; }

private:
    struct Screen {
        const char* name;
        bool (*shows)(const State& state);
        Move (Bot::*play)(const State& state);
    };
    static const std::vector<Screen>& Screens();

    Move PlayAdvert(const State& state);
    Move PlayPicker(const State& state);
    Move PlayEvolution(const State& state);
    Move PlayAfterMatch(const State& state);
    Move PlayIntro(const State& state);
    Move PlayLineComplete(const State& state);
    Move PlayRainOffer(const State& state);
    Move PlaySkipOffer(const State& state);
    Move PlayTutorial(const State& state);
    Move PlayBattle(const State& state);
    Move PlaySleepy(const State& state);
    Move PlayTileOffer(const State& state);
    Move PlayShinyOffer(const State& state);
    Move PlayBook(const State& state);
    Move PlaySettings(const State& state);
    Move PlayEnd(const State& state);
    Move PlayBoard(const State& state);

    // The board's choices, in the order a player weighs them.
    std::optional<Move> Merge(const State& state);
    std::optional<Move> CallBackForMerge(const State& state);
    std::optional<Move> SendRunner(const State& state);
    std::optional<Move> Wake(const State& state);
    // Adverts for wakes and speed-ups are spaced out.
    bool SparesAnAdvert(const State& state) const;
    Move SpareAdvert(const State& state, std::string button, std::string purpose);
    std::optional<Move> Buy(const State& state);
    std::optional<Move> Boost(const State& state);
    std::optional<Move> Door(const State& state);

    // Takes an offer about every other time, so both answers get played; drawn as each screen opens.
    bool TakeOffer();

    std::mt19937_64 random_;
    bool takeOffer_ = false;
    bool rerolled_ = false;
    bool takesSkip_ = false;
    double lastSpareAdvert_ = -1e9;
    // What the bot tapped last, and targets whose taps landed on something over them.
    std::string lastTap_;
    std::set<std::string> covered_;
    float aim_ = 0;
    // Species whose green attack heals them rather than hurting the rival.
    std::set<std::string> greenHeals_;
    double lastFightPress_ = -1e9;
    // Pairs that stayed apart when dropped on each other (top monsters with nowhere to evolve, or
    // a drop that something on screen got in the way of): a player stops trying them after a
    // second time, and tries once more a while later.
    struct TriedMerge {
        int from;
        std::string species;
        int level;
    };
    struct FailedMerge {
        int times = 0;
        double at = 0;
    };
    std::optional<TriedMerge> triedMerge_;
    std::map<std::pair<std::string, int>, FailedMerge> failedMerges_;
    bool Refused(const std::string& species, int level, double now) const;
    std::string screen_;
};

}  // namespace lapmon::autoplay
