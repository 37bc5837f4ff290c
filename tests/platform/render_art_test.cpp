/*
 * Checks what the renderer is about to draw as plain data, with no picture compared: vertices of
 * creature meshes, pixels of icons, particle sprites and glyph quads. The creature and banner
 * tests take their input from the game's real content, so a change to a species, a layout or a
 * translation can fail them as well as a change to the drawing code. Particle and animator tests
 * build their own in-memory engine, and the particle ones step it by hand, so their time does not
 * depend on the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rich_text.h"
#include "game/scenes/game_data.h"
#include "platform/gles/art_colors.h"
#include "platform/gles/creature_mesh.h"
#include "platform/gles/creature_motion.h"
#include "platform/gles/font_atlas.h"
#include "platform/gles/particle_renderer.h"
#include "platform/gles/render_error.h"
#include "platform/gles/sprite_art.h"
#include "platform/gles/text_layout.h"

namespace lapmon::testing {
namespace {

using engine::Vec2;

// Loaded once, at the first call, and kept until the program ends, so references and pointers into
// it stay valid in each test that takes them.
const Content& TheContent() {
    static const GameData data = LoadGameData(DefaultContentFolder());
    return data.content;
}

const SpeciesData& Species(const std::string& name) {
    for (const SpeciesData& s : TheContent().species)
        if (s.name == name) return s;
    // Thrown rather than returning null, so a misspelt or renamed species fails the calling test
    // with its name in the message.
    throw std::logic_error("no species " + name);
}

struct Extent {
    // The limits start inside out, so the first vertex replaces both. A mesh without vertices
    // would leave low above high, which is why the first test asserts that there are indices
    // before it measures.
    float low = 1e9f, high = -1e9f, width = 0;
};

Extent ExtentOf(const gles::MeshData& mesh) {
    Extent e;
    float left = 1e9f, right = -1e9f;
    for (const gles::MeshVertex& v : mesh.vertices) {
        e.low = std::min(e.low, v.position.y);
        e.high = std::max(e.high, v.position.y);
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
    }
    e.width = right - left;
    return e;
}

TEST(CreatureArt, EachSpeciesStandsOnTheGroundAsTallAsItsSizeAndTheStagesOfALineDiffer) {
    for (const SpeciesData& s : TheContent().species) {
        gles::MeshData mesh = gles::CreatureMesh(s.art, gles::CreatureFace::awake).body;
        ASSERT_FALSE(mesh.indices.empty()) << s.name;
        Extent e = ExtentOf(mesh);
        // The tolerances scale with the species: at size 2 the lowest vertex must lie within 0.1
        // of the ground and the highest between 1.6 and 3.2.
        EXPECT_NEAR(e.low, 0, 0.05f * s.art.size) << s.name;
        EXPECT_GT(e.high, 0.8f * s.art.size) << s.name;
        EXPECT_LT(e.high, 1.6f * s.art.size) << s.name;
        for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << s.name;
    }
    // A line grows: baby, teen, adult each stand taller than the one before at its first level.
    for (const char* line :
         {"spark inferno inferizard", "wolpupy wolph werewolph", "cheeck fleeck cheefly", "pradum tradum traking"}) {
        std::istringstream names(line);
        // Reset for each line, so a baby need only have some height, while teen and adult must
        // each pass the stage before.
        float previous = 0;
        for (std::string name; names >> name;) {
            float height = ExtentOf(gles::CreatureMesh(Species(name).art, gles::CreatureFace::awake).body).high;
            EXPECT_GT(height, previous) << name;
            previous = height;
        }
    }
}

// The game places and measures a model by the box it expects; the model fills it, at every level.
TEST(CreatureArt, EachModelFillsTheBoxTheGameExpectsOfIt) {
    for (const SpeciesData& s : TheContent().species)
        for (int details = 0; details <= gles::kMeshDetails; ++details) {
            SCOPED_TRACE(s.name + " with " + std::to_string(details) + " details");
            engine::Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
            for (const gles::MeshVertex& v : gles::CreatureMesh(s.art, gles::CreatureFace::awake, details).body.vertices) {
                low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
                high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
            }
            CreatureBounds box = BoundsOf(s.art);
            // The model may stick out of the box by 0.01 at most, yet must come within 12% of its
            // size of each face. With size 1 and a box from -0.5 to 0.5, the lowest vertex must
            // lie between -0.51 and -0.38.
            float slack = 0.12f * s.art.size;
            for (int axis = 0; axis < 3; ++axis) {
                auto at = [axis](engine::Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
                EXPECT_GE(at(low), at(box.min) - 0.01f) << "axis " << axis;
                EXPECT_LE(at(high), at(box.max) + 0.01f) << "axis " << axis;
                EXPECT_LT(at(low), at(box.min) + slack) << "axis " << axis;
                EXPECT_GT(at(high), at(box.max) - slack) << "axis " << axis;
            }
        }
}

TEST(CreatureArt, ASleepingCreatureClosesItsEyes) {
    const SpeciesArt& art = Species("spark").art;
    gles::MeshData awake = gles::CreatureMesh(art, gles::CreatureFace::awake).body;
    gles::MeshData asleep = gles::CreatureMesh(art, gles::CreatureFace::asleep).body;
    // Pure white stands for the eyes here. The comparison is exact, so a species used with it must
    // have no other pure white part, or the sleeping count would not be zero.
    auto white = [](const gles::MeshData& m) {
        return std::count_if(m.vertices.begin(), m.vertices.end(), [](const gles::MeshVertex& v) {
            return v.color.r == 1 && v.color.g == 1 && v.color.b == 1;
        });
    };
    EXPECT_GT(white(awake), 0);
    EXPECT_EQ(white(asleep), 0);
}

TEST(CreatureArt, PoseFollowsTheAnimatorState) {
    engine::Engine engine(engine::Prefs::InMemory());
    auto* animator = engine.world().CreateObject("look")->AddComponent<engine::Animator>();
    animator->Play("Idle");
    EXPECT_FALSE(gles::MotionFor(animator, 0.3, 0).asleep);
    animator->Play("Sleep");
    EXPECT_TRUE(gles::MotionFor(animator, 0.3, 0).asleep);
    // Back to Idle first, so that the `sleep` flag alone has to put the creature to sleep. Either
    // the state or the flag is enough, and no animator at all means awake.
    animator->Play("Idle");
    animator->SetBool("sleep", true);
    EXPECT_TRUE(gles::MotionFor(animator, 0.3, 0).asleep);
    EXPECT_FALSE(gles::MotionFor(nullptr, 0.3, 0).asleep);
}

// The picker's bee is a creature of the same model, banded in its accent colour round its long body.
TEST(CreatureArt, StripesBandTheBodyInTheAccentColour) {
    const SpeciesArt* bee = TheContent().FindArt("bee");
    ASSERT_NE(bee, nullptr);
    EXPECT_EQ(TheContent().FindArt("nobody"), nullptr);
    // The same bee without stripes is the control: it shows that nothing else low on the body has
    // the accent colour, so what is counted on the real bee comes from the bands.
    SpeciesArt plain = *bee;
    plain.stripes = 0;
    const engine::Color accent = gles::ToColor(bee->accent);
    auto banded = [&](const SpeciesArt& art) {
        // Accent-coloured vertices round the middle of the body, clear of the wings above it.
        const gles::MeshData mesh = gles::CreatureMesh(art, gles::CreatureFace::awake).body;
        return std::count_if(mesh.vertices.begin(), mesh.vertices.end(), [&](const gles::MeshVertex& v) {
            return v.color.r == accent.r && v.color.g == accent.g && v.color.b == accent.b &&
                   v.position.y < 0.35f * art.size;
        });
    };
    EXPECT_EQ(banded(plain), 0);
    EXPECT_GT(banded(*bee), 100);
}

TEST(SpeciesPictures, TheIconsAreDrawnAndTheSpeciesPicturesAreLeftToTheirModels) {
    for (const char* icon : {"coin", "runner", "advert", "book"})
        EXPECT_TRUE(gles::DrawPicture(icon)) << icon;
    // `coins` guards against matching by prefix, and `bee` against taking a creature's name for an
    // icon's.
    for (const char* unknown : {"", "monster/spark/full", "monster/spark/head", "coins", "bee"})
        EXPECT_FALSE(gles::DrawPicture(unknown)) << unknown;
}

// Every drawn picture lies wholly inside its square: its outermost pixels are clear, so that no
// part (the tutorial hand's cuff, a sun's ray) is cut off at the picture's edge.
TEST(SpeciesPictures, NoPictureIsCutOffAtItsEdge) {
    for (const char* name : {"coin", "runner", "star", "glow", "advert", "book", "play", "close", "swords", "fast",
                             "gear", "sound", "vibration", "hand", "sun"}) {
        std::optional<gles::Picture> picture = gles::DrawPicture(name);
        ASSERT_TRUE(picture) << name;
        const int n = picture->size;
        int touching = 0;
        // Each step looks at one pixel on each of the four edges. Corners are counted more than
        // once, which does no harm as the sum must be zero. Alpha is the fourth value of a pixel:
        // with n = 64, the pixel at x = 63, y = 0 has it at 63 * 4 + 3 = 255. Up to 8 still counts
        // as clear.
        for (int i = 0; i < n; ++i)
            for (auto [x, y] : {std::pair{i, 0}, std::pair{i, n - 1}, std::pair{0, i}, std::pair{n - 1, i}})
                touching += picture->rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] > 8;
        EXPECT_EQ(touching, 0) << name << " reaches its edge";
    }
}

class Particles : public ::testing::Test {
protected:
    // The world owns the object, so the reference is good as long as the fixture's engine, which
    // is new for each test. The lifetime of one second is what the tests' waiting times are
    // reckoned from.
    engine::ParticleSystem& System(engine::ParticleKind kind) {
        auto* s = engine_.world().CreateObject("effect")->AddComponent<engine::ParticleSystem>();
        s->SetKind(kind);
        s->SetStartColor({1, 0.8f, 0.2f, 1});
        s->SetStartLifetime(1);
        return *s;
    }
    void Seconds(float seconds) {
        // Adding a half rounds to the nearest whole frame, so that a product just under a whole
        // number does not lose one: 0.3 s gives 18 steps, 1 s gives 60.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine_.Step(1.0f / 60);
    }
    engine::Engine engine_{engine::Prefs::InMemory()};
    // Stays empty: the history of points handed over for the kinds that are not trails.
    std::deque<std::pair<float, engine::Vec3>> noTrail_;
};

TEST_F(Particles, ABurstFliesOutAndIsGoneAfterItsLifetime) {
    engine::ParticleSystem& coins = System(engine::ParticleKind::Burst);
    coins.SetBurstCount(12);
    // No steady emission, so the twelve of the burst are all there is to count. At 0.3 s all are
    // within their lifetime; at 1.3 s even one born at the end of the 0.1 s duration would be
    // gone.
    coins.SetEmissionRate(0);
    coins.SetDuration(0.1f);
    Seconds(0.3f);
    std::vector<gles::ParticleSprite> flying = gles::ParticlesOf(coins, noTrail_);
    ASSERT_EQ(flying.size(), 12u);
    for (const gles::ParticleSprite& p : flying)
        EXPECT_GT(engine::Vec3::Distance(p.position, coins.transform().position()), 0.1f);
    Seconds(1);
    EXPECT_TRUE(gles::ParticlesOf(coins, noTrail_).empty());
}

TEST_F(Particles, AnEmitterShowsWhatItEmittedWithinTheLifetimeAndATrailFollowsItsPoints) {
    engine::ParticleSystem& puff = System(engine::ParticleKind::Puff);
    puff.SetEmissionRate(10);
    puff.SetLoop(true);
    Seconds(3);
    // Ten a second, each living one second, makes ten at a time once the first second is over. One
    // more or less is allowed for a particle born or dying right at the frame looked at.
    size_t alive = gles::ParticlesOf(puff, noTrail_).size();
    EXPECT_GE(alive, 9u);
    EXPECT_LE(alive, 11u);

    engine::ParticleSystem& trail = System(engine::ParticleKind::Trail);
    // Stamped with the trail's own current time, so neither point has aged and each must give one
    // sprite.
    std::deque<std::pair<float, engine::Vec3>> points = {{trail.time(), {0, 0, 0}}, {trail.time(), {1, 0, 0}}};
    EXPECT_EQ(gles::ParticlesOf(trail, points).size(), 2u);
}

TEST(Text, WordsWrapAtTheBoxAndLinesStackAlignedAsAsked) {
    gles::FontAtlas font(gles::FontAtlas::DefaultPath());
    auto lines = engine::ParseRichText("Your monster is tired<br><size=20>Wake it up?</size>", 40, {1, 1, 1, 1});
    auto quads = gles::LayoutText(font, lines, 40, {300, 300}, engine::TextAnchor::UpperLeft);
    std::vector<float> baselines;
    // Counts lines by their baselines: a new one is noted when a quad's differs from the last
    // noted by more than half a unit. This relies on quads coming line by line.
    for (const gles::GlyphQuad& q : quads)
        if (baselines.empty() || std::fabs(baselines.back() - q.baseline) > 0.5f) baselines.push_back(q.baseline);
    // "Your monster is" / "tired" / "Wake it up?": the first line breaks at the box's width.
    ASSERT_EQ(baselines.size(), 3u);
    // The y axis points up, so a later line has a lower baseline.
    EXPECT_GT(baselines[0], baselines[1]);
    EXPECT_GT(baselines[1], baselines[2]);
    // Quads reach past the glyphs by the atlas's padding, and a glyph may lean out a little.
    for (const gles::GlyphQuad& q : quads) {
        float padding = (gles::FontAtlas::kPadding + 2) * q.scale;
        EXPECT_GE(q.min.x, -padding);
        EXPECT_LE(q.max.x, 300 + padding);
        EXPECT_LE(q.max.y, 300 + padding);
    }
    // The smaller last line's glyphs are about half as big.
    EXPECT_NEAR(quads.back().scale / quads.front().scale, 0.5f, 0.01f);

    auto centred = gles::LayoutText(font, engine::ParseRichText("max", 36, {1, 1, 1, 1}), 36, {200, 60},
                                    engine::TextAnchor::MiddleCenter);
    // The padding at both ends is equal and cancels out in the middle, which should be 200 / 2 =
    // 100. Vertically the slack is wider, because a lowercase m does not fill the height of its
    // line.
    float left = centred.front().min.x, right = centred.back().max.x;
    EXPECT_NEAR((left + right) / 2, 100, 3);
    EXPECT_NEAR((centred.front().min.y + centred.front().max.y) / 2, 30, 8);
}

// Depth first, a widget before its children, so the first match in that order wins. The pointer
// leads into the given tree and is good only while that is neither moved nor changed; null if no
// widget has the name.
const engine::WidgetDef* FindWidget(const std::vector<engine::WidgetDef>& widgets, const std::string& name) {
    for (const engine::WidgetDef& w : widgets) {
        if (w.name == name) return &w;
        if (const engine::WidgetDef* inner = FindWidget(w.children, name)) return inner;
    }
    return nullptr;
}

// In every language, a battle banner's name stands on one line inside its box, clear of the level
// label beneath it, and so does the result card's line that names the winner.
TEST(Text, EveryFightersNameFitsItsBannerAndTheResultCardOnOneLine) {
    // Loaded apart from TheContent, which hands out the content alone, while this test needs the
    // layout and the texts too.
    static const GameData data = LoadGameData(DefaultContentFolder());
    gles::FontAtlas font(gles::FontAtlas::DefaultPath());
    auto fits = [&font](const engine::WidgetDef& box, const std::string& text) {
        auto quads = gles::LayoutText(font, engine::ParseRichText(text, box.fontSize, {1, 1, 1, 1}),
                                      static_cast<float>(box.fontSize), box.size, engine::TextAnchor::MiddleCenter);
        // Without this, a text that lays out to nothing would pass, as the loop would have no quad
        // to check. Inside the lambda it ends only this call, and the test goes on to the next
        // name.
        ASSERT_FALSE(quads.empty()) << text;
        for (const gles::GlyphQuad& q : quads) {
            // A quad is wider than its glyph by the padding on each side, so that is taken off
            // before comparing with the box: with a scaled padding of 4, a quad starting at -4
            // still has its letter at 0.
            float padding = gles::FontAtlas::kPadding * q.scale;
            EXPECT_NEAR(q.baseline, quads.front().baseline, 0.5f) << text << " wraps in " << box.name;
            EXPECT_GE(q.min.x + padding, 0) << text << " overflows " << box.name;
            EXPECT_LE(q.max.x - padding, box.size.x) << text << " overflows " << box.name;
        }
    };
    const engine::WidgetDef* winner = FindWidget(data.gameLayout.widgets, "resultWinnerText");
    ASSERT_NE(winner, nullptr);
    for (const std::string& language : data.texts.Languages()) {
        const std::map<std::string, std::string>& texts = data.texts.Resources(language)->texts;
        auto say = [&texts](const std::string& key) {
            auto found = texts.find(key);
            // A key with no text stands for itself, so a name that a language leaves untranslated
            // is measured as it is written.
            return found == texts.end() ? key : found->second;
        };
        for (const char* label : {"playerMNameText", "rivalMNameText"}) {
            const engine::WidgetDef* box = FindWidget(data.gameLayout.widgets, label);
            ASSERT_NE(box, nullptr) << label;
            for (const BattleTemplate& battle : data.content.battles) {
                const BattleSide& side = std::string(label) == "playerMNameText" ? battle.player : battle.rival;
                SCOPED_TRACE(language + " " + side.monsterName);
                const std::string name = say(side.monsterName);
                fits(*box, name);
                std::string wins = say("battle.wins");
                // Each language's sentence must hold `{0}`: if it is not found, `replace` gets a
                // position past the end and throws std::out_of_range, which fails the test.
                wins.replace(wins.find("{0}"), 3, name);
                fits(*winner, wins);
            }
        }
    }
}

TEST(Text, AFontThatCannotBeReadIsNamedAndMalformedTextReadsAsReplacements) {
    try {
        gles::FontAtlas font("/nowhere/font.ttf");
        ADD_FAILURE() << "a missing font was accepted";
    } catch (const gles::RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("/nowhere/font.ttf"), std::string::npos);
    }
    // C3 A9 joins to U+00E9 and E2 98 85 to U+2605. A lead byte whose followers are cut off gives
    // one replacement character instead of a read past the end.
    EXPECT_EQ(gles::DecodeUtf8("a\xC3\xA9\xE2\x98\x85"), U"a\u00E9\u2605");
    EXPECT_EQ(gles::DecodeUtf8("a\xC3"), U"a\uFFFD");
    // FF can never occur in UTF-8; it is replaced alone and the letter after it survives. The
    // literal is split because b is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(gles::DecodeUtf8("\xFF"
                               "b"),
              U"\uFFFDb");
}

}  // namespace
}  // namespace lapmon::testing
