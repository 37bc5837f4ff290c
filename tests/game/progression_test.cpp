/*
 * Plays whole game scenes by script and checks how a player moves through the evolution stages:
 * opening fight, evolution screen, battles, rewards, line completion, introduction and end panel.
 * Tests first write preferences and monster records, then load the scene, then send taps, drags
 * and waits, and read the outcome from a fresh JSON dump, the store or the live managers. The
 * stored evolutionLine ties them together: 0, 1 and 2 are the baby, teen and adult of the first
 * line, 3 starts the second line, and 12 lies past the last. The advert tests at the end use
 * separate full game runs instead of the fixture's scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "game/battle/battle_manager.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "game/board/shiny_manager.h"
#include "game/core/m_data.h"
#include "game/launch/starter_intro_manager.h"
#include "tests/game/board_fixture.h"
#include "tests/support/edited_content.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;

// A game scene played through the script driver; battles are decided by taps timed on the gauge.
class Progression : public testing::BoardScene {
protected:
    void Wait(float seconds) { Play("wait " + std::to_string(seconds) + "\n"); }
    // Reads the dump's "active" table, which says whether the object is switched on. An active
    // object may still be covered or out of view; the "visible" table answers that.
    bool Shown(const char* name) { return Dump()["active"][name]; }
    std::string EvolutionText() { return Dump()["evolution"]["text"]; }
    // Two top-level monsters of `species` on tiles 0 and 1, merged.
    void MergeTopLevel(MonsterName species, int level) {
        // Both records must be in place before Load, which builds the board from them. Preferences
        // a test sets before calling this are picked up by the same Load.
        Record(0, species, level);
        Record(1, species, level);
        Load();
        // The drag returns without waiting for the two monsters to meet, so callers add the wait
        // they need before looking for the evolution screen or the new monster.
        Play("drag tile:0 tile:1\n");
    }
    // Holds a finger down through the introduction's pages.
    void TapThroughIntroduction() {
        for (int frame = 0; frame < 60 * 30 && Dump()["intro"]["shown"]; ++frame) Play("holdxy 540 300\nframes 1\n");
        Play("release\nframes 1\n");
    }
};

// ---------------------------------------------------------------- start-of-game battle

TEST_F(Progression, TheStartOfGameBattleComesAtOnceAndAgainUntilWon) {
    // hasFought is left unset, which reads as 0; together the two values make the opening battle
    // due.
    prefs().SetInt("fightOnStart", 1);
    Load();
    int tutorialChecks = 0;
    // The hook is replaced after Load, once the scene's manager exists, and counts from here on.
    manager().checkTutorial = [&tutorialChecks] { ++tutorialChecks; };
    json d = Dump();
    EXPECT_TRUE(d["battle"]["running"]);
    EXPECT_EQ(d["battle"]["player"]["species"], "inferizard");
    EXPECT_TRUE(d["active"]["battleUI"]);
    EXPECT_FALSE(d["active"]["levelUI"]);

    // The argument picks whether the player wins, and the return value names the winner. Asserting
    // on it stops the test here if the fight did not end as planned.
    ASSERT_EQ(FightOut(false), "rival");
    Wait(1);  // the rematch
    EXPECT_EQ(Dump()["battle"]["player"]["health"], 1.0);
    EXPECT_EQ(Dump()["battle"]["player"]["species"], "inferizard");
    // A defeat leaves hasFought at 0, and that is what keeps the battle coming back until it is
    // won.
    EXPECT_EQ(prefs().GetInt("hasFought"), 0);

    ASSERT_EQ(FightOut(true), "player");
    EXPECT_EQ(prefs().GetInt("hasFought"), 1);
    // This is the total over the defeat and the victory together, so a call made on both outcomes
    // would give 2 and fail.
    EXPECT_EQ(tutorialChecks, 1);
    // Not a line's end: the line, the board and the reward screen are untouched.
    EXPECT_EQ(prefs().GetInt("evolutionLine"), 0);
    EXPECT_TRUE(Shown("levelUI"));
    EXPECT_FALSE(Shown("afterMatchUI"));

    Load();  // once won, a start goes straight to the board
    EXPECT_FALSE(Dump()["battle"]["running"]);
}

// ---------------------------------------------------------------- evolution screen

TEST_F(Progression, TheEvolutionScreenFollowsItsTimelineAndATapStartsTheBattle) {
    MergeTopLevel(MonsterName::spark, 10);
    // The screen comes once the two have met on the board, and nothing may cover the board
    // meanwhile; its own timeline runs from there.
    EXPECT_FALSE(Dump()["evolution"]["shown"]);
    // "coming" covers the gap between the drop and the screen. BoardInPlay is already false in it,
    // which keeps offers from sliding in during the meeting.
    EXPECT_TRUE(Dump()["evolution"]["coming"]);
    EXPECT_FALSE(manager().BoardInPlay());
    // The extra sixtieth of a second is one more frame, so the check falls after the meeting time
    // has run out and not right on its edge.
    Wait(tuning().feedback.mergeMeetSeconds + 1 / 60.0f);
    EXPECT_TRUE(Dump()["evolution"]["shown"]);
    EXPECT_FALSE(Dump()["evolution"]["coming"]);
    // The new stage and the species' mark are stored as soon as the screen shows, before its
    // battle is fought. Leaving at this point therefore does not undo the evolution.
    EXPECT_EQ(prefs().GetInt("evolutionLine"), 1);
    EXPECT_EQ(prefs().GetInt("inferno_happened"), 1);
    EXPECT_FALSE(Shown("nextSprite"));
    struct Moment {
        float at;
        std::string text;
    };
    // Moments are counted from the screen's appearance, while Wait takes a span, so the loop waits
    // the difference: 0.9 s, then 0.2 s to reach 1.1, then 0.8 s to reach 1.9. The samples stand
    // on both sides of each text change, near 1, 2, 5 and 7.6 s.
    float now = 0;
    for (const Moment& m : {Moment{0.9f, "..."},
                            {1.1f, "WHAT??"},
                            {1.9f, "WHAT??"},
                            {2.1f, "Emberling (baby) is GROWING!!"},
                            {4.9f, "Emberling (baby) is GROWING!!"},
                            {5.1f, "CONGRATS! Your Emberling (baby)<br>grew into Scorcher (teen)"},
                            {7.5f, "CONGRATS! Your Emberling (baby)<br>grew into Scorcher (teen)"},
                            {7.7f, "TAP TO CONTINUE"}}) {
        Wait(m.at - now);
        now = m.at;
        EXPECT_EQ(EvolutionText(), m.text) << m.at;
    }
    // The old picture is gone, the new one shows in its own colours.
    EXPECT_EQ(manager().evolution.preSprite->transform().localScale().x, 0);
    EXPECT_FLOAT_EQ(manager().evolution.nextSprite->transform().localScale().x, 1);
    EXPECT_EQ(manager().evolution.nextWhite->alpha(), 0);
    EXPECT_FALSE(Dump()["battle"]["running"]);
    Wait(3);
    EXPECT_FALSE(Dump()["battle"]["running"]);  // it waits for the player
    Play("tapxy 540 960\n");
    json d = Dump();
    EXPECT_TRUE(d["battle"]["running"]);
    EXPECT_FALSE(d["battle"]["quick"]);
    EXPECT_EQ(d["battle"]["player"]["species"], "inferno");
    EXPECT_FALSE(d["active"]["evolutionUI"]);
}

TEST_F(Progression, AFingerAlreadyDownWhenTheHintShowsStartsTheBattleThatFrame) {
    MergeTopLevel(MonsterName::spark, 10);
    // These 7.3 s run from the drop, so they include the meeting time and end before the hint. The
    // loop below then steps single frames, at most 30 (half a second), to stop on the very frame
    // the hint appears. A longer mergeMeetSeconds eats into that margin.
    Play("holdxy 540 960\nwait 7.3\n");
    EXPECT_FALSE(Dump()["battle"]["running"]);
    for (int frame = 0; frame < 30 && EvolutionText() != "TAP TO CONTINUE"; ++frame) Frames(1);
    ASSERT_EQ(EvolutionText(), "TAP TO CONTINUE");
    // No frame runs between finding the hint and this check, so the battle must have started in
    // the same frame. Adding a wait here would hide a delayed start.
    EXPECT_TRUE(Dump()["battle"]["running"]);
}

TEST_F(Progression, EvolvingIntoAShownSpeciesAgainShowsAndChangesNothing) {
    // The species' mark is what suppresses the screen. With it stored beforehand, the merge still
    // produces inferno but brings no text, no battle and no new stage.
    prefs().SetInt("inferno_happened", 1);
    prefs().SetInt("evolutionLine", 1);
    MergeTopLevel(MonsterName::spark, 10);
    // Eight seconds outlast the whole timeline, whose last text comes after about 7.6 s, so a
    // screen that appeared late would still be caught.
    Wait(8);
    json d = Dump();
    EXPECT_FALSE(d["evolution"]["shown"]);
    EXPECT_FALSE(d["battle"]["running"]);
    EXPECT_EQ(d["store"]["evolutionLine"], 1);
    EXPECT_EQ(d["tiles"][1]["monster"]["species"], "inferno");  // the evolved monster still comes
}

TEST_F(Progression, AnEvolutionOrAQuickBattleEndsARunningSpeedUp) {
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick battle" : "evolution");
        prefs().DeleteAll();
        prefs().SetInt("coin", 100000);
        // One short of the full count is where the quick battle is charged, so the fight button
        // can be used right after Load, without a purchase.
        prefs().SetInt("totalSpawnCount", tuning().economy.quickBattleChargeEvery - 1);
        Record(0, MonsterName::spark, 10);
        Record(1, MonsterName::spark, 10);
        Record(2, MonsterName::spark, 1);
        Load();
        // A runner makes the speed-up available.
        Play("drag tile:2 track\ntap speedUpButton\nwait 0.5\n");
        // Without this assertion the later check for a time scale of 1 would also pass if the
        // speed-up had never started.
        ASSERT_EQ(Dump()["timeScale"], 3);
        if (quick)
            manager().spawn.fightButton->GetComponent<engine::Button>()->Click();
        else
            Play("drag tile:0 tile:1\n");
        // Taken straight after the click or the drop. In the evolution case the screen has not
        // come yet, so the speed-up has to end with the merge itself.
        json d = Dump();
        EXPECT_EQ(d["timeScale"], 1);
        EXPECT_TRUE(manager().boosts.speedUpText->activeSelf());  // the label back, the countdown gone
        EXPECT_FALSE(manager().boosts.fasterBarFill->transform().parent()->parent()->gameObject().activeSelf());
    }
}

// ---------------------------------------------------------------- battles' ends

TEST_F(Progression, ATeensVictoryShowsTheRewardTheHighlightAndTheBadge) {
    prefs().SetInt("evolutionLine", 1);
    prefs().SetInt("hasFought", 1);
    prefs().SetInt("tutorial", 1);
    Load();
    Play("battle inferno evolution\nwait 0.2\n");
    ASSERT_EQ(FightOut(true), "player");
    json d = Dump();
    EXPECT_TRUE(d["afterMatch"]["shown"]);
    // 225 is 150 * 3 / 2, the same arithmetic as in the no-thanks test below, and the advert's
    // offer is twice that.
    EXPECT_EQ(d["afterMatch"]["earned"], 225);
    EXPECT_EQ(d["afterMatch"]["doubled"], 450);
    EXPECT_TRUE(d["active"]["newMonsterNotification"]);
    EXPECT_EQ(d["store"]["infernovictory"], 1);
    // The first wait passes the two seconds during which the no-thanks control ignores taps. The
    // second lets the card leave before the book is opened.
    Play("wait 2.1\ntap noThxB\nwait 0.5\ntap collectionBookButton\nwait 0.6\n");
    d = Dump();
    ASSERT_TRUE(d["active"]["collectionBook"]);
    EXPECT_TRUE(d["visible"]["slot1"]) << "the open book frames the line's slot where the player sees it";
    EXPECT_FALSE(d["visible"]["slot0"]);
}

TEST_F(Progression, AQuickBattleWonOrLostRewardsAndNeverEndsTheLine) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        prefs().DeleteAll();
        prefs().SetInt("evolutionLine", 2);  // the adult
        prefs().SetInt("starterNo", 2);
        prefs().SetInt("inferizard_happened", 1);
        prefs().SetInt("hasFought", 1);
        // Two short of the full count, so the single spawn below brings it to one short, where the
        // fight button is charged. If the setting were 30, 28 is stored and the purchase makes it
        // 29.
        prefs().SetInt("totalSpawnCount", tuning().economy.quickBattleChargeEvery - 2);
        prefs().SetInt("coin", 100'000);
        Record(0, MonsterName::inferizard, 25);
        Load();
        // The start fights the adult's pending battle; won, the line would end, so it is set aside.
        battle().battleEnded = true;
        manager().ReturnToMergeGame(false, true);
        // The pending battle's reward card is put away by hand, so the card checked after the
        // fight belongs to the quick battle.
        manager().screens.afterMatchUI->SetActive(false);
        Play("tap spawnButton\nwait 0.3\ntap fightButton\nwait 0.2\n");
        ASSERT_TRUE(Dump()["battle"]["quick"]);
        EXPECT_EQ(Dump()["battle"]["player"]["species"], "inferizard");
        EXPECT_FALSE(Dump()["buttons"]["fightButton"]);  // the charge is used up, and shows so
        EXPECT_EQ(Dump()["fills"]["fightFill"], 0);
        ASSERT_EQ(FightOut(win), win ? "player" : "rival");
        json d = Dump();
        EXPECT_TRUE(d["afterMatch"]["shown"]);
        // Only an evolution battle may move an adult on. Here the stage stays at 2 and the adult
        // keeps its tile whether the fight was won or lost.
        EXPECT_EQ(d["store"]["evolutionLine"], 2);
        EXPECT_EQ(d["tiles"][0]["monster"]["species"], "inferizard");
        EXPECT_FALSE(d["intro"]["shown"]);
        EXPECT_EQ(d["fills"]["fightFill"], 0);  // back on the board, still empty
        EXPECT_FALSE(d["buttons"]["fightButton"]);
    }
}

TEST_F(Progression, TheNoThanksControlWaitsTwoSecondsAndPaysTheBaseAmount) {
    // An even and an odd rate: 150 gives 450 / 2 = 225 exactly, while 151 gives 453 / 2, where the
    // half coin is dropped.
    for (int price : {150, 151}) {
        SCOPED_TRACE(price);
        prefs().DeleteAll();
        prefs().SetInt("lastCPS", price);
        prefs().SetInt("coin", 1000);
        Load();
        // Switching the card on is enough to fill in its amount and start the two-second wait, so
        // no battle is needed. The first tap comes at 1.9 s and must do nothing; the second comes
        // at 2.1 s and pays.
        manager().screens.afterMatchUI->SetActive(true);
        int base = price * 3 / 2;  // 226.5 is paid as 226
        EXPECT_EQ(Dump()["texts"]["earnedText"], std::to_string(base));
        Play("wait 1.9\n");
        EXPECT_FALSE(Dump()["afterMatch"]["noThanksReady"]);
        Play("tap noThxB\n");
        EXPECT_TRUE(Dump()["afterMatch"]["shown"]);
        Play("wait 0.2\ntap noThxB\n");
        // Paid at once; the card goes once its coins have left it.
        json d = Dump();
        EXPECT_EQ(d["coin"], 1000 + base);
        EXPECT_TRUE(d["afterMatch"]["shown"]);
        Play("wait 0.3\n");
        EXPECT_FALSE(Dump()["afterMatch"]["shown"]);
        EXPECT_EQ(Dump()["coin"], 1000 + base);
    }
}

// ---------------------------------------------------------------- line completion

TEST_F(Progression, AnAdultsVictoryCompletesTheLineAndIntroducesTheNext) {
    // These values belong to a line well under way. The checks after the victory show that the
    // price per spawn is back at 150 and the spawn level at 1, not carried over from the tier of
    // 40 and level 5.
    prefs().SetInt("coin", 50);
    prefs().SetInt("hasFought", 1);
    prefs().SetInt("lastCPS", 4000);
    prefs().SetInt("starterLevel", 5);
    prefs().SetInt("coinPerSpawnTier", 40);
    MergeTopLevel(MonsterName::inferno, 20);
    Record(2, MonsterName::inferizard, 21);
    // Eight seconds take the evolution screen to its hint, and the tap then starts the adult's
    // battle. An earlier tap would not start it.
    Play("wait 8\ntapxy 540 960\nwait 0.2\n");
    ASSERT_EQ(Dump()["battle"]["player"]["species"], "inferizard");
    ASSERT_EQ(FightOut(true), "player");
    ASSERT_TRUE(Dump()["lineComplete"]["shown"]);
    Play("tap lineCompleteUI\n");
    json d = Dump();
    EXPECT_EQ(d["store"]["evolutionLine"], 3);
    EXPECT_EQ(d["store"]["starterNo"], 3);
    EXPECT_EQ(d["coinPerSpawn"], 150);
    EXPECT_EQ(d["starterSpawnLevel"], 1);
    EXPECT_EQ(d["starterMonster"], "wolpupy");
    EXPECT_EQ(d["runners"]["count"], 0);
    for (const auto& t : d["tiles"]) EXPECT_FALSE(t["filled"]) << t;
    EXPECT_EQ(d["intro"]["species"], "wolpupy");
    EXPECT_EQ(d["intro"]["page"], 0);  // the picture first
    EXPECT_EQ(intro().newMonsterImg->sprite(), "monster/wolpupy/full");

    // A finger held down turns a page every 1.5 s.
    Play("holdxy 540 300\nwait 2.1\n");
    EXPECT_EQ(Dump()["intro"]["page"], 1);
    // The hint belongs to the last page's finished text, so it must be missing while pages are
    // still being turned.
    EXPECT_FALSE(Dump()["texts"]["infoText"].get<std::string>().ends_with("tap to continue"));
    Play("wait 1.5\n");
    EXPECT_EQ(Dump()["intro"]["page"], 2);
    Play("wait 1.5\n");
    EXPECT_EQ(Dump()["intro"]["page"], 3);
    // With the finger up no further page turns, and the last one has time to finish its text and
    // add the hint. The introduction then stays until a new press.
    Play("release\nwait 2\n");
    EXPECT_TRUE(Dump()["texts"]["infoText"].get<std::string>().ends_with("<br><size=30>tap to continue"));
    EXPECT_TRUE(Dump()["intro"]["shown"]);
    Play("tapxy 540 300\nframes 1\n");
    d = Dump();
    EXPECT_FALSE(d["intro"]["shown"]);
    // The range holds before the reward card is paid: that card is still up here and is collected
    // by the next tap on the no-thanks control.
    EXPECT_GE(d["coin"], 1500);
    EXPECT_LE(d["coin"], 1999);
    EXPECT_TRUE(d["active"]["levelUI"]);
    // The battle's reward is held back during the introduction and shows once it closes.
    EXPECT_TRUE(d["afterMatch"]["shown"]);
    // Play goes on in the new line.
    Play("wait 2\ntap noThxB\nwait 0.3\ntap spawnButton\n");
    EXPECT_EQ(Dump()["tiles"][0]["monster"]["species"], "wolpupy");
}

TEST_F(Progression, AnIntroductionWithoutPagesClosesAfterTwoSeconds) {
    Load();
    StarterIntroManager& intro = this->intro();
    // Entry 3 is the one IntroTime uses for wolpupy, the second line's baby. It has to be emptied
    // before the call for the introduction to start without pages.
    intro.introDatas[3].infoTXT.clear();
    intro.IntroTime(MonsterName::wolpupy);
    Play("wait 1.9\n");
    EXPECT_TRUE(Dump()["intro"]["shown"]);
    Play("wait 0.2\n");
    EXPECT_FALSE(Dump()["intro"]["shown"]);
    EXPECT_GE(manager().coin, 1500);
    EXPECT_LE(manager().coin, 1999);

    // The last line's adult has an introduction; past it the end panel shows instead.
    intro.IntroTime(MonsterName::traking);
    EXPECT_TRUE(Dump()["intro"]["shown"]);
    EXPECT_FALSE(Shown("waitForUpdatesUI"));
    intro.IntroTime(MonsterName::lastDumb);
    EXPECT_TRUE(Shown("waitForUpdatesUI"));
}

TEST_F(Progression, TheLastLinesEndShowsTheEndPanelAtOnceAndAtTheNextStart) {
    prefs().SetInt("hasFought", 1);
    // Stages run three to a line, so 10 is the middle stage of the fourth line, 9 to 11. The merge
    // leads to its adult at 11, and that victory stores 12.
    prefs().SetInt("evolutionLine", 10);
    prefs().SetInt("starterNo", 10);
    prefs().SetInt("tradum_happened", 1);
    MergeTopLevel(MonsterName::tradum, 20);
    Play("wait 8\ntapxy 540 960\nwait 0.2\n");
    ASSERT_EQ(FightOut(true), "player");
    json d = Dump();
    EXPECT_EQ(d["store"]["evolutionLine"], 12);
    EXPECT_TRUE(d["active"]["waitForUpdatesUI"]);
    EXPECT_FALSE(d["intro"]["shown"]);

    // These two values would make the opening battle due, as in the first test. The finished game
    // must win over it: the end panel shows and no battle runs.
    prefs().SetInt("fightOnStart", 1);
    prefs().SetInt("hasFought", 0);
    Load();
    d = Dump();
    EXPECT_TRUE(d["active"]["waitForUpdatesUI"]);
    EXPECT_FALSE(d["battle"]["running"]);
}

// The end panel leads on: back to the finished board, or into the book.
TEST_F(Progression, TheEndPanelLeadsBackToTheBoardOrIntoTheBook) {
    for (const char* way : {"endBackButton", "endBookButton"}) {
        SCOPED_TRACE(way);
        prefs().DeleteAll();
        prefs().SetInt("hasFought", 1);
        prefs().SetInt("tutorial", 1);
        prefs().SetInt("evolutionLine", 12);
        Load();
        ASSERT_TRUE(Shown("waitForUpdatesUI"));
        Play(std::string("tap ") + way + "\nwait 1\n");
        json d = Dump();
        EXPECT_FALSE(d["active"]["waitForUpdatesUI"]);
        EXPECT_TRUE(d["active"]["levelUI"]);
        // The board's interface is back either way; the book may be open only for the button that
        // leads to it.
        EXPECT_EQ(d["active"]["collectionBook"], std::string(way) == "endBookButton");
    }
}

TEST_F(Progression, AnAdultsBattleLeftUnfoughtComesBackAtTheNextStart) {
    // The opening battle also uses inferizard, so the species alone would not tell the two apart.
    // With hasFought at 1 that battle is ruled out, and the one found is the adult's.
    prefs().SetInt("hasFought", 1);
    prefs().SetInt("evolutionLine", 2);
    prefs().SetInt("inferizard_happened", 1);
    Load();
    json d = Dump();
    EXPECT_TRUE(d["battle"]["running"]);
    EXPECT_FALSE(d["battle"]["quick"]);
    EXPECT_EQ(d["battle"]["player"]["species"], "inferizard");
}

TEST_F(Progression, TheSkipToTheSecondLineColoursTheBookAndIntroducesItsBaby) {
    Record(0, MonsterName::spark, 4);
    Load();
    Play("drag tile:0 track\nwait 0.5\n");
    ASSERT_EQ(Dump()["runners"]["count"], 1);
    // Called directly, without the offer or its advert, on a board that has a runner out, so the
    // clearing of runners is tested too.
    manager().ToNextStarter();
    Play("wait 0.2\n");
    json d = Dump();
    EXPECT_EQ(d["runners"]["count"], 0);  // the runner went with the cleared board
    EXPECT_EQ(d["store"]["evolutionLine"], 3);
    EXPECT_EQ(d["store"]["starterNo"], 3);
    EXPECT_FALSE(d["tiles"][0]["filled"]);
    EXPECT_EQ(d["intro"]["species"], "wolpupy");
    // Entries 0 to 3 in colour, the rest as silhouettes.
    engine::Transform* slots = manager().collection.slotsParent.get();
    for (int i = 0; i < slots->childCount(); ++i) {
        // The picture is reached by position: second child of the slot, then second child of that.
        // Reordering the slot's children breaks this lookup. Red alone is enough to tell them
        // apart, as a silhouette is black and a coloured picture has full red.
        auto* picture = slots->GetChild(i)->GetChild(1)->GetChild(1)->gameObject().GetComponent<engine::Image>();
        EXPECT_EQ(picture->color().r, i <= 3 ? 1 : 0) << i;
    }
}

// ---------------------------------------------------------------- buying past a stage

// Buys with plenty of coins, freeing a tile when the board is full; battles are fought and won,
// introductions and rewards tapped through. The line must end through its adult's battle.
TEST_F(Progression, BuyingPastEveryStageStillCompletesTheLineInEveryScene) {
    for (const char* scene : {"starter1", "starter2", "starter3"}) {
        SCOPED_TRACE(scene);
        prefs().DeleteAll();
        prefs().SetInt("coin", 1'000'000'000);
        prefs().SetInt("hasFought", 1);
        Load(scene);
        int purchases = 0;
        bool teenSeenByPurchase = false;
        // The cap turns a line that gets stuck into a failed check after the loop instead of an
        // endless run. Stage 3 ends the loop, as the first line is then complete.
        for (; purchases < 300 && prefs().GetInt("evolutionLine") < 3; ++purchases) {
            // A full board has no room for a purchase, so the monster on tile 0 is given up.
            // Merges are not needed here, since the stages are to be passed by buying alone.
            if (!board().IsThereEmptySlot()) tile(0).DeleteAndDestroyMonster();
            if (ShinyManager* shiny = manager().shinyManager.get()) shiny->Close();
            Play("tap spawnButton\n");
            int line = prefs().GetInt("evolutionLine"), spawn = prefs().GetInt("starterNo");
            if (line < 3) {
                // What the spawn button sells may lag behind the stage reached but must not run
                // ahead of it. A starterNo of 1 while evolutionLine is still 0 would mean a stage
                // was bought past without being recorded.
                ASSERT_GE(line, spawn) << "purchase " << purchases;
            }
            // Remembers whether stage 1 was seen after some purchase, so a jump from baby straight
            // to adult is caught after the loop.
            teenSeenByPurchase |= line == 1;
            // No monster of another line while this one is unfinished.
            for (Monster* m : world().FindObjectsOfType<Monster>()) {
                // Monsters without a tile are left out. Indexes 0 to 2 are the first line's
                // species, so 3 or more would be a monster of a later line.
                if (m->myTile && line < 3) {
                    ASSERT_LT(manager().FindIndexOfName(m->monsterName), 3);
                }
            }
            if (Dump()["battle"]["running"]) {
                // The fight is finished within the same pass, so the next purchase is made from
                // the board and not from under a battle.
                ASSERT_EQ(FightOut(true), "player");
            }
        }
        EXPECT_TRUE(teenSeenByPurchase);
        EXPECT_EQ(prefs().GetInt("evolutionLine"), 3);
        EXPECT_EQ(prefs().GetInt("starterNo"), 3);
        // The stage is already stored as 3 while this screen is still up; the introduction waits
        // for the tap on it.
        EXPECT_TRUE(Dump()["lineComplete"]["shown"]);
        Play("tap lineCompleteUI\n");
        EXPECT_TRUE(Dump()["intro"]["shown"]);
    }
}

// ---------------------------------------------------------------- adverts, through a whole run

json AfterAQuickBattle(const std::string& adEnd) {
    testing::TempFolder folder;
    // The edited content lets one tap on the hit button decide the fight. The first dump is taken
    // on the reward card before the advert, the second six seconds after the advert ended in the
    // way adEnd names.
    testing::GameRun run = testing::RunGameOnContent(testing::OneHitBattles(folder), {{"coin", 1000}, {"hasFought", 1}},
                                                     "battle inferno quick\nwait 0.5\ntap hitBtn\nwait 3.5\ndump\n"
                                                     "tap get2x\nwait 1.5\nad " +
                                                         adEnd + "\nwait 6\ndump\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dumps.size(), 2u);
    // ASSERT macros cannot be used in a function that returns a value, so a wrong count is
    // reported above and two empty objects are returned, keeping both indexes present for the
    // callers.
    if (run.dumps.size() != 2) return json::array({json::object(), json::object()});
    EXPECT_TRUE(run.dumps[0]["afterMatch"]["shown"]);
    EXPECT_TRUE(run.dumps[0]["afterMatch"]["offersDouble"]);
    EXPECT_EQ(run.dumps[0]["texts"]["earnedText"], "225");
    return json::array({run.dumps[0], run.dumps[1]});
}

TEST(AfterMatchAdvert, AWatchedAdvertPaysDouble) {
    json dumps = AfterAQuickBattle("reward");
    EXPECT_FALSE(dumps[1]["afterMatch"]["shown"]);
    // Measured against the dump taken before the advert, so the difference is the payout alone: 2
    // * 225 = 450.
    EXPECT_EQ(dumps[1]["coin"], dumps[0]["coin"].get<int>() + 450);
}

TEST(AfterMatchAdvert, ADeclinedOrFailedAdvertLeavesOnlyNoThanks) {
    for (const char* end : {"close", "fail"}) {
        SCOPED_TRACE(end);
        json dumps = AfterAQuickBattle(end);
        EXPECT_TRUE(dumps[1]["afterMatch"]["shown"]);
        EXPECT_FALSE(dumps[1]["afterMatch"]["offersDouble"]);
        EXPECT_TRUE(dumps[1]["afterMatch"]["noThanksReady"]);
        // Nothing is paid for an advert that was closed or failed. The base amount is still to be
        // collected through the no-thanks control, which is ready at once.
        EXPECT_EQ(dumps[1]["coin"], dumps[0]["coin"]);
    }
}

}  // namespace
}  // namespace lapmon
