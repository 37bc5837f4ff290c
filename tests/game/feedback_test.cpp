/*
 * Plays scripted actions on a loaded board and reads the JSON dumps to check what the player then
 * sees, hears and feels, and when an offer card may appear. A test writes its preferences and
 * monster records first, loads the scene so that they take effect, acts through a script or
 * directly on the manager or battle, and dumps. Loops over cases wipe the preferences and load
 * again. Haptic requests and clip counts are compared with a baseline taken after the load, so
 * that earlier cases do not count. The offer tests share a fixture that shortens the first offer
 * delays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/battle/after_match.h"
#include "game/core/texts.h"
#include "game/manager/game_feedback.h"
#include "tests/game/board_fixture.h"
#include "tests/support/edited_content.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::BoardScene;

class Feedback : public BoardScene {
protected:
    // The first live item of `kind`, or null.
    static json Item(const json& d, const std::string& kind) {
        // Dump order decides when several items share a kind. The match is returned as a copy, so
        // it stays valid after the dump it came from is gone.
        for (const json& item : d["feedback"])
            if (item["kind"] == kind) return item;
        // nullptr becomes a JSON null, so callers test is_null() where a missing item must be told
        // apart from one with the wrong text.
        return nullptr;
    }
    // What the phone was asked to feel since the `from`th request: "medium", "heavy", "success",
    // "failure", or a pattern's milliseconds "20,60,20".
    std::vector<std::string> Felt(size_t from = 0) const {
        // Indexed by the numeric value of the haptic kind, so the order here has to match the
        // enum's first four values. Pattern is handled apart and has no entry.
        static const char* const kKinds[] = {"medium", "heavy", "success", "failure"};
        std::vector<std::string> felt;
        // Patterns are kept in a list of their own, so this counts the pattern requests met so
        // far, not the requests.
        size_t pattern = 0;
        // Starts at 0 even when `from` is larger, because skipped patterns still have to be
        // counted. With the calls medium, pattern, pattern and `from` 2, the last call must read
        // patterns()[1]; starting at 2 would read patterns()[0].
        for (size_t i = 0; i < haptics_.calls().size(); ++i) {
            bool isPattern = haptics_.calls()[i] == engine::HapticKind::Pattern;
            std::string said = isPattern ? engine::Haptics::Written(haptics_.patterns()[pattern++])
                                         : kKinds[static_cast<int>(haptics_.calls()[i])];
            if (i >= from) felt.push_back(said);
        }
        return felt;
    }
    // Wraps the written pattern in a list of one, the shape Felt returns, so the two compare
    // directly.
    std::vector<std::string> Pattern(const std::vector<int>& ms) const { return {engine::Haptics::Written(ms)}; }
    // Rounds to the nearest whole hundredth: 0.256 gives 25.6 and so "26", where a bare cast to
    // int would cut it to "25".
    std::string Hundredths(float share) { return std::to_string(static_cast<int>(std::lround(share * 100))); }
    // Taps the gauge at `angle` in a quick battle of the spark.
    void HitAt(float angle) {
        // The gauge is reached through the battle, so the battle has to be running before its
        // angle can be set.
        Play("battle spark quick\nwait 0.2\n");
        // Written straight into the gauge just before the tap, so the hit does not depend on where
        // the wait left it.
        battle().gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>()->currentAngle = angle;
        Play("tap hitBtn\n");
    }
};

// Each action's answer holds its exact amount within 0.2 s, the counter shows the stored balance
// within a second, however it was reached, and the phone has felt what the action gives.
TEST_F(Feedback, EveryActionIsAnsweredWithItsExactAmountAndTheCounterCatchesUp) {
    // Expected patterns are read from the tuning in use, so changing a pattern there does not
    // break the cases below.
    const HapticPatterns& patterns = tuning().feedback.haptics;
    const std::vector<std::string> heavy{"heavy"}, landed = Pattern(patterns.coinsLanded);
    struct Case {
        const char* name;
        // The kind of feedback item looked up in the dump. One action may raise several, as a hit
        // does with its damage and its verdict.
        const char* kind;
        // Acts and returns the text the answer must say.
        std::function<std::string()> act;
        // The full list of requests expected from the action, in order, so an extra vibration
        // fails the case as much as a missing one.
        std::vector<std::string> felt;
    };
    const Case cases[] = {
        {"purchase", "purchase",
         [this] {
             // Read before the tap, because the purchase itself raises the price and the answer
             // must name what was paid.
             int price = manager().coinPerSpawn;
             Play("tap spawnButton\n");
             return "-" + Texts::Current().Number(price);
         },
         Pattern(patterns.purchase)},
        {"merge", "merge",
         [this] {
             // The loop has already loaded an empty board, so the records need the second Load
             // below to appear on it.
             Record(0, MonsterName::spark, 2);
             Record(1, MonsterName::spark, 2);
             Load();
             Play("drag tile:0 tile:1\n");
             return std::string("+1");
         },
         {"medium"}},
        {"lap payout", "payout",
         [this] {
             Record(0, MonsterName::spark, 3);
             Load();
             Play("drag tile:0 track\n");
             int before = manager().coin;
             // Steps frame by frame and stops at the first change of the balance, so the
             // difference is a single payout and the answer is still fresh when it is looked up.
             // The limit is 30 s of 60 frames each; if nothing is paid by then, the text becomes
             // "+0" and the case fails.
             for (int frame = 0; frame < 60 * 30 && manager().coin == before; ++frame) Frames(1);
             return "+" + Texts::Current().Number(manager().coin - before);
         },
         landed},
        {"door payout", "door",
         [this] {
             Record(0, MonsterName::spark, 3);
             Load();
             Play("drag tile:0 track\nwait 1\n");
             // Read after the wait and right before the call, so that the difference holds this
             // payout alone.
             int before = manager().coin;
             monster(0)->LevelUP(false);  // what a door's gate does as a runner passes
             return "+" + Texts::Current().Number(manager().coin - before);
         },
         landed},
        {"after-match", "reward",
         [this] {
             prefs().SetInt("lastCPS", 4000);  // a reward of 6 000, written in full
             Load();
             manager().screens.afterMatchUI->SetActive(true);
             Play("wait 2.1\n");
             int before = manager().coin;
             Play("tap noThxB\n");
             return "+" + Texts::Current().Number(manager().coin - before);
         },
         landed},
        {"damage", "damage",
         [this] {
             HitAt(0);
             return "-" + Hundredths(Dump()["battle"]["lastHit"]["amount"].get<float>());
         },
         heavy},
        {"the rival's hit", "damage",
         [this] {
             Play("battle spark quick\nwait 0.2\n");
             // Equal bounds take the chance out of the rival's needle, so the same zone is hit on
             // each run.
             battle().numbers.needleMin = battle().numbers.needleMax = 0;  // the rival's green
             // Called directly, so the case need not wait for the rival's turn.
             battle().RivalsHit();
             return "-" + Hundredths(Dump()["battle"]["lastHit"]["amount"].get<float>());
         },
         Pattern(patterns.hitTaken)},
        {"heal", "heal",
         [this] {
             Play("battle spark quick\nwait 0.2\n");
             // Has to be set between the start of the battle, which provides the player's monster,
             // and the tap. That is why HitAt, which does both in one go, is not used here.
             battle().playerMonster->healAttackNo = 2;
             battle().gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>()->currentAngle = 0;
             Play("tap hitBtn\n");
             return "+" + Hundredths(Dump()["battle"]["lastHit"]["amount"].get<float>());
         },
         heavy},
        {"verdict", "verdict",
         [this] {
             // The same hit as in the damage case; here the item with the verdict is looked up
             // instead of the amount.
             HitAt(0);
             return std::string("Great!");
         },
         heavy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, its records and coins included. The two flags go
        // with it and so are written again before the load.
        prefs().DeleteAll();
        prefs().SetInt("hasFought", 1);
        prefs().SetInt("tutorial", 1);
        Load();
        // Taken after the load and before the action, so Felt reports this case's requests alone.
        size_t feltBefore = haptics_.calls().size();
        std::string text = c.act();
        Play("wait 0.2\n");
        json item = Item(Dump(), c.kind);
        // Stops here when the answer is missing, and prints the items that were live instead.
        ASSERT_FALSE(item.is_null()) << Dump()["feedback"];
        EXPECT_EQ(item["text"], text);
        EXPECT_EQ(item["at"].size(), 2u);
        // Together with the 0.2 s above this makes the full second the counter has to catch up.
        Play("wait 0.8\n");
        json d = Dump();
        EXPECT_EQ(d["counter"], d["coin"]);
        // The counter may shorten a large balance, while the answer above gives its amount in
        // full.
        EXPECT_EQ(d["texts"]["coinMainText"], KelmManager::MoneyToText(d["coin"]));
        EXPECT_EQ(d["flyingCoins"], 0);
        // Compared only after the full second, so that requests made late, such as when the coins
        // land, are in the list too.
        EXPECT_EQ(Felt(feltBefore), c.felt);
    }
}

// The merge is the board's at once; beside it the merged-in model closes on the one that stays,
// then the new one pops from its pop size down to its own, and leaves nothing behind. A merge that
// evolves meets alike, and its evolution screen comes once the meet is over, popping its picture.
TEST_F(Feedback, AMergeMeetsThenPopsBesideTheMergeItself) {
    const FeedbackTuning& f = tuning().feedback;
    struct Case {
        int level;  // of the two sparks merged
        const char* becomes;
        bool evolves;
    };
    // Two sparks at level 2 make a level 3 spark. Two at level 10, the spark's top level, make
    // level 11, which is an inferno.
    for (const Case c : {Case{2, "spark", false}, Case{10, "inferno", true}}) {
        SCOPED_TRACE(c.becomes);
        prefs().DeleteAll();
        prefs().SetInt("hasFought", 1);
        prefs().SetInt("tutorial", 1);
        Record(0, MonsterName::spark, c.level);
        Record(1, MonsterName::spark, c.level);
        Load();
        // The counts run on from the first case to the second, so each case compares with its own
        // start.
        const int meetsBefore = ClipsPlayed("meet"), popsBefore = ClipsPlayed("pop");
        Play("drag tile:0 tile:1\n");
        json d = Dump();
        const int mergedLevel = c.level + 1;
        EXPECT_EQ(d["tiles"][1]["monster"]["level"], mergedLevel) << "merged in the frame of the drop";
        EXPECT_EQ(d["tiles"][1]["monster"]["species"], c.becomes);
        EXPECT_FALSE(d["evolution"]["shown"]) << "the board shows the meet";
        EXPECT_TRUE(d["tiles"][0]["monster"].is_null());
        EXPECT_EQ(d["store"]["monsterlevel1"], mergedLevel);
        // The model that slides in during the meet is a plain object without a Monster, so the
        // board already counts one.
        EXPECT_EQ(world().FindObjectsOfType<Monster>().size(), 1u);
        ASSERT_FALSE(Item(d, "meet").is_null()) << d["feedback"];
        EXPECT_TRUE(Item(d, "merge").is_null()) << "the flash and the +1 wait for the meet";
        EXPECT_EQ(ClipsPlayed("meet"), meetsBefore + 1);
        EXPECT_EQ(ClipsPlayed("pop"), popsBefore);

        const Monster& merged = *monster(1);
        // Distance between the sliding model and the merged monster, or -1 once the model is gone.
        // That keeps a finished meet apart from a distance of 0, where the two have met but the
        // model still exists.
        auto gap = [this, &merged]() -> float {
            const engine::GameObject* partner = world().Find("mergeMeet1");
            if (!partner) return -1;
            engine::Vec3 apart = partner->transform().position() - merged.transform().position();
            return std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z);
        };
        // The first pop frame may stand at the full pop size, so the limit starts a thousandth
        // above it to leave room for rounding.
        float lastGap = gap(), lastScale = f.mergePop + 1e-3f;
        ASSERT_GT(lastGap, 0.05f) << "the two start apart";
        // -1 means the evolution screen has not been seen; a merge that does not evolve must leave
        // it so.
        int meetFrames = 0, screenFrame = -1;
        bool popped = false;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            d = Dump();
            ASSERT_EQ(d["tiles"][1]["monster"]["level"], mergedLevel);
            // Keeps the first frame on which the screen shows. The frame has already run when it
            // is checked, so index 0 counts as 1 frame.
            if (screenFrame < 0 && d["evolution"]["shown"]) screenFrame = frame + 1;
            json meet = Item(d, "meet"), pop = Item(d, "pop");
            ASSERT_TRUE(meet.is_null() || pop.is_null()) << "frame " << frame << ": the pop comes after the meet";
            // Frames without the sliding model give -1 and are left out, so meetFrames counts how
            // long the model existed.
            if (float now = gap(); now >= 0) {
                ++meetFrames;
                EXPECT_FALSE(meet.is_null()) << "frame " << frame;
                // The gap has to shrink on every frame, or stay at 0 once the models touch; a
                // slide that stalls or turns back fails.
                EXPECT_TRUE(now < lastGap || now == 0) << "frame " << frame << ": " << now << " after " << lastGap;
                lastGap = now;
            }
            if (!pop.is_null()) {
                popped = true;
                float scale = pop["scale"];
                // The size may hold for a frame but not grow again. By the time it is back at 1
                // the item must be gone, as the next check wants more than 1.
                EXPECT_LE(scale, lastScale) << "frame " << frame;
                EXPECT_GT(scale, 1.0f) << "frame " << frame;
                lastScale = scale;
                json plusOne = Item(d, "merge");
                if (c.evolves) {
                    // The screen over the board pops its picture of the monster; it says the level.
                    EXPECT_EQ(manager().evolution.preSprite->transform().localScale().y, scale);
                    // On an evolving merge the picture on the screen pops, while the model on the
                    // board keeps its own size. The label checks below do not apply, hence the
                    // continue.
                    EXPECT_EQ(merged.transform().localScale().y, 1);
                    EXPECT_TRUE(plusOne.is_null()) << "frame " << frame;
                    continue;
                }
                EXPECT_EQ(merged.transform().localScale().y, scale);
                ASSERT_FALSE(plusOne.is_null()) << "frame " << frame;
                // Its lower edge never below the top of the monster's box: it rises clear of the face.
                const json& box = d["tiles"][1]["monster"]["screen"];
                // Screen boxes are x, y, width, height with y upwards, so y plus height is the top
                // edge. The label's lower edge is taken as 0.7 of the font size below its centre,
                // with half a unit of tolerance. With a font of 40 and a box at y 300 of height
                // 100, the centre must be at 427.5 or higher.
                EXPECT_GE(plusOne["at"][1].get<float>() - static_cast<float>(f.floatFontSize) * 0.7f,
                          box[1].get<float>() + box[3].get<float>() - 0.5f)
                    << "frame " << frame << ": " << plusOne << " over " << box;
            }
        }
        // Frames over 60 give seconds; two frames of slack, about 0.033 s, cover where the start
        // and end fall within a frame.
        EXPECT_NEAR(meetFrames / 60.0f, f.mergeMeetSeconds, 2 / 60.0f);
        if (c.evolves)
            EXPECT_NEAR(screenFrame / 60.0f, f.mergeMeetSeconds, 2 / 60.0f) << "the screen waits for the meet alone";
        else
            EXPECT_EQ(screenFrame, -1);
        EXPECT_LT(lastGap, 0.05f) << "they met";
        // The checks on the pop run only on frames that have one, so without this a merge with no
        // pop at all would pass them.
        EXPECT_TRUE(popped);
        EXPECT_EQ(ClipsPlayed("pop"), popsBefore + 1);
        EXPECT_TRUE(Item(Dump(), "meet").is_null());
        EXPECT_TRUE(Item(Dump(), "pop").is_null());
        EXPECT_EQ(world().Find("mergeMeet1"), nullptr);
        // Compared exactly: a pop that ended slightly off would leave the monster out of scale for
        // good.
        EXPECT_EQ(monster(1)->transform().localScale(), (engine::Vec3{1, 1, 1}));
    }
}

// A payout bigger than the counter writes says its full amount over the runner, and its coins
// hold the counter back until they land.
TEST_F(Feedback, APayoutKeepsItsFullAmountWhileTheCounterShortensTheBalance) {
    // High enough for the counter to use the short form, as 12,345 is written 12.3K, so the full
    // amount can be told from it.
    prefs().SetInt("coin", 48'600);
    prefs().SetInt("hasFought", 1);
    prefs().SetInt("tutorial", 1);
    Record(0, MonsterName::spark, 3);
    Load();
    Play("drag tile:0 track\nwait 1\n");
    int before = manager().coin;
    // Makes one payout of a low-level spark exceed 1,000, which the assertion below relies on.
    manager().PointMultiplier = 100;
    // Passing true gives the lap's payout, where the door case passes false. The balance rises
    // within the call, before the coins fly.
    monster(0)->LevelUP(true);
    int paid = manager().coin - before;
    ASSERT_GT(paid, 1000);
    Play("frames 2\n");
    json d = Dump();
    EXPECT_EQ(Item(d, "payout")["text"], "+" + Texts::Current().Number(paid));
    EXPECT_GE(d["flyingCoins"], 3);
    // The stored balance is already higher here; the counter alone waits for the coins.
    EXPECT_EQ(d["counter"], before) << "the coins have not landed yet";
    Play("wait 1\n");
    EXPECT_EQ(Dump()["counter"], manager().coin);
}

// A doubled reward flies twice the coins of a plain one.
TEST_F(Feedback, ADoubledRewardFliesTwiceTheCoins) {
    int flown[2] = {};
    for (int m : {1, 2}) {
        // A fresh scene for each factor, so coins still in the air from the first round are not
        // counted in the second.
        Load();
        manager().screens.afterMatchUI->SetActive(true);
        manager().screens.afterMatchUI->GetComponent<AfterMatch>()->Earnings(m);
        // One frame is enough for the coins to set off and too short for them to land, so the dump
        // counts them all.
        Play("frames 1\n");
        flown[m - 1] = Dump()["flyingCoins"];
        EXPECT_TRUE(Dump()["afterMatch"]["shown"]) << "the card stays while its coins leave";
    }
    // Without this, two rewards that fly no coins would satisfy the doubling, as 0 is twice 0.
    EXPECT_GT(flown[0], 0);
    EXPECT_EQ(flown[1], 2 * flown[0]);
}

// A battle's end shows its card, with the winner, for a moment beside the close-up, which keeps its
// own time.
TEST_F(Feedback, ABattlesEndShowsVictoryOrDefeat) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win);
        prefs().DeleteAll();
        prefs().SetInt("hasFought", 1);
        Load();
        Play("battle spark quick\nwait 0.2\n");
        // With both damages fixed at 1, a full health bar, one hit decides the battle: a green one
        // beats the rival and a red one the player.
        battle().numbers.greenDamageMin = battle().numbers.greenDamageMax = 1;
        battle().numbers.redDamageMin = battle().numbers.redDamageMax = 1;
        // Angle 0 falls in the green and 59 in the red, so the same tap gives either ending.
        battle().gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>()->currentAngle = win ? 0 : 59;
        Play("tap hitBtn\nframes 1\n");
        json d = Dump();
        EXPECT_EQ(d["battle"]["result"], win ? "victory" : "defeat");
        EXPECT_EQ(d["texts"]["resultText"], win ? "Victory!" : "Defeat");
        // The winner is named and shown, in the picture drawn from its model.
        EXPECT_EQ(d["texts"]["resultWinnerText"], win ? "Emberling wins" : "Wild Howlet wins");
        EXPECT_EQ(manager().screens.resultPicture->sprite(), win ? "monster/spark/full" : "monster/wolpupy/full");
        EXPECT_TRUE(d["visible"]["resultPicture"]);
        Play("wait 1.3\n");
        // The result is a JSON null once the card is gone, which is what the comparison with
        // nullptr checks.
        EXPECT_EQ(Dump()["battle"]["result"], nullptr);
        EXPECT_FALSE(Dump()["active"]["resultCard"]);
    }
}

// While the speed-up runs every runner carries its factor, and the badges go with it.
TEST_F(Feedback, TheSpeedUpPutsItsFactorOverEveryRunner) {
    prefs().SetInt("hasFought", 1);
    prefs().SetInt("tutorial", 1);
    prefs().SetInt("coin", 100'000);
    prefs().SetInt("tileCount", 2);
    // Four monsters of which two are sent out, so a badge drawn for one still on its tile would
    // show up in the count.
    for (int id = 0; id < 4; ++id) Record(id, MonsterName::spark, 1 + id);
    Load();
    Play("drag tile:0 track\nwait 0.5\ndrag tile:1 track\nwait 1.5\ntap speedUpButton\nframes 2\n");
    // Dumps anew on each call, so one lambda serves before and after the changes. The factor is
    // cut to a whole number for the text, so 2.0 is looked for as "x2".
    auto badges = [this] {
        int count = 0;
        const json d = Dump();
        for (const json& item : d["feedback"])
            if (item["kind"] == "boost" && item["text"] == "x" + std::to_string(static_cast<int>(tuning().boosts.speedUpTimeScale))) ++count;
        return count;
    };
    EXPECT_EQ(badges(), 2);
    Play("tap tile:0\nframes 2\n");  // one runner called home
    // Compared with the runner count of the dump, so it holds whether or not the other runner is
    // still out.
    EXPECT_EQ(badges(), Dump()["runners"]["count"].get<int>());
    // Ended by hand rather than waited out, so the badges must go within the next frame while the
    // other runner may still be on the track.
    manager().EndSpeedUp();
    Play("frames 1\n");
    EXPECT_EQ(badges(), 0);
}

// Each answer is heard and felt, and nothing is heard with the sound switched off, nor felt with
// the vibration off.
TEST_F(Feedback, AnswersAreHeardAndFeltOnlyWithTheirSwitchesOn) {
    const std::vector<std::string> felt = {engine::Haptics::Written(tuning().feedback.haptics.purchase), "medium"};
    // Both on, then one off at a time. A stored 1 means off, and the switch left on must still
    // give its full answer.
    for (auto [soundOff, vibrationOff] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(::testing::Message() << "sound off " << soundOff << ", vibration off " << vibrationOff);
        prefs().DeleteAll();
        prefs().SetInt("hasFought", 1);
        prefs().SetInt("tutorial", 1);
        prefs().SetInt("sounds", soundOff);
        prefs().SetInt("haptics", vibrationOff);
        Record(0, MonsterName::spark, 2);
        Record(1, MonsterName::spark, 2);
        Load();
        // The purchase and the merge together play each of these clips exactly once.
        const char* clips[] = {"purchase", "meet", "pop", "press"};
        std::vector<int> before;
        for (const char* clip : clips) before.push_back(ClipsPlayed(clip));
        size_t feltBefore = haptics_.calls().size();
        // The wait has to outlast the meet, because the pop sounds only after it.
        Play("tap spawnButton\ndrag tile:0 tile:1\nwait 0.2\n");
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ClipsPlayed(clips[i]) - before[i], soundOff ? 0 : 1) << clips[i];
        EXPECT_EQ(Felt(feltBefore), vibrationOff ? std::vector<std::string>{} : felt);
    }
}

// ---------------------------------------------------------------- one offer at a time

class OneOfferAtATime : public BoardScene {
protected:
    // The rain and the skip offers both due 2 s after the start.
    void SetUp() override {
        // Set before any load; the tests place their monsters first and then call Load themselves.
        UseContent(testing::EditedContent(folder_, [](json& tuning) {
            tuning["offers"]["rainFirstCheckSeconds"] = 2;
            tuning["offers"]["skipFirstSeconds"] = 2;
        }));
        prefs().SetInt("hasFought", 1);
        prefs().SetInt("tutorial", 1);
    }
    // Gives 0, 1 or 2, so a test can bound the number on show without naming the card.
    static int Shown(const json& d) {
        return static_cast<int>(d["rainOffer"]["visible"].get<bool>()) +
               static_cast<int>(d["skipOffer"]["visible"].get<bool>());
    }
    // A member rather than a local of SetUp, so the edited content is still there for the later
    // loads of a test.
    testing::TempFolder folder_;
};

TEST_F(OneOfferAtATime, TwoOffersDueAtOnceShowOneAfterTheOther) {
    Record(0, MonsterName::spark, 1);
    Load();
    // Checked on each frame of 3 s, a second past the moment both are due, so even a single frame
    // of overlap fails.
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frames(1);
        ASSERT_LE(Shown(Dump()), 1) << "frame " << frame;
    }
    json d = Dump();
    EXPECT_EQ(d["offers"]["showing"], "rain");
    // The offer that lost its turn is kept in the queue, not dropped; closing the rain below lets
    // it out.
    EXPECT_EQ(d["offers"]["queue"], json::array({"skip"}));
    EXPECT_TRUE(d["rainOffer"]["visible"]);
    Play("tap rainCloseBtn\n");
    bool skipCame = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Frames(1);
        d = Dump();
        ASSERT_LE(Shown(d), 1) << "frame " << frame;
        skipCame |= d["skipOffer"]["visible"].get<bool>();
    }
    EXPECT_TRUE(skipCame);
    EXPECT_EQ(Dump()["offers"]["showing"], "skip");
    EXPECT_EQ(Dump()["offers"]["queue"], json::array());
}

// The rain and skip cards stand clear of every monster on the board, whatever the board's size.
TEST_F(OneOfferAtATime, NoOfferCardCoversAMonsterOfTheBoard) {
    struct Offer {
        const char *offer, *card, *script;
    };
    // The skip card comes second, so its script closes the rain first and then gives it time to
    // slide in.
    const Offer offers[] = {{"rainOffer", "rainCard", "wait 3.5\n"},
                            {"skipOffer", "skipCard", "wait 3.5\ntap rainCloseBtn\nwait 3\n"}};
    for (const Offer& o : offers) {
        for (int extraTiles : {0, 2, 4}) {
            SCOPED_TRACE(std::string(o.card) + " over " + std::to_string(4 + extraTiles) + " tiles");
            prefs().DeleteAll();
            prefs().SetInt("tutorial", 1);
            prefs().SetInt("hasFought", 1);
            prefs().SetInt("tileCount", extraTiles);
            // Records are written for all eight tiles whatever the board's size; the count at the
            // end shows that those without an open tile stay off the board.
            for (int id = 0; id < 8; ++id) Record(id, MonsterName::spark, 9);
            Load();
            Play(o.script);
            json d = Dump();
            ASSERT_TRUE(d[o.offer]["visible"]);
            // The card's rectangle is only worth comparing once it rests in its final place.
            ASSERT_FALSE(d[o.offer]["sliding"]);
            const json& card = d["rects"][o.card];
            int monsters = 0;
            for (const json& t : d["tiles"]) {
                if (!t["active"] || t["monster"].is_null()) continue;
                const json& box = t["monster"]["screen"];
                ++monsters;
                // Two boxes are apart when one ends before the other begins, sideways or in
                // height; touching edges count as apart. A monster at x 100 with width 80 and a
                // card starting at x 180 pass, as 180 >= 180.
                bool apart = box[0].get<float>() >= card[0].get<float>() + card[2].get<float>() ||
                             card[0].get<float>() >= box[0].get<float>() + box[2].get<float>() ||
                             box[1].get<float>() >= card[1].get<float>() + card[3].get<float>() ||
                             card[1].get<float>() >= box[1].get<float>() + box[3].get<float>();
                EXPECT_TRUE(apart) << "tile " << t["id"] << " " << box << " under " << card;
            }
            // Guards the loop above, which would pass without comparing anything if no monster
            // were on the board.
            EXPECT_EQ(monsters, 4 + extraTiles);
        }
    }
}

// An offer due under a battle, the evolution screen or the after-match card waits, and one on
// show leaves as such a screen opens; each comes once the board is back.
TEST_F(OneOfferAtATime, NoneShowsOverABattleTheEvolutionScreenOrTheAfterMatchCard) {
    struct Cover {
        const char* name;
        std::function<void()> open;
    };
    const Cover covers[] = {
        {"battle", [this] { Play("battle spark quick\n"); }},
        {"evolution screen", [this] { Play("drag tile:0 tile:1\n"); }},
        {"after-match card", [this] { manager().screens.afterMatchUI->SetActive(true); }},
    };
    for (bool alreadyShown : {false, true}) {
        for (const Cover& cover : covers) {
            SCOPED_TRACE(std::string(cover.name) + (alreadyShown ? ", offer on show" : ", offer due"));
            prefs().DeleteAll();
            prefs().SetInt("hasFought", 1);
            prefs().SetInt("tutorial", 1);
            // Two sparks at level 10 stand ready because merging them opens the evolution screen;
            // the other covers leave them alone.
            Record(0, MonsterName::spark, 10);
            Record(1, MonsterName::spark, 10);
            Load();
            // Just past the 2 s at which the offers fall due, so one is out when the cover opens.
            // Without the wait both fall due beneath it.
            if (alreadyShown) Play("wait 2.2\n");
            ASSERT_EQ(Shown(Dump()), alreadyShown ? 1 : 0);
            cover.open();
            // 4 s reach well past the due time. The check holds from the first frame, so a card on
            // show has to go at once, and for the evolution that means already during the meet.
            for (int frame = 0; frame < 60 * 4; ++frame) {
                Frames(1);
                json d = Dump();
                ASSERT_EQ(Shown(d), 0) << "frame " << frame;
                ASSERT_EQ(d["offers"]["showing"], nullptr) << "frame " << frame;
            }
            // Both are still waiting, so an offer that was taken off the screen has gone back into
            // the queue.
            EXPECT_EQ(Dump()["offers"]["queue"].size(), 2u);
        }
    }
}

// ---------------------------------------------------------------- a line that ends well

TEST_F(Feedback, ACompletedLineIsToldBeforeTheNextIntroductionAndItsPurseAfter) {
    prefs().SetInt("hasFought", 1);
    prefs().SetInt("tutorial", 1);
    prefs().SetInt("evolutionLine", 2);
    prefs().SetInt("inferizard_happened", 1);
    Load();
    // The load itself opens this battle from the stored line; without it there would be nothing to
    // fight out below.
    ASSERT_EQ(Dump()["battle"]["player"]["species"], "inferizard");
    ASSERT_EQ(FightOut(true), "player");
    json d = Dump();
    EXPECT_TRUE(d["lineComplete"]["shown"]);
    EXPECT_EQ(d["lineComplete"]["line"], 1);
    EXPECT_EQ(d["texts"]["lineCompleteTitle"], "Line complete!");
    EXPECT_EQ(d["texts"]["lineCompleteText"], "Line 1 of 4");
    EXPECT_FALSE(d["intro"]["shown"]);
    EXPECT_EQ(ClipsPlayed("lineComplete"), 1);
    // The fight's own hits are felt before this, so the last request is the one to compare.
    EXPECT_EQ(Felt().back(), engine::Haptics::Written(tuning().feedback.haptics.lineComplete));
    Play("wait 3\n");
    EXPECT_TRUE(Dump()["lineComplete"]["shown"]) << "it waits for the tap";
    Play("tap lineCompleteUI\n");
    d = Dump();
    EXPECT_FALSE(d["lineComplete"]["shown"]);
    ASSERT_TRUE(d["intro"]["shown"]);
    // Presses and lets go until the introduction ends; the release between presses makes each one
    // count anew. The limit of 1,800 rounds of 6 frames keeps an introduction that does not end
    // from hanging the run.
    for (int i = 0; i < 60 * 30 && Dump()["intro"]["shown"]; ++i) Play("holdxy 540 300\nframes 3\nrelease\nframes 3\n");
    d = Dump();
    ASSERT_FALSE(d["intro"]["shown"]);
    // The purse names the whole new balance, not a gain, and writes it in full.
    EXPECT_EQ(Item(d, "purse")["text"], "Your purse for the new line: " + Texts::Current().Number(d["coin"]));
    Play("wait 1.1\n");
    EXPECT_EQ(Dump()["counter"], Dump()["coin"]);
}

}  // namespace
}  // namespace lapmon
