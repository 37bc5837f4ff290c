#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace lapmon::autoplay {

// What the bot, its report and the soak's checks read of the game at one moment, typed: the
// parts of the dump's sections they need, each as the dump gives it. A part whose component the
// scene lacks is left out, as the dump leaves out its section.
struct Snapshot {
    struct Monster {
        std::string species;
        int level = 0, shiny = 0;
        int state = 0;  // 0 home, 1 dragged, 2 running
        int exhaustRemaining = 0;
        bool asleep = false;
        bool operator==(const Monster&) const = default;
    };
    struct Tile {
        int id = 0;
        bool active = false, filled = false;
        std::optional<Monster> monster;
        bool operator==(const Tile&) const = default;
    };
    struct Runner {
        int tile = 0;
        float lapProgress = 0;
        int exhaustRemaining = 0;
        bool operator==(const Runner&) const = default;
    };
    struct Runners {
        int count = 0, max = 0;
        std::vector<Runner> list;  // by tile
        bool operator==(const Runners&) const = default;
    };
    // The coins, prices and progress the manager keeps.
    struct Economy {
        int coin = 0, coinPerSpawn = 0;
        std::string starterMonster;  // empty when there is none
        int evolutionLine = 0;
        bool evolutionShown = false;
        std::string evolutionText;
        bool lineCompleteShown = false;
        bool operator==(const Economy&) const = default;
    };
    struct Adverts {
        bool ready = false, visible = false;
        int shown = 0;
        bool operator==(const Adverts&) const = default;
    };
    struct Battle {
        bool running = false, quick = false, ended = false;
        std::string turn;
        std::string playerSpecies, rivalSpecies;  // empty for a side with no monster
        float gaugeAngle = 0;
        bool gaugeSwinging = false;
        std::string lastHitBy, lastHitKind;  // empty before the first hit
        std::string winner;
        bool operator==(const Battle&) const = default;
    };
    struct AfterMatch {
        bool shown = false, offersDouble = false, noThanksReady = false;
        long earned = 0;
        bool operator==(const AfterMatch&) const = default;
    };
    struct SlidingOffer {
        bool visible = false, sliding = false;
        bool operator==(const SlidingOffer&) const = default;
    };
    struct ShinyOffer {
        bool open = false;
        int price = 0;
        bool operator==(const ShinyOffer&) const = default;
    };
    struct Door {
        bool offered = false, owned = false, gate = false;
        bool operator==(const Door&) const = default;
    };
    struct Doors {
        Door door2, door3;
        bool operator==(const Doors&) const = default;
    };
    struct Tutorial {
        bool running = false;
        std::optional<int> runnerTile;
        bool operator==(const Tutorial&) const = default;
    };

    std::string scene;
    long frame = 0;
    double realtime = 0;
    double timeScale = 1;
    // In board order; none outside a board scene.
    std::optional<std::vector<Tile>> tiles;
    std::optional<Runners> runners;
    std::optional<Economy> economy;
    std::optional<Adverts> ads;
    std::optional<Battle> battle;
    std::optional<AfterMatch> afterMatch;
    std::optional<SlidingOffer> rainOffer, skipOffer;
    std::optional<ShinyOffer> shinyOffer;
    std::optional<Doors> doors;
    std::optional<Tutorial> tutorial;
    std::optional<bool> introShown;
    std::optional<bool> debugWindowOpen;

    bool operator==(const Snapshot&) const = default;

    // Read from the live game's components, through their per-type lists.
    static Snapshot Of(const engine::World& world);
    // Read from a dump's state (a test's made-up one, say); a part its section lacks reads as
    // the component's default.
    static Snapshot FromDump(const nlohmann::json& state);
};

// A part of a snapshot, or the component's default when the scene has none.
template <class Part>
const Part& Or(const std::optional<Part>& part) {
    static const Part none{};
    return part ? *part : none;
}

}  // namespace lapmon::autoplay
