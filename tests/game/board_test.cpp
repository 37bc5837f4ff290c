/*
 * Plays out the tile board's rules: merging, evolving, replacing by purchase, restarting, growing,
 * clearing and losing monsters. Fixture tests store records and settings first, then call Load,
 * because the board is rebuilt from the store at that point. They act through scripted input or
 * direct calls, and compare live objects, the JSON dump and the stored entries. Waits matter,
 * since glides, growth and object removal take frames to finish. The few tests outside the fixture
 * start a complete game run and read its dumps, exit status and errors.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <variant>

#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "tests/game/board_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/shipped_tuning.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using testing::BoardScene;
using testing::RunGame;
using testing::TempFolder;

// Measured in world space against the point where the tile holds its monster, so 0 means the
// monster is home. Glides take time, so callers wait before expecting a value near 0.
float DistanceToAnchor(Monster& m, Tile& t) {
    return engine::Vec3::Distance(m.transform().position(), t.monsterParent->position());
}

// Turns a world point into the "x y" text that holdxy and tapxy take. It projects through the main
// camera, so a scene must be loaded first, and the result goes stale if the point or the camera
// moves.
std::string ScreenPoint(engine::Vec3 world) {
    engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
    return std::to_string(screen.x) + " " + std::to_string(screen.y);
}

class Board : public BoardScene {};

// ---------------------------------------------------------------- merging

TEST_F(Board, EqualMonstersMergeOntoTheTargetTile) {
    Load();
    // The purchases fill tiles 0 and 1 with equal level 1 monsters, so the drag yields one of
    // level 2 on the target. The wait lets it settle before its position is checked.
    Play("tap spawnButton\ntap spawnButton\ndrag tile:0 tile:1\nwait 0.2\n");
    auto d = Dump();
    EXPECT_FALSE(d["tiles"][0]["filled"]);
    EXPECT_TRUE(d["tiles"][0]["monster"].is_null());
    EXPECT_EQ(d["tiles"][1]["monster"]["level"], 2);
    EXPECT_EQ(d["tiles"][1]["monster"]["state"], 0);
    // The source tile's keys must be gone, not set to zero: a record left behind would bring the
    // merged monster back at the next load.
    for (const char* key : {"monster0", "monsterlevel0", "shiny0"}) EXPECT_FALSE(d["store"].contains(key)) << key;
    EXPECT_EQ(d["store"]["monsterlevel1"], 2);
    EXPECT_EQ(world().FindObjectsOfType<Monster>().size(), 1u);
    EXPECT_NEAR(DistanceToAnchor(*monster(1), tile(1)), 0, 1e-3);
    EXPECT_EQ(ClipsPlayed("merge"), 1);
    using enum engine::HapticKind;
    EXPECT_EQ(haptics_.calls(), (std::vector{Pattern, Pattern, Medium})) << "two purchases, then the merge";
}

TEST_F(Board, ADropAnywhereElseGlidesHomeAndStoresNothing) {
    Record(0, MonsterName::spark, 1);
    Record(1, MonsterName::spark, 2);
    Record(2, MonsterName::wolpupy, 1);
    Load();
    // Taken after Load, so whatever loading itself writes is not mistaken for a change made by a
    // drop.
    auto store = prefs().Entries();
    // The targets are, in order, a monster of the same species but another level, one of another
    // species at the same level, the monster's own tile and an empty tile.
    for (const char* target : {"tile:1", "tile:2", "tile:0", "tile:3"}) {
        Play(std::string("drag tile:0 ") + target + "\nwait 0.2\n");
        Monster* m = monster(0);
        ASSERT_NE(m, nullptr) << target;
        EXPECT_EQ(m->monsterState, MonsterState::onTile) << target;
        EXPECT_EQ(m->levelno, 1) << target;
        EXPECT_NEAR(DistanceToAnchor(*m, tile(0)), 0, 1e-3) << target;
        EXPECT_EQ(prefs().Entries(), store) << target;
    }
    EXPECT_EQ(world().FindObjectsOfType<Monster>().size(), 3u);
    EXPECT_EQ(ClipsPlayed("merge"), 0);
    EXPECT_TRUE(haptics_.calls().empty());
}

TEST_F(Board, ADraggedMonsterFollowsTheFingerOverTheGround) {
    Record(0, MonsterName::spark, 1);
    Load();
    engine::Vec3 ground{1.2f, 0, -1.5f};
    // Each frame's glide closes part of the gap, so the monster trails the finger a little.
    Play("hold tile:0\nholdxy " + ScreenPoint(ground) + "\nwait 0.5\n");
    Monster& m = *monster(0);
    EXPECT_EQ(m.monsterState, MonsterState::onMove);
    EXPECT_NEAR(m.transform().position().x, ground.x, 1e-2);
    EXPECT_NEAR(m.transform().position().z, ground.z, 1e-2);
    // A carried monster hovers half a unit above the ground, so its height differs from the
    // finger's ground point while x and z match it.
    EXPECT_NEAR(m.transform().position().y, 0.5f, 1e-3);
    // Letting go over open ground is a drop on no tile, so the monster must return to where it was
    // picked up.
    Play("release\nwait 0.2\n");
    EXPECT_EQ(m.monsterState, MonsterState::onTile);
    EXPECT_NEAR(DistanceToAnchor(m, tile(0)), 0, 1e-3);
}

TEST_F(Board, ALevelUpMergeCombinesShinyChargesAndUsesOne) {
    struct Case {
        // The charges are added, cut to the cap, and then one is spent, never going below 0. So 2
        // + 3 gives 5, is cut to 3 and leaves 2; spending before the cut would leave 3 instead. 0
        // + 1 leaves 0.
        int a, b, afterMerge;
    };
    // spark keeps at most 3 charges
    for (Case c : {Case{0, 0, 0}, {1, 1, 1}, {2, 3, 2}, {0, 1, 0}}) {
        // The store is emptied for every case, so nothing written by the merge before it is
        // restored by the next Load.
        prefs().DeleteAll();
        Record(0, MonsterName::spark, 3, c.a);
        Record(1, MonsterName::spark, 3, c.b);
        Load();
        Play("drag tile:0 tile:1\n");
        Monster& merged = *monster(1);
        EXPECT_EQ(merged.levelno, 4);
        EXPECT_EQ(merged.shinyLeft, c.afterMerge) << c.a << "+" << c.b;
        EXPECT_EQ(prefs().GetInt("shiny1"), c.afterMerge);
        // The look follows the charges left after the merge, not those brought into it: 0 + 1
        // spends its single charge and ends in the normal material. The looks for the tile and for
        // the track must agree.
        const engine::Material& look = c.afterMerge > 0 ? merged.shinyMat : merged.normalMat;
        EXPECT_EQ(merged.monsterRendererTile->material(), look);
        EXPECT_EQ(merged.monsterRendererRun->material(), look);
    }
}

TEST_F(Board, TwoMonstersAtTheTopEvolveIntoTheNextStage) {
    struct Case {
        MonsterName from;
        int level;
        MonsterName to;
        const char *prename, *nextname;
    };
    for (Case c : {Case{MonsterName::spark, 10, MonsterName::inferno, "Emberling (baby)", "Scorcher (teen)"},
                   {MonsterName::inferno, 20, MonsterName::inferizard, "Scorcher (teen)", "Cinderdrake (adult)"}}) {
        prefs().DeleteAll();
        Record(0, c.from, c.level, 1);
        Record(1, c.from, c.level, 2);
        Load();
        Play("drag tile:0 tile:1\nwait 0.2\n");
        auto d = Dump();
        const auto& evolved = d["tiles"][1]["monster"];
        EXPECT_EQ(evolved["species"], ToString(c.to));
        EXPECT_EQ(evolved["level"], c.level + 1);
        // An evolution carries the charges over whole, 1 + 2 = 3, where a level-up merge would
        // have spent one and left 2. The sum also lands in the store twice, under shinyEvo and in
        // the tile's own record.
        EXPECT_EQ(evolved["shiny"], 3);
        EXPECT_EQ(d["store"]["shinyEvo"], 3);
        EXPECT_EQ(d["store"]["monster1"], static_cast<int>(c.to));
        EXPECT_EQ(d["store"]["monsterlevel1"], c.level + 1);
        EXPECT_EQ(d["store"]["shiny1"], 3);
        EXPECT_FALSE(d["tiles"][0]["filled"]);
        EXPECT_FALSE(d["store"].contains("monster0"));
        EXPECT_EQ(world().FindObjectsOfType<Monster>().size(), 1u);

        // The evolution screen shows both pictures and names the two stages.
        EXPECT_EQ(manager().evolution.preSprite->sprite(), "monster/" + std::string(ToString(c.from)) + "/full");
        EXPECT_EQ(manager().evolution.nextSprite->sprite(), "monster/" + std::string(ToString(c.to)) + "/full");
        // The pictures are already set shortly after the merge, but the wording is read only after
        // the evolution screen has had time to play.
        Play("wait 5\n");
        EXPECT_EQ(Dump()["evolution"]["text"],
                  std::string("CONGRATS! Your ") + c.prename + "<br>grew into " + c.nextname);
    }
}

// The evolved monster's record reaches the store once, already with its own level and charges.
TEST_F(Board, AnEvolvedMonstersRecordIsWrittenOnceAndRight) {
    Record(0, MonsterName::spark, 10, 1);
    Record(1, MonsterName::spark, 10, 2);
    Load();
    // Drops the writes made while loading, so what is collected below comes from the merge alone.
    committed_.clear();
    Play("drag tile:0 tile:1\n");
    // Gathers the values set for each key ending in 1, tile 1's record, in the order they were
    // written. A second write would make a vector longer even if it repeated the same value, which
    // a look at the final store could not reveal.
    std::map<std::string, std::vector<int>> written;
    for (const auto& op : committed_)
        if (op.kind == engine::Prefs::Op::Kind::Set && op.key.back() == '1')
            written[op.key].push_back(std::get<int>(op.value));
    // Level 10 evolves to 11 and the charges add up to 1 + 2 = 3. An interim write, such as a
    // fresh monster's default level, would appear as an extra element and fail the comparison.
    EXPECT_EQ(written,
              (std::map<std::string, std::vector<int>>{
                  {"monster1", {static_cast<int>(MonsterName::inferno)}}, {"monsterlevel1", {11}}, {"shiny1", {3}}}));
}

TEST_F(Board, TopMonstersWithNowhereToEvolveStayOnTheirOwnTiles) {
    // traking is the final monster; inferizard's line ends with its battle.
    for (auto [species, endPanel] : {std::pair{MonsterName::traking, true}, {MonsterName::inferizard, false}}) {
        prefs().DeleteAll();
        Record(0, species, 30, 1);
        Record(1, species, 30, 2);
        Load();
        auto store = prefs().Entries();
        Play("drag tile:0 tile:1\nwait 0.2\n");
        for (int id : {0, 1}) {
            Monster* m = monster(id);
            ASSERT_NE(m, nullptr) << id;
            EXPECT_EQ(m->monsterName, species);
            EXPECT_EQ(m->levelno, 30);
            // The two monsters were given different charges, 1 on tile 0 and 2 on tile 1, so a
            // swap or a partial merge would show here although species and level are equal.
            EXPECT_EQ(m->shinyLeft, id + 1);
            EXPECT_EQ(m->monsterState, MonsterState::onTile);
            EXPECT_NEAR(DistanceToAnchor(*m, tile(id)), 0, 1e-3);
        }
        EXPECT_EQ(prefs().Entries(), store);
        EXPECT_EQ(manager().screens.waitForUpdatesUI->activeSelf(), endPanel) << ToString(species);
        EXPECT_FALSE(Dump()["evolution"]["shown"]);
        // Closed by hand because the next pass expects the panel hidden and must not inherit it
        // open from this one.
        manager().screens.waitForUpdatesUI->SetActive(false);
    }
}

// ---------------------------------------------------------------- dismissal

TEST_F(Board, APurchaseReplacesOlderStagesAndRaisesWeakerMonsters) {
    prefs().SetInt("starterNo", 1);     // the spawn button buys the teen
    prefs().SetInt("starterLevel", 5);  // at 6 + 10 = 16
    prefs().SetInt("coin", 100000);
    // Tile 0 holds an older stage and is replaced, tile 1 holds the bought stage at a lower level
    // and is raised, and tile 2 must stay as it is. Tile 3 is the free one that receives the
    // purchase.
    Record(0, MonsterName::spark, 9, 2);
    Record(1, MonsterName::inferno, 12);
    Record(2, MonsterName::lastDumb, 1);  // at its top level
    Load();
    Play("tap spawnButton\n");
    auto d = Dump();
    // Checks the dump and the store together, since a monster changed on the board but not in its
    // record would revert at the next load.
    auto expect = [&](int id, const char* species, int level) {
        EXPECT_EQ(d["tiles"][id]["monster"]["species"], species) << id;
        EXPECT_EQ(d["tiles"][id]["monster"]["level"], level) << id;
        EXPECT_EQ(d["store"]["monsterlevel" + std::to_string(id)], level) << id;
    };
    expect(0, "inferno", 16);
    expect(1, "inferno", 16);
    expect(2, "lastDumb", 1);
    expect(3, "inferno", 16);
    EXPECT_EQ(d["store"]["monster0"], 1);
    EXPECT_EQ(d["store"]["shiny0"], 0);  // a replacement starts without charges
}

// A lap tween is named by its tile's number; leaving the track stops it.
TEST_F(Board, OnlyARunnerLeavesTheTrackWhenItIsReplaced) {
    prefs().SetInt("starterNo", 1);
    prefs().SetInt("coin", 100000);
    Record(0, MonsterName::spark, 9);
    Record(1, MonsterName::spark, 9);
    Load();
    Monster& runner = *monster(1);
    // The runner is set up by hand in three steps: the tile shows its return card, the state
    // becomes onArea and the look changes to the one for the track.
    tile(1).MyMonsterToRunArea(runner.myMonsterSprite, runner.levelno);
    runner.monsterState = MonsterState::onArea;
    runner.ChangeLook(false);
    // Both tweens carry a tile number as their id, but only tile 1's monster is a runner. At 100
    // seconds they cannot finish by themselves during the test, so an end seen below has another
    // cause.
    engine::Tween laps[2];
    for (int id : {0, 1}) laps[id] = engine::DOLocalMoveX(monster(id)->transform(), 5, 100).SetId(id);

    // The purchase is an inferno, a later stage than spark, so both sparks are replaced, the one
    // at home and the one on the track.
    Play("tap spawnButton\n");
    EXPECT_NE(laps[0].end(), engine::TweenEnd::Killed);  // the monster at home had no lap to stop
    EXPECT_EQ(laps[1].end(), engine::TweenEnd::Killed);
    for (int id : {0, 1}) {
        EXPECT_EQ(monster(id)->monsterName, MonsterName::inferno) << id;
        EXPECT_EQ(monster(id)->monsterState, MonsterState::onTile) << id;
        EXPECT_TRUE(tile(id).monsterMergePart->activeSelf()) << id;
        EXPECT_FALSE(tile(id).monsterReturnPart->activeSelf()) << id;
    }
}

// ---------------------------------------------------------------- restart

TEST(BoardRestart, TheSameSaveRebuildsTheSameBoard) {
    TempFolder folder;
    std::string save = folder.File("save.db"), prefsFile = folder.File("prefs.json");
    std::ofstream(prefsFile) << R"({"monster3": 0, "monsterlevel3": 2, "shiny3": 2})";
    // The first run takes its starting records from the preferences file and writes the save. The
    // second gets only the save, so everything it shows must have been kept there.
    auto first = RunGame(
        "tap spawnButton\ntap spawnButton\ntap spawnButton\ntap spawnButton\n"
        "drag tile:0 tile:1\nwait 0.5\ndump\n",
        {"--save", save, "--seed", "3", "--prefs", prefsFile});
    ASSERT_EQ(first.status, 0) << first.errors;
    auto second = RunGame("dump\n", {"--save", save});
    ASSERT_EQ(second.status, 0) << second.errors;
    const auto &before = first.last(), &after = second.last();

    // The merge gives 3 rather than 2 because the spawn level has risen to 2 by the last purchase,
    // and a purchase raises weaker monsters. Both sparks were therefore at level 2 when they met.
    EXPECT_EQ(before["tiles"][1]["monster"]["level"], 3);
    EXPECT_EQ(before["tiles"][3]["monster"]["shiny"], 2);
    EXPECT_TRUE(before["tiles"][4]["active"]);  // the third purchase added a tile
    EXPECT_EQ(after["tiles"], before["tiles"]);
    EXPECT_EQ(after["store"], before["store"]);
    for (const char* field : {"coin", "coinPerSpawn", "starterSpawnLevel", "starterMonster"})
        EXPECT_EQ(after[field], before[field]) << field;
    for (const char* label : {"starterLevelText", "coinPerSpawnText", "coinMainText"})
        EXPECT_EQ(after["texts"][label], before["texts"][label]) << label;
    EXPECT_EQ(after["texts"]["starterLevelText"], "lvl 2");
}

// ---------------------------------------------------------------- tiles

TEST_F(Board, TheBoardGrowsFromFourToEightTiles) {
    const int base = tuning().board.baseTiles, most = tuning().board.maxTiles;
    Record(0, MonsterName::spark, 1);
    Load();
    // Exactly one layout may be active, the one named after the count. Tiles below the count are
    // shown and stand on that layout's children in the same order; the rest are hidden.
    auto checkLayout = [&](int count) {
        EXPECT_EQ(board().tileCount, count);
        engine::Transform& layout = *board().tilePositionsParent;
        EXPECT_EQ(layout.gameObject().name(), "tilePositions" + std::to_string(count));
        EXPECT_TRUE(layout.gameObject().activeSelf());
        for (const auto& other : board().tilePositionsParents) {
            EXPECT_EQ(other->gameObject().activeSelf(), other.get() == &layout);
        }
        for (int j = 0; j < most; ++j) {
            EXPECT_EQ(tile(j).gameObject().activeSelf(), j < count) << j;
            if (j >= count) continue;
            EXPECT_NEAR(engine::Vec3::Distance(tile(j).transform().position(), layout.GetChild(j)->position()), 0,
                        1e-4);
        }
    };
    checkLayout(base);
    // With 4 base tiles and 8 at most, the loop runs five times and expects 5, 6, 7, 8 and 8
    // again. The extra call proves that growth stops at the limit.
    for (int increase = 1; increase <= most - base + 1; ++increase) {  // the last one changes nothing
        int count = std::min(base + increase, most);
        board().IncreaseTileCount();
        Play("wait 0.2\n");
        checkLayout(count);
        // The store keeps the number of added tiles, not the total: a board of 5 with a base of 4
        // is stored as 1.
        EXPECT_EQ(prefs().GetInt("tileCount"), count - base);
        // Growing moves the tiles to another layout, so the monster has to glide after its tile;
        // the wait above gives it time.
        EXPECT_NEAR(DistanceToAnchor(*monster(0), tile(0)), 0, 1e-3);
        EXPECT_FALSE(tile(count - 1).isFilled);
    }
}

TEST_F(Board, ClearingTheBoardRemovesEveryMonsterAndRecord) {
    const int base = tuning().board.baseTiles, most = tuning().board.maxTiles;
    // Set before Load, as the added tiles must be active for their records to be restored as
    // monsters.
    prefs().SetInt("tileCount", most - base);
    for (int id = 0; id < most; ++id) Record(id, MonsterName::spark, id + 1);
    Load();
    // One monster counts as a runner, so clearing is also tried on a monster that is not in the
    // onTile state.
    monster(most - 1)->monsterState = MonsterState::onArea;
    board().ClearAllTiles();
    // Destroyed objects leave the world at the end of a frame, so the search below would still
    // find them without this step.
    Frames(1);
    EXPECT_TRUE(world().FindObjectsOfType<Monster>().empty());
    for (int id = 0; id < most; ++id) EXPECT_FALSE(HasRecord(id)) << id;
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs().GetInt("tileCount", -1), 0);
    EXPECT_EQ(board().tileCount, base);
    EXPECT_TRUE(board().IsThereEmptySlot());
    EXPECT_EQ(board().FirstEmptyTile(), &tile(0));
}

TEST_F(Board, StartUpRestoresOnlyTheActiveTilesRecords) {
    Record(1, MonsterName::inferno, 14, 9);  // more charges than the teen may keep
    Record(2, MonsterName::spark, 0);        // a damaged level
    Record(6, MonsterName::spark, 3);        // tile 6 is hidden on a board of four
    Load();
    EXPECT_EQ(monster(0), nullptr);
    EXPECT_EQ(monster(1)->monsterName, MonsterName::inferno);
    EXPECT_EQ(monster(1)->levelno, 14);
    // The teen's cap is 4, so the 9 stored charges come back as 4. The corrected number is written
    // to the store as well, as is level 1 for the damaged record on tile 2.
    EXPECT_EQ(monster(1)->shinyLeft, 4);
    EXPECT_EQ(prefs().GetInt("shiny1"), 4);
    EXPECT_EQ(monster(2)->levelno, 1);
    EXPECT_EQ(prefs().GetInt("monsterlevel2"), 1);
    EXPECT_EQ(monster(6), nullptr);
    // A hidden tile's record is left in the store rather than erased, even though no monster is
    // made from it.
    EXPECT_TRUE(HasRecord(6));
    EXPECT_TRUE(tile(1).monsterMergePart->activeSelf());
    EXPECT_FALSE(tile(0).monsterMergePart->activeSelf());
    EXPECT_FALSE(tile(0).monsterReturnPart->activeSelf());
}

TEST_F(Board, ARunnersCardShowsItsLevelAndCallsItHome) {
    Record(0, MonsterName::spark, 9);
    Record(1, MonsterName::spark, 10);
    Load();
    // Calls the tile directly with a spark's top level, 10, to see the card's wording for it. Tile
    // 1's monster is not itself sent out.
    tile(1).MyMonsterToRunArea("monster/spark/full", 10);
    EXPECT_EQ(tile(1).monsterLevelText->text(), "max lvl");
    Monster& runner = *monster(0);
    tile(0).MyMonsterToRunArea(runner.myMonsterSprite, runner.levelno);
    EXPECT_EQ(Dump()["texts"]["monsterLevelText0"], "lvl 9");
    EXPECT_EQ(tile(0).monsterImg->sprite(), "monster/spark/full");
    EXPECT_TRUE(tile(0).monsterReturnPart->activeSelf());
    EXPECT_FALSE(tile(0).monsterMergePart->activeSelf());

    runner.monsterState = MonsterState::onArea;
    runner.ChangeLook(false);
    // Hidden by hand so that the check after the return proves that coming home switches the level
    // label on again.
    runner.levelText->transform().parent()->gameObject().SetActive(false);
    engine::Vec3 onTrack = world().Find("track")->transform().position();
    runner.transform().SetPosition(onTrack);
    board().IncreaseTileCount();  // the board grows under the runner, which keeps running
    Play("wait 0.2\n");
    EXPECT_EQ(runner.monsterState, MonsterState::onArea);
    EXPECT_NEAR(engine::Vec3::Distance(runner.transform().position(), onTrack), 0, 1e-4);
    // The point is worked out after the board has grown, when the tile already stands in its new
    // place. It lies 0.4 above the card's origin, to hit the card itself.
    Play("tapxy " + ScreenPoint(tile(0).monsterReturnPart->transform().position() + engine::Vec3{0, 0.4f, 0}) +
         "\nwait 0.2\n");
    EXPECT_EQ(runner.monsterState, MonsterState::onTile);
    EXPECT_TRUE(runner.monsterForTile->activeSelf());
    EXPECT_FALSE(runner.monsterForArea->activeSelf());
    EXPECT_TRUE(runner.levelText->transform().parent()->gameObject().activeSelf());
    EXPECT_NEAR(DistanceToAnchor(runner, tile(0)), 0, 1e-3);
    EXPECT_TRUE(tile(0).monsterMergePart->activeSelf());
    EXPECT_FALSE(tile(0).monsterReturnPart->activeSelf());
    EXPECT_EQ(ClipsPlayed("getBack"), 1);
}

TEST_F(Board, ATileLetsGoOfAMonsterThatVanished) {
    Record(0, MonsterName::spark, 1);
    Record(1, MonsterName::spark, 1);
    Load();
    Play("hold tile:0\n");
    // Destroyed behind the tile's back: nothing tells the tile, which has to notice on its own,
    // free itself and erase the record.
    world().Destroy(&monster(1)->gameObject());
    // The two frames let the object be removed and the tile react before the drop. The drag then
    // meets an empty tile, so the held monster goes home unmerged at level 1.
    Play("frames 2\ndrag tile:0 tile:1\nwait 0.2\n");
    EXPECT_FALSE(tile(1).isFilled);
    EXPECT_FALSE(HasRecord(1));
    EXPECT_EQ(monster(0)->levelno, 1);
    EXPECT_NEAR(DistanceToAnchor(*monster(0), tile(0)), 0, 1e-3);
    Play("tap spawnButton\n");
    // Tile 1 is the first free tile again, so the purchase must land there.
    EXPECT_NE(monster(1), nullptr);
}

// Neither a drag nor a size tween keeps a monster that is gone: the board forgets it and buys anew.
TEST_F(Board, AMonsterGoneMidDragOrMidGrowthLeavesNothingBehind) {
    Record(0, MonsterName::spark, 1);
    Record(1, MonsterName::spark, 1);
    Load();
    Frames(1);  // both start growing to their size
    Play("hold tile:0\nframes 2\n");
    // Makes sure the drag is really under way; otherwise the removal below would only test a
    // monster standing still.
    ASSERT_EQ(monster(0)->monsterState, MonsterState::onMove);
    world().Destroy(&monster(0)->gameObject());
    world().Destroy(&monster(1)->gameObject());
    // The finger is lifted when the dragged monster no longer exists, so the release has nothing
    // to put back.
    Play("frames 2\nrelease\nwait 0.3\n");
    EXPECT_TRUE(world().FindObjectsOfType<Monster>().empty());
    for (int id : {0, 1}) {
        EXPECT_FALSE(tile(id).isFilled) << id;
        EXPECT_FALSE(HasRecord(id)) << id;
        EXPECT_FALSE(tile(id).monsterMergePart->activeSelf()) << id;
    }
    Play("tap spawnButton\n");
    EXPECT_NE(monster(0), nullptr);
}

// A monster, or one of its looks, gone mid-punch ends that sequence quietly; the others grow on.
TEST_F(Board, AMonsterOrALookGoneMidPunchEndsItsSequence) {
    Record(0, MonsterName::spark, 1);
    Record(1, MonsterName::spark, 10);
    Load();
    Frames(1);  // both start punching, each look in its own sequence
    Monster& gone = *monster(0);
    Monster& kept = *monster(1);
    // Two routines per monster: one sequence for the tile look and one for the track look.
    ASSERT_EQ(world().RoutineCount(gone), 2u);
    ASSERT_EQ(world().RoutineCount(kept), 2u);
    // The reference to this monster must not be used after the frames below, since its object is
    // gone by then. That is why only the other one's routines are counted later.
    world().Destroy(&gone.gameObject());
    // Removes just the track look; the monster and its tile look stay, so one of its two sequences
    // must go on.
    world().Destroy(kept.monsterForArea.get());
    Frames(2);  // removed at the end of the first
    EXPECT_EQ(world().RoutineCount(kept), 1u);
    Play("wait 0.3\n");
    EXPECT_EQ(world().RoutineCount(kept), 0u);
    // The surviving sequence has to run to its end, leaving the tile look at its exact size rather
    // than stuck in mid-punch.
    EXPECT_NEAR(kept.monsterForTile->transform().localScale().x, kept.LookScale(true), 1e-5);
}

// ---------------------------------------------------------------- the monster itself

TEST_F(Board, ANewMonsterDropsInGrowsToItsSizeAndShowsItsLevel) {
    Record(0, MonsterName::spark, 1);
    Record(1, MonsterName::spark, 10);
    Load();
    Frames(1);  // the monsters' start step
    Monster& small = *monster(0);
    // One frame in, the look is still well above its resting height of 0, which shows that it
    // falls rather than appearing in place.
    EXPECT_GT(small.monsterForTile->transform().localPosition().y, 1);  // falling in from 10 above
    Play("wait 0.3\n");
    EXPECT_FLOAT_EQ(small.monsterForTile->transform().localPosition().y, 0);
    // The first and the top level of the stage: 0.9 and 1.1 of the stage's size, on a tile's scale.
    float tileScale = tile(0).transform().lossyScale().x;
    EXPECT_NEAR(small.monsterForTile->transform().localScale().x, 0.9f * tileScale, 1e-5);
    EXPECT_NEAR(monster(1)->monsterForTile->transform().localScale().x, 1.1f * tileScale, 1e-5);
    EXPECT_EQ(small.levelText->text(), "1");
    EXPECT_EQ(monster(1)->levelText->text(), "max");
    // Asserted rather than expected, because the next line dereferences it. The sleep display
    // already exists on a rested monster but is transparent, empty and without its effect.
    ASSERT_TRUE(small.sleepCanvas);
    EXPECT_EQ(small.sleepCanvas->alpha(), 0);
    ASSERT_TRUE(small.sleepFill);
    EXPECT_EQ(small.sleepFill->value(), 0);
    ASSERT_TRUE(small.sleepVfx);
    EXPECT_FALSE(small.sleepVfx->activeSelf());
    EXPECT_EQ(Dump()["tiles"][0]["monster"]["asleep"], false);
}

TEST_F(Board, PressingATiredMonsterOffersTheWakeUpInsteadOfADrag) {
    Record(0, MonsterName::spark, 1);
    Load();
    // Tires the monster directly instead of having it run laps until nothing remains.
    monster(0)->exhaustRemaining = 0;
    Play("hold tile:0\nframes 3\n");
    EXPECT_EQ(monster(0)->monsterState, MonsterState::onTile);
    EXPECT_TRUE(Dump()["active"]["sleepyUI"]);
    Play("release\ntap sleepyCloseButton\n");
    EXPECT_FALSE(Dump()["active"]["sleepyUI"]);
}

// ---------------------------------------------------------------- framing

// Seen from the board camera, every layout's tiles, the monsters standing on them and the track
// with the tallest runner on it show on the screen and clear of the interface, the quick-battle
// button slid in.
TEST_F(Board, TheBoardTheTrackAndTheMonstersShowClearOfTheInterface) {
    Record(0, MonsterName::spark, 1);
    Load();
    engine::Transform& fight = manager().spawn.fightButton->transform();
    // Has to come before the rectangles are measured, or the button would be recorded at its place
    // outside the screen.
    fight.SetLocalPosition({300, fight.localPosition().y, 0});
    std::vector<std::pair<std::string, engine::Rect>> bars;
    for (const char* name : {"topInfoBar", "coinPanel", "runnerCountPanel", "speedUpButton", "spawnButton",
                             "collectionBookButton", "fightButton"})
        bars.emplace_back(name, world().Find(name)->GetComponent<engine::RectTransform>()->WorldRect());
    // The depth test is needed because a point behind the camera can still project to coordinates
    // within the 1080 by 1920 screen. The interface rectangles are compared in the same pixel
    // coordinates.
    auto expectShown = [&](engine::Vec3 point, const std::string& what) {
        engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(point);
        EXPECT_TRUE(screen.z > 0 && screen.x >= 0 && screen.x <= 1080 && screen.y >= 0 && screen.y <= 1920)
            << what << " is off the screen at " << screen.x << ", " << screen.y;
        for (const auto& [bar, r] : bars)
            EXPECT_FALSE(screen.x >= r.x && screen.x <= r.x + r.width && screen.y >= r.y && screen.y <= r.y + r.height)
                << what << " is under " << bar << " at " << screen.x << ", " << screen.y;
    };

    Monster& standing = *monster(0);
    engine::Transform& hud = *standing.levelText->transform().parent()->parent();
    // The offset from a monster's origin to just above its level display, taken from one standing
    // monster and then added to every tile position of every layout.
    engine::Vec3 headTop = hud.position() - standing.transform().position() + engine::Vec3{0, 0.45f, 0};
    engine::Vec3 anchor = tile(0).monsterParent->localPosition();
    engine::Vec3 half = tile(0).monsterMergePart->GetComponent<engine::BoxCollider>()->size * 0.5f;
    // Goes through the hidden layouts too, so positions used only on a larger board are checked
    // without growing it.
    for (const auto& layout : board().tilePositionsParents)
        for (int j = 0; j < layout->childCount(); ++j) {
            std::string what = layout->gameObject().name() + " tile " + std::to_string(j);
            engine::Vec3 p = layout->GetChild(j)->position();
            for (float dx : {-half.x, half.x})
                for (float dz : {-half.z, half.z}) expectShown(p + engine::Vec3{dx, 0, dz}, what);
            expectShown(p + anchor + headTop, what + "'s monster");
        }

    constexpr float kTallestRunner = 1.3f;  // an adult of the largest art at its top level, as runners are
    constexpr float kPathInset = 0.52f;     // the lap runs down the lane's middle
    engine::GameObject& track = *world().Find("track");
    auto* area = track.GetComponent<engine::BoxCollider>();
    engine::Vec3 centre = track.transform().position() + area->center;
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
            // The factors are plus or minus one half, so multiplying them by the full size leads
            // from the centre to each of the four corners.
            engine::Vec3 corner = centre + engine::Vec3{sx * area->size.x, 0, sz * area->size.z};
            expectShown(corner, "the track's corner");
            // The inset has the opposite sign to the corner's side, which pulls the point towards
            // the middle: at the positive x edge it moves by -0.52. The height lifts it from the
            // ground to the runner's head.
            engine::Vec3 inward{sx > 0 ? -kPathInset : kPathInset, kTallestRunner, sz > 0 ? -kPathInset : kPathInset};
            expectShown(corner + inward, "a runner's head");
        }
}

TEST(BoardDump, ShowsTheTilesTextsFlagsAndButtonsOfTheBoard) {
    auto run = RunGame("dump\ntap spawnButton\nwait 1\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto &fresh = run.dumps[0], &bought = run.dumps[1];
    ASSERT_EQ(fresh["tiles"].size(), 8u);
    for (int id = 0; id < 8; ++id) {
        const auto& t = fresh["tiles"][id];
        EXPECT_EQ(t["id"], id);
        EXPECT_EQ(t["active"], id < 4) << id;
        EXPECT_FALSE(t["filled"]) << id;
        EXPECT_TRUE(t["monster"].is_null()) << id;
    }
    // A copy, not a reference, because fields are erased from it. Scale and screen depend on the
    // framing, so they are checked loosely and removed; the rest must match exactly, and an
    // unexpected extra field fails too.
    nlohmann::json boughtMonster = bought["tiles"][0]["monster"];
    EXPECT_GT(boughtMonster["scale"].get<float>(), 0);
    EXPECT_EQ(boughtMonster["screen"].size(), 4u);
    boughtMonster.erase("scale");
    boughtMonster.erase("screen");
    EXPECT_EQ(boughtMonster, (nlohmann::json{{"species", "spark"},
                                             {"level", 1},
                                             {"shiny", 0},
                                             {"state", 0},
                                             {"exhaustRemaining", 5},
                                             {"asleep", false}}));

    // Expected texts are computed from the shipped tuning with the game's own formatter, so a
    // changed price or start sum does not break the test.
    const Tuning& tuning = testing::ShippedTuning();
    const int startPrice = tuning.economy.startPrice, speedUpFactor = tuning.boosts.speedUpPriceFactor;
    for (auto [name, text] : {std::pair{"coinMainText", KelmManager::MoneyToText(tuning.economy.startCoins)},
                              {"starterLevelText", std::string("lvl 1")},
                              {"coinPerSpawnText", KelmManager::MoneyToText(startPrice)},
                              {"coinForSpeedUpText", KelmManager::MoneyToText(speedUpFactor * startPrice)}})
        EXPECT_EQ(fresh["texts"][name], text) << name;
    EXPECT_EQ(bought["texts"]["coinMainText"], KelmManager::MoneyToText(tuning.economy.startCoins - startPrice));
    // The price after a purchase is taken from the dump; what is tested is that both labels follow
    // it, the speed-up's as a multiple.
    int price = bought["coinPerSpawn"];
    EXPECT_EQ(bought["texts"]["coinPerSpawnText"], KelmManager::MoneyToText(price));
    EXPECT_EQ(bought["texts"]["coinForSpeedUpText"], KelmManager::MoneyToText(speedUpFactor * price));
    EXPECT_TRUE(fresh["texts"].contains("monsterLevelText0"));
    for (const char* shown : {"spawnButton", "starterImg", "fightButton"}) EXPECT_TRUE(fresh["active"][shown]) << shown;
    for (const char* hidden : {"nomoney", "nospace", "lackOfSpacePanel", "monsterCard0", "waitForUpdatesUI"})
        EXPECT_FALSE(fresh["active"][hidden]) << hidden;
    EXPECT_TRUE(fresh["buttons"]["spawnButton"]);
    EXPECT_FALSE(bought["buttons"]["fightButton"]);
    // One purchase fills one part out of quickBattleChargeEvery - 1: a setting of 5 would give 1 /
    // 4 = 0.25. The 1.0f keeps this from being an integer division that yields 0.
    EXPECT_FLOAT_EQ(bought["fills"]["fightFill"].get<float>(), 1.0f / (tuning.economy.quickBattleChargeEvery - 1));
}

TEST(BoardScript, AnUnknownTileStopsTheScriptWithItsLine) {
    auto run = RunGame("wait 0.1\ndrag tile:9 tile:0\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("script line 2"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("tile:9"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace lapmon
