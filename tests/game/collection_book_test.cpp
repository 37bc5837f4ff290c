/*
 * Plays the board scene through scripted input and checks the collection book and the evolution
 * bar. Tests that need progress store it first, as the evolutionLine preference or as monsters
 * recorded on tiles, and only then call Load. Script commands move time and taps forward, and
 * results come from Dump or straight from the manager's objects. A Dump shows one moment, so a new
 * one is taken after each Play whose effect matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/board_fixture.h"

namespace lapmon {
namespace {

using testing::BoardScene;

class Book : public BoardScene {
protected:
    engine::Image& Panel() { return *manager().collection.collectionBook->GetComponent<engine::Image>(); }
    // Found by position: the page that turns must stay the book's second child, or the angle check
    // reads another object.
    engine::Transform& Page() { return *manager().collection.collectionBook->GetChild(1); }
    // Relies on the children of slotsParent standing in slot order. It goes through the manager's
    // own reference, so it also works while the book is hidden.
    engine::Image& Highlight(int slot) {
        return *manager().collection.slotsParent->GetChild(slot)->GetComponent<engine::Image>();
    }
};

TEST_F(Book, TheSpeciesReachedSoFarShowInColour) {
    prefs().SetInt("evolutionLine", 3);
    Load();
    Play("wait 0.2\n");
    auto colours = Dump()["colors"];
    for (int i = 0; i < 12; ++i) {
        // evolutionLine is an index counted from 0, so 3 colours slots 0 to 3 and gives the count
        // 4/12 below. The other slots are black at full alpha: a silhouette, not a gap.
        float shade = i <= 3 ? 1 : 0;
        EXPECT_EQ(colours["slotPicture" + std::to_string(i)], (std::vector<float>{shade, shade, shade, 1})) << i;
    }
    // Found ones carry their names; the count says how many of the page's slots are found.
    auto texts = Dump()["texts"];
    EXPECT_EQ(texts["slotName0"], "Emberling");
    EXPECT_NE(texts["slotName3"], "");
    EXPECT_NE(texts["slotName3"], "?");
    EXPECT_EQ(texts["slotName4"], "?");
    EXPECT_EQ(texts["collectionCount"], "4/12");
    EXPECT_EQ(world().Find("slotsParent"), nullptr);  // the book stays closed
}

// Opening fades the backdrop in and turns the page; a second opening meanwhile changes nothing.
TEST_F(Book, OpeningTwiceRunsOneOpeningAndTheBadgeGoesOff) {
    Load();
    manager().collection.newMonsterNotification->SetActive(true);
    Play("tap collectionBookButton\nwait 0.2\n");
    EXPECT_TRUE(Dump()["visible"]["collectionBook"]);
    EXPECT_FALSE(Dump()["visible"]["newMonsterNotification"]);
    float fading = manager().CollectionBookAlpha();
    EXPECT_GT(fading, 0.3f);
    manager().OpenCollectionBook();
    // No frame runs between the two readings, so exact equality is right: a second opening that
    // reset the fade would show at once.
    EXPECT_EQ(manager().CollectionBookAlpha(), fading);
    Play("wait 0.4\n");
    EXPECT_FLOAT_EQ(manager().CollectionBookAlpha(), 0.8f);
    EXPECT_NEAR(Page().localEulerAngles().y, 0, 1e-3);
    EXPECT_EQ(Panel().color().r, 0);
}

// Closing turns the page away, fades out, hides the panel and takes the line's highlight off.
TEST_F(Book, ClosingHidesTheBookAndTheHighlight) {
    prefs().SetInt("evolutionLine", 1);
    Load();
    manager().CloseCollectionBook();  // a hidden book stays hidden
    Play("frames 2\n");
    EXPECT_FALSE(Dump()["active"]["collectionBook"]);
    Highlight(1).SetEnabled(true);
    Play("tap collectionBookButton\nwait 0.6\ntapxy 540 1800\nwait 0.3\n");
    // Only 0.3 s into the closing, panel and highlight must both still be on; they go off together
    // by 0.6 s.
    EXPECT_TRUE(Dump()["active"]["collectionBook"]);
    EXPECT_TRUE(Highlight(1).enabled());
    Play("wait 0.3\n");
    EXPECT_FALSE(Dump()["active"]["collectionBook"]);
    EXPECT_FALSE(Highlight(1).enabled());
    EXPECT_EQ(manager().CollectionBookAlpha(), 0);
    // The card's own close button closes it too; a tap on the card itself does not.
    Play("tap collectionBookButton\nwait 0.6\ntap collectionPage\nwait 0.6\n");
    // The wait before this is as long as the one that saw the book closed above, so a closing
    // started by mistake would have finished by now.
    EXPECT_TRUE(Dump()["active"]["collectionBook"]);
    Play("tap collectionBookX\nwait 0.6\n");
    EXPECT_FALSE(Dump()["active"]["collectionBook"]);
}

class TopBar : public BoardScene {};

TEST_F(TopBar, ABabyLineFillsTheFirstBarByTheBestMonster) {
    // The better of the two sparks counts: level 5 of 10 fills 0.5, where level 2 would give 0.2.
    Record(0, MonsterName::spark, 5);
    Record(1, MonsterName::spark, 2);
    Load();
    Play("wait 0.2\n");
    auto d = Dump();
    EXPECT_FLOAT_EQ(d["fills"]["evoBar1Fill"].get<float>(), 0.5f);
    EXPECT_EQ(d["fills"]["evoBar2Fill"], 0);
    EXPECT_EQ(d["texts"]["stage2evoLevelText"], "lvl 10");
    EXPECT_EQ(d["texts"]["stage3evoLevelText"], "lvl 20");
    EXPECT_EQ(manager().topBar.stage1img->sprite(), "monster/spark/full");
    EXPECT_EQ(manager().topBar.stage3img->sprite(), "monster/inferizard/full");
    EXPECT_EQ(d["colors"]["evoLineFillBar"][3], 0);
    EXPECT_FALSE(d["visible"]["stage2frame"]);
    EXPECT_FALSE(d["visible"]["stage2frameOuter"]);

    Play("drag tile:1 tile:0\n");  // no merge: the bar keeps its value
    EXPECT_FLOAT_EQ(Dump()["fills"]["evoBar1Fill"].get<float>(), 0.5f);
    Record(1, MonsterName::spark, 5);
    Load();
    // Two sparks of level 5 merge into one of level 6, so the bar moves to 6/10.
    Play("drag tile:1 tile:0\nwait 0.2\n");
    EXPECT_FLOAT_EQ(Dump()["fills"]["evoBar1Fill"].get<float>(), 0.6f);
}

TEST_F(TopBar, ATeenLineFillsTheSecondBarFromItsStartingLevel) {
    prefs().SetInt("evolutionLine", 1);
    Record(0, MonsterName::inferno, 15);
    Load();
    Play("wait 0.2\n");
    auto d = Dump();
    // Inferno's levels run from 11 to 20, and the fill counts from the first of them: (15 - 11) /
    // (20 - 11) = 4/9, not 15/20.
    EXPECT_FLOAT_EQ(d["fills"]["evoBar2Fill"].get<float>(), 4.0f / 9);
    EXPECT_EQ(d["fills"]["evoBar1Fill"], 1);
    EXPECT_EQ(d["texts"]["stage2evoLevelText"], "");
    EXPECT_EQ(d["texts"]["stage3evoLevelText"], "lvl 20");
    EXPECT_EQ(manager().topBar.stage1img->sprite(), "monster/spark/full");
    EXPECT_EQ(manager().topBar.stage2img->sprite(), "monster/inferno/full");
    EXPECT_TRUE(d["visible"]["stage2frameOuter"]);
    EXPECT_EQ(d["colors"]["stage2bo"][3], 0);
}

TEST_F(TopBar, AnAdultLineLeavesTheBarAsItWas) {
    prefs().SetInt("evolutionLine", 2);
    Record(0, MonsterName::inferizard, 25);
    Load();
    // Read before another frame runs and compared with later values, so the test doesn't depend on
    // which fill or text the scene starts with.
    auto before = Dump();
    Play("wait 0.2\n");
    auto after = Dump();
    for (const char* name : {"evoBar1Fill", "evoBar2Fill"}) EXPECT_EQ(after["fills"][name], before["fills"][name]);
    for (const char* name : {"stage2evoLevelText", "stage3evoLevelText"})
        EXPECT_EQ(after["texts"][name], before["texts"][name]);
}

}  // namespace
}  // namespace lapmon
