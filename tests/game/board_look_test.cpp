#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "game/board/monster_look.h"
#include "game/manager/game_feedback.h"
#include "game/scenes/board_scene.h"
#include "platform/gles/creature_mesh.h"
#include "tests/game/board_fixture.h"

namespace lapmon::testing {
namespace {

struct ScreenRect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class BoardLook : public BoardScene {
protected:
    const SpeciesArt& Art(MonsterName name) {
        for (const SpeciesData& s : data_.content.species)
            if (s.name == ToString(name)) return s.art;
        throw std::logic_error("no species");
    }
    // Where the monster's creature mesh falls on the screen, from the mesh the renderer draws.
    ScreenRect Body(const Monster& m) {
        gles::MeshData mesh = gles::CreatureMesh(Art(m.monsterName), gles::CreatureFace::awake).body;
        engine::Mat4 toWorld = m.monsterRendererTile->transform().LocalToWorld();
        ScreenRect r;
        for (const gles::MeshVertex& v : mesh.vertices) r.Add(toWorld.MultiplyPoint(v.position));
        return r;
    }
    // The track's box as the camera sees it.
    ScreenRect Track() {
        const engine::GameObject* track = world().Find(kTrackName);
        const auto* box = track ? track->GetComponent<engine::BoxCollider>() : nullptr;
        if (!box) throw std::logic_error("no track");
        engine::Mat4 toWorld = track->transform().LocalToWorld();
        ScreenRect r;
        for (int corner = 0; corner < 8; ++corner) {
            engine::Vec3 half = box->size * 0.5f;
            engine::Vec3 at{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z};
            r.Add(toWorld.MultiplyPoint(box->center + at));
        }
        return r;
    }
    ScreenRect HeadDisplay(const Monster& m) {
        const engine::Canvas& hud = *m.GetComponent<MonsterLook>()->hud;
        engine::Mat4 toWorld = hud.transform().LocalToWorld();
        ScreenRect r;
        for (engine::Vec2 c : hud.gameObject().GetComponent<engine::RectTransform>()->WorldCorners())
            r.Add(toWorld.MultiplyPoint({c.x, c.y, 0}));
        return r;
    }
};

// Every layout, full of the tallest top-level adults or of babies: no head display covers another
// display or lies over the track, none covers another monster but one in front that hides its
// whole tile, and no monster hides the face of the one on the row behind it. On a board of four
// tiles a row, or of babies, no display covers another monster; on a board of four tiles a row no
// monster's screen box touches another's.
TEST_F(BoardLook, EveryLayoutKeepsHeadDisplaysAndHeadsClearOfTheirNeighbours) {
    struct Fill {
        MonsterName species;
        int level;
        bool low;  // the row in front stays below the back row's feet
    };
    for (Fill fill : {Fill{MonsterName::traking, 30, false}, Fill{MonsterName::inferizard, 30, false},
                      Fill{MonsterName::werewolph, 30, false}, Fill{MonsterName::tradum, 20, false},
                      Fill{MonsterName::spark, 10, true}})
        for (int count = tuning().board.baseTiles; count <= tuning().board.maxTiles; ++count) {
            SCOPED_TRACE(std::string(ToString(fill.species)) + " on " + std::to_string(count) + " tiles");
            prefs().SetInt("tileCount", count - tuning().board.baseTiles);
            for (int id = 0; id < tuning().board.maxTiles; ++id)
                if (id < count)
                    Record(id, fill.species, fill.level);
                else
                    prefs().DeleteKey("monster" + std::to_string(id));
            Load();
            Play("wait 0.5\n");
            std::vector<const Monster*> monsters;
            std::vector<ScreenRect> bodies, displays;
            const bool narrow = count > 6;
            const nlohmann::json tiles = Dump()["tiles"];
            const ScreenRect track = Track();
            for (int id = 0; id < count; ++id) {
                monsters.push_back(monster(id));
                ASSERT_NE(monsters.back(), nullptr);
                bodies.push_back(Body(*monsters.back()));
                displays.push_back(HeadDisplay(*monsters.back()));
                EXPECT_FALSE(displays.back().Overlaps(track)) << "the display of tile " << id << " over the track";
            }
            for (int a = 0; a < count; ++a)
                for (int b = 0; b < count; ++b) {
                    if (a == b) continue;
                    std::string pair = "tiles " + std::to_string(a) + " and " + std::to_string(b);
                    float rowStep = tile(b).transform().position().z - tile(a).transform().position().z;
                    // Where the row in front hides a whole tile, its display lies over that row.
                    if (rowStep > -0.5f || narrow || fill.low) {
                        EXPECT_FALSE(displays[a].Overlaps(bodies[b])) << pair;
                    }
                    EXPECT_FALSE(displays[a].Overlaps(displays[b])) << pair;
                    // A monster may stand in front of the feet of the one behind, never of its face.
                    if (narrow) {
                        const nlohmann::json &sa = tiles[a]["monster"]["screen"], &sb = tiles[b]["monster"]["screen"];
                        float across = std::min(sa[0].get<float>() + sa[2].get<float>(), sb[0].get<float>() + sb[2].get<float>()) -
                                       std::max(sa[0].get<float>(), sb[0].get<float>());
                        float up = std::min(sa[1].get<float>() + sa[3].get<float>(), sb[1].get<float>() + sb[3].get<float>()) -
                                   std::max(sa[1].get<float>(), sb[1].get<float>());
                        EXPECT_FALSE(across > 0 && up > 0) << pair << ": their screen boxes overlap";
                    }
                    if (rowStep > 0.5f && bodies[a].Overlaps(bodies[b])) {
                        EXPECT_LT(bodies[a].y1, (bodies[b].y0 + bodies[b].y1) / 2) << pair << " hides the face behind";
                    }
                }
        }
}

// Every interface object of a full board has its own entry in the dump, the head widgets of
// each monster and of each species' template too, and a merged monster's widgets are named after
// its tile at once.
// Over a line's levels on a 4-tile board: the model grows with every level of a stage, a stage's
// first level stands larger than the stage before at its top, and even the smallest stands at
// least 220 canvas pixels tall.
TEST_F(BoardLook, AMonsterGrowsWithEveryLevelAndEachStageStartsAboveTheLastOneEnds) {
    struct Stage {
        MonsterName species;
        int first, last;
    };
    const Stage line[] = {{MonsterName::spark, 1, 10}, {MonsterName::inferno, 11, 20}, {MonsterName::inferizard, 21, 30}};
    float previous = 0;
    for (const Stage& stage : line)
        for (int level = stage.first; level <= stage.last; ++level) {
            SCOPED_TRACE(std::string(ToString(stage.species)) + " at level " + std::to_string(level));
            prefs().DeleteAll();
            Record(0, stage.species, level);
            Load();
            Play("wait 0.5\n");
            const nlohmann::json monster = Dump()["tiles"][0]["monster"];
            ASSERT_FALSE(monster.is_null());
            float scale = monster["scale"].get<float>();
            EXPECT_GT(scale, previous);
            previous = scale;
            EXPECT_GE(monster["screen"][3].get<float>(), 220.0f);
        }
}

// A level's details come at the content's steps above the stage's first level; the last of them
// is the ring round the badge, which the dump shows.
TEST_F(BoardLook, TheDetailsComeAtTheirLevelsAndTheLastIsTheBadgesRing) {
    struct Case {
        MonsterName species;
        int level, details;
        bool ring;
    };
    for (Case c : {Case{MonsterName::spark, 1, 0, false}, Case{MonsterName::spark, 3, 1, false},
                   Case{MonsterName::spark, 8, 3, false}, Case{MonsterName::spark, 9, 4, true},
                   Case{MonsterName::inferno, 11, 0, false}, Case{MonsterName::inferno, 19, 4, true}}) {
        SCOPED_TRACE(std::string(ToString(c.species)) + " at level " + std::to_string(c.level));
        prefs().DeleteAll();
        Record(0, c.species, c.level);
        Load();
        Play("wait 0.5\n");
        ASSERT_NE(monster(0), nullptr);
        EXPECT_EQ(monster(0)->Details(), c.details);
        EXPECT_EQ(Dump()["monsterLooks"]["0"]["ring"], c.ring);
    }
}

// A runner's card on its tile shows its picture, a shiny one's with its glint.
TEST_F(BoardLook, ARunnersCardShowsTheShinyPictureOfAShinyRunner) {
    Record(0, MonsterName::spark, 3, 2);
    Record(1, MonsterName::spark, 3);
    Load();
    Play("wait 0.5\ndrag tile:0 track\ndrag tile:1 track\nwait 0.2\n");
    ASSERT_NE(tile(0).monsterImg.get(), nullptr);
    EXPECT_EQ(tile(0).monsterImg->sprite(), "monster/spark/shinyFull");
    EXPECT_EQ(tile(1).monsterImg->sprite(), "monster/spark/full");
}

TEST_F(BoardLook, EveryInterfaceObjectOfAFullBoardHasItsOwnNameInTheDump) {
    prefs().SetInt("tileCount", tuning().board.maxTiles - tuning().board.baseTiles);
    for (int id = 0; id < tuning().board.maxTiles; ++id) Record(id, MonsterName::spark, 2);
    Load();
    Play("wait 0.5\ndrag tile:0 tile:1\n");
    nlohmann::json d = Dump();
    size_t widgets = 0;
    for (const auto& object : world().objects())
        if (!object->destroyed() && object->GetComponent<engine::RectTransform>()) ++widgets;
    EXPECT_EQ(d["active"].size(), widgets);
    ASSERT_NE(monster(1), nullptr);
    EXPECT_EQ(monster(1)->levelno, 3);
    EXPECT_EQ(d["texts"]["levelText@tile1"], monster(1)->levelText->text());
    EXPECT_EQ(d["fills"]["sleepFill@tile7"], monster(7)->sleepFill->value());
    EXPECT_FALSE(d["active"].contains("levelText@tile0"));  // tile 0 is empty after the merge
}

// The looks and answers (lift, glow, shake, badges, bursts, flying coins, the price look) change
// nothing the game keeps, nor when it happens: the same play with them switched off leaves the
// same store, coins and board at every step.
TEST_F(BoardLook, TheLooksAndMomentsChangeNoGameStateNorItsTiming) {
    const char* steps[] = {"tap spawnButton\ntap spawnButton\nframes 3\n",  // two purchases
                           "drag tile:0 tile:1\nframes 2\n",                // a merge
                           "drag tile:0 tile:1\nwait 0.5\n",                // a refused drop
                           "hold tile:1\nhold tile:2\nrelease\n",           // a drag that finds nothing
                           "drag tile:1 track\nwait 9\n"};                  // a lap's payout
    auto play = [&](bool looks) {
        engine::Random::Seed(7);
        prefs().DeleteAll();
        Load();
        for (MonsterLook* look : world().FindObjectsOfType<MonsterLook>(true)) look->SetEnabled(looks);
        for (GameFeedback* answers : world().FindObjectsOfType<GameFeedback>(true)) answers->SetEnabled(looks);
        std::vector<nlohmann::json> seen;
        for (const char* step : steps) {
            Play(step);
            nlohmann::json d = Dump();
            seen.push_back({{"store", d["store"]}, {"coin", d["coin"]}, {"tiles", d["tiles"]}});
        }
        return seen;
    };
    std::vector<nlohmann::json> with = play(true), without = play(false);
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i], without[i]) << "after step " << i;
    // The play did what it says: coins were spent, a merge and a lap happened.
    EXPECT_EQ(with[1]["tiles"][1]["monster"]["level"], 2);
    EXPECT_NE(with[0]["coin"], with[4]["coin"]);
}

}  // namespace
}  // namespace lapmon::testing
