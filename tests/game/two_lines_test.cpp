#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/battle/battle_manager.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "tests/game/board_fixture.h"
#include "tests/support/edited_content.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;

// A player who reads the dump and acts only through script commands: taps, holds and drags.
class TwoLines : public testing::BoardScene {
protected:
    int TopLevel(const std::string& species) {
        return manager().fullMonsterList[manager().FindIndexOfName(*MonsterNameFromText(species))]->evolutionLevel;
    }
    bool Evolves(const std::string& species) {
        return manager()
                   .fullMonsterList[manager().FindIndexOfName(*MonsterNameFromText(species))]
                   ->nextEvolution.get() != nullptr;
    }

    // One decision and its command; counts what happened.
    void Step() {
        json d = Dump();
        if (d["evolution"]["shown"]) {
            if (d["evolution"]["text"] == "TAP TO CONTINUE") ++evolutions, Play("tapxy 540 960\n");
            return Play("wait 0.25\n");
        }
        if (d["battle"]["running"] && !d["battle"]["ended"]) return Fight(d);
        if (d["lineComplete"]["shown"]) return Play("tap lineCompleteUI\n");
        if (d["intro"]["shown"]) {
            introPages = std::max(introPages, d["intro"]["page"].get<int>());
            return Play("holdxy 540 300\nframes 6\nrelease\nframes 1\n");
        }
        if (d["afterMatch"]["shown"]) return Play(d["afterMatch"]["noThanksReady"] ? "tap noThxB\n" : "wait 0.5\n");
        if (d["shinyOffer"].value("open", false)) return Play("wait 2.2\ntap loseItBtn\n");
        if (d["visible"]["sleepyUI"]) return Play("tap sleepyCloseButton\n");
        if (d["skipOffer"]["visible"]) return Play("wait 3.5\ntap skipCloseBtn\n");
        if (d["visible"]["lackOfSpacePanel"]) return Play("wait 1\ntap noThanksToNewTile\n");
        if (!d["active"]["levelUI"]) return Play("wait 0.5\n");
        Play(BoardMove(d));
    }

    // Watches the gauge frame by frame and taps when the needle is where the aim wants it.
    void Fight(const json&) {
        const bool highHeals = battle().playerMonster && battle().playerMonster->healAttackNo == 2;
        for (int frame = 0; frame < 60 * 300 && !battle().battleEnded; ++frame) {
            float angle = std::fabs(gauge().currentAngle);
            bool aimed = highHeals ? angle > 20 && angle < 33 : angle < 5;
            if (battle().playersTurn && gauge().isMoving && aimed) {
                ++battles;
                Play("tap hitBtn\n");
            } else {
                Frames(1);
            }
        }
    }
    GaugeBarController& gauge() {
        return *battle().gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>();
    }

    // Merge a pair, else buy, else send a rested monster running, else wait.
    std::string BoardMove(const json& d) {
        std::map<std::pair<std::string, int>, int> seen;
        int empty = -1, runner = -1;
        for (const auto& t : d["tiles"]) {
            if (!t["active"]) continue;
            int id = t["id"];
            if (!t["filled"]) {
                if (empty < 0) empty = id;
                continue;
            }
            const json& m = t["monster"];
            if (m["state"] != 0 || m["exhaustRemaining"] == 0) continue;
            std::string species = m["species"];
            int level = m["level"];
            // A monster at its top level with no next evolution has nothing to merge into, so it
            // is neither paired nor sent to run.
            if (level == TopLevel(species) && !Evolves(species)) continue;
            auto key = std::make_pair(species, level);
            if (auto found = seen.find(key); found != seen.end()) {
                ++merges;
                return "drag tile:" + std::to_string(found->second) + " tile:" + std::to_string(id) + "\nwait 0.2\n";
            }
            seen[key] = id;
            // The lowest level runs, the earlier tile on a tie. runnerLevel outlives the call, but
            // is compared only after this pass has set it.
            if (runner < 0 || level < runnerLevel) runner = id, runnerLevel = level;
        }
        bool trackHasRoom = d["runners"]["count"] < d["runners"]["max"];
        // The counter moves only when a monster could run, so a run starts on the ninth such
        // chance and the eight before it go to buying or waiting.
        if (runner >= 0 && trackHasRoom && ++sinceLastRun > 8) {
            ++runs;
            sinceLastRun = 0;
            return "drag tile:" + std::to_string(runner) + " track\nwait 0.2\n";
        }
        if (empty >= 0 && d["coin"] >= d["coinPerSpawn"]) {
            ++buys;
            return "tap spawnButton\n";
        }
        return "wait 1\n";
    }

    int evolutions = 0, battles = 0, introPages = 0, merges = 0, buys = 0, runs = 0;
    int runnerLevel = 0, sinceLastRun = 0;
};

TEST_F(TwoLines, AScriptedPlayFromAFreshStartThroughTheFirstTwoLines) {
    // Each line starts with a purse that pays for it, so that laps are run for their own sake and
    // never waited for.
    testing::TempFolder folder;
    UseContent(testing::EditedContent(folder, [](json& tuning) {
        tuning["economy"].update(
            {{"startCoins", 50'000'000}, {"newLinePurseMin", 50'000'000}, {"newLinePurseMax", 50'000'000}});
    }));
    Load("starter1");
    std::vector<int> linesSeen;
    for (int step = 0; step < 200'000 && prefs().GetInt("evolutionLine") < 6; ++step) {
        Step();
        int line = prefs().GetInt("evolutionLine");
        if (linesSeen.empty() || linesSeen.back() != line) linesSeen.push_back(line);
    }
    EXPECT_EQ(prefs().GetInt("evolutionLine"), 6);
    EXPECT_EQ(prefs().GetInt("starterNo"), 6);
    // Both lines went through every stage, the second one introduced page by page.
    for (int line : {1, 2, 3, 4, 5}) EXPECT_NE(std::find(linesSeen.begin(), linesSeen.end(), line), linesSeen.end());
    EXPECT_EQ(evolutions, 4);  // both evolutions of each line, each tapped on to its battle
    EXPECT_GE(introPages, 3);
    EXPECT_GT(battles, 0);
    EXPECT_GT(runs, 0);
    EXPECT_GT(merges, 0);
    EXPECT_GT(buys, 0);
    // The second line's end is told before the third line's introduction.
    ASSERT_TRUE(Dump()["lineComplete"]["shown"]);
    EXPECT_EQ(Dump()["lineComplete"]["line"], 2);
    Play("tap lineCompleteUI\n");
    EXPECT_EQ(Dump()["intro"]["species"], "cheeck");
}

}  // namespace
}  // namespace lapmon
