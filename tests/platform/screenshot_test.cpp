#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/camera.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/manager/kelm_manager.h"
#include "platform/session/session.h"
#include "tests/support/lapmon_binary.h"

namespace lapmon::testing {
namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kToWindow = 0.5f;  // the default window over the 1080 x 1920 canvas

struct Png {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    const unsigned char* at(int x, int y) const { return pixels.get() + (static_cast<size_t>(y) * width + x) * 3; }
};

Png ReadPng(const std::string& path) {
    Png png;
    int channels = 0;
    png.pixels.reset(stbi_load(path.c_str(), &png.width, &png.height, &channels, 3));
    return png;
}

// The real binary with a window that needs no display: what a user's window would show.
class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("lapmon-shots-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The binary in a scene with these arguments, its output and errors together.
    static BinaryOutcome RunWindowed(const std::string& environment, const std::string& arguments,
                                     const std::string& input = "", const std::string& scene = "starter1") {
        // Mesa's drivers are unloaded at exit still holding allocations of their own, which
        // LeakSanitizer reports against a sanitized build; address errors are still caught.
        return RunLapmon("--memory --seed 3 --scene " + scene + " " + arguments, input,
                         environment + " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"");
    }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // Runs the script and returns the screenshot written after it.
    Png Shoot(const std::string& name, const std::string& script, const std::string& scene = "starter1") {
        std::string shot = (dir_ / (name + ".png")).string();
        BinaryOutcome outcome =
            RunWindowed("SDL_VIDEODRIVER=offscreen",
                        "--script " + Write(name + ".txt", script) + " --screenshot " + shot, "", scene);
        EXPECT_EQ(outcome.status, 0) << "the windowed run failed:\n" << outcome.out;
        EXPECT_TRUE(std::filesystem::exists(shot)) << "no screenshot was written:\n" << outcome.out;
        return ReadPng(shot);
    }

    std::filesystem::path dir_;
};

// Where the tile that a purchase fills stands in the window, found by playing the same purchase
// headless and projecting the tile through the main camera.
engine::Vec2 BoughtTileInWindow() {
    Options options = ParseOptions({"--headless", "--memory", "--seed", "3", "--scene", "starter1", "--script", "-"});
    std::istringstream script("tap spawnButton\n");
    session::SessionInputs inputs = session::ReadSessionInputs(options, script);
    std::ostringstream out;
    session::Session session(options, inputs, out);
    session.RunScript();
    const Tile* bought = nullptr;
    for (const auto& tile : KelmManager::live->tileManager->tiles)
        if (tile->isFilled) {
            EXPECT_EQ(bought, nullptr) << "one purchase filled two tiles";
            bought = tile.get();
        }
    if (!bought) {
        ADD_FAILURE() << "the purchase filled no tile";
        return {};
    }
    engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(bought->monsterParent->position());
    // Screen pixels run up from the bottom; the picture's rows run down from the top.
    return {screen.x * kToWindow, (engine::Input::kReferenceScreenSize.y - screen.y) * kToWindow};
}

double MeanDifference(const Png& a, const Png& b, engine::Vec2 centre, int half) {
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(centre.y) - half; y <= static_cast<int>(centre.y) + half; ++y)
        for (int x = static_cast<int>(centre.x) - half; x <= static_cast<int>(centre.x) + half; ++x)
            for (int c = 0; c < 3; ++c, ++count) sum += std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
    return sum / count;
}

std::set<int> Colours(const Png& png) {
    std::set<int> colours;
    for (int y = 0; y < png.height; y += 2)
        for (int x = 0; x < png.width; x += 2) {
            const unsigned char* p = png.at(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    return colours;
}

TEST_F(Screenshots, APurchaseShowsAMonsterOnTheTileItFilled) {
    engine::Vec2 tile = BoughtTileInWindow();
    Png before = Shoot("before", "frames 2\nwait 0.5\n");
    Png after = Shoot("after", "tap spawnButton\nwait 0.5\n");
    ASSERT_TRUE(before.pixels && after.pixels);
    ASSERT_EQ(before.width, kWidth);
    ASSERT_EQ(before.height, kHeight);
    ASSERT_EQ(after.width, kWidth);
    ASSERT_EQ(after.height, kHeight);
    ASSERT_TRUE(tile.x > 30 && tile.x < kWidth - 30 && tile.y > 30 && tile.y < kHeight - 30)
        << tile.x << ", " << tile.y;

    // A drawn screen: the board, the panels and their text give it many colours.
    EXPECT_GT(Colours(before).size(), 200u);
    EXPECT_GT(Colours(after).size(), 200u);
    // The bought monster stands where its tile is.
    EXPECT_GT(MeanDifference(before, after, tile, 24), 20) << "around " << tile.x << ", " << tile.y;
    // Far from the tile and the interface, the meadow is as it was.
    EXPECT_LT(MeanDifference(before, after, {kWidth - 30.0f, kHeight * 0.6f}, 12), 1);
}

TEST_F(Screenshots, AScreenshotThatCannotBeWrittenIsAnErrorNamingTheFile) {
    std::string shot = (dir_ / "missing" / "shot.png").string();
    BinaryOutcome outcome =
        RunWindowed("SDL_VIDEODRIVER=offscreen", "--script " + Write("empty.txt", "") + " --screenshot " + shot);
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.out.find(shot), std::string::npos) << outcome.out;
}

// --size opens the window at that size, and the game fills it: a taller phone gets a taller canvas
// with the spawn button still at its bottom and the coins at its top.
TEST_F(Screenshots, TheWindowTakesTheSizeAskedForAndTheCanvasGrowsToIt) {
    struct Case {
        int width, height, canvasWidth, canvasHeight;
    } cases[] = {{540, 1170, 1080, 2340}, {800, 600, 2560, 1920}};
    for (const Case& c : cases) {
        std::string shot = (dir_ / "sized.png").string();
        BinaryOutcome outcome = RunWindowed(
            "SDL_VIDEODRIVER=offscreen", "--size " + std::to_string(c.width) + " " + std::to_string(c.height) +
                                             " --script " + Write("sized.txt", "wait 1\ndump\n") + " --screenshot " + shot);
        ASSERT_EQ(outcome.status, 0) << outcome.out;
        Png png = ReadPng(shot);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        nlohmann::json dump = nlohmann::json::parse(outcome.out.substr(0, outcome.out.find('\n')));
        EXPECT_EQ(dump["canvas"], nlohmann::json::array({c.canvasWidth, c.canvasHeight}));
        const nlohmann::json& spawn = dump["rects"]["spawnButton"];
        const nlohmann::json& coins = dump["rects"]["coinPanel"];
        EXPECT_LT(spawn[1].get<int>(), 400) << spawn;
        EXPECT_GT(coins[1].get<int>() + coins[3].get<int>(), c.canvasHeight - 400) << coins;
        EXPECT_LE(coins[1].get<int>() + coins[3].get<int>(), c.canvasHeight) << coins;
    }
}

TEST_F(Screenshots, WithoutADisplayTheGamePlaysHeadlessAfterANote) {
    BinaryOutcome outcome = RunWindowed("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", "dump\n");
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("lapmon: no display to open a window on; playing headless\n"), std::string::npos)
        << outcome.out;
    // The commands came from standard input, as in any headless run.
    EXPECT_NE(outcome.out.find(R"("scene":"starter1")"), std::string::npos) << outcome.out;
}

// The battle's interface as drawn: the turn banner, both health bars and the gauge's zones.
TEST_F(Screenshots, ABattleShowsItsBannerBarsAndTheGaugesZones) {
    Png shot = Shoot("battle", "battle spark evolution\nwait 0.6\n");
    ASSERT_EQ(shot.width, kWidth);
    // Within a few pixels of the point: the red and yellow zones carry stripes and dots.
    auto near = [&shot](float canvasX, float canvasY, int r, int g, int b) {
        int cx = static_cast<int>(canvasX * kToWindow), cy = kHeight - 1 - static_cast<int>(canvasY * kToWindow);
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const unsigned char* p = shot.at(cx + dx, cy + dy);
                if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 40) return true;
            }
        return false;
    };
    EXPECT_TRUE(near(540 - 200, 1920 - 400, 0x4D, 0x7C, 0xFE)) << "the player's turn banner";
    EXPECT_TRUE(near(280 + 20, 1920 - 190 - 60, 0x3C, 0xCB, 0x6B)) << "the player's full health bar";
    EXPECT_TRUE(near(1080 - 280 - 120, 1920 - 190 - 60, 0xFF, 0x5A, 0x5F)) << "the rival's full health bar";
    // The zones lie side by side under the handle; on one side or the other, each shows.
    for (auto [offset, r, g, b, zone] : {std::tuple{100, 0x3C, 0xCB, 0x6B, "green"},
                                         {215, 0xFF, 0xD2, 0x3F, "yellow"},
                                         {380, 0xB3, 0x26, 0x2E, "red"}})
        EXPECT_TRUE(near(540 - offset, 270, r, g, b) || near(540 + offset, 270, r, g, b)) << zone;
}

// A held kit button sinks into the place of its darker bottom edge, which is gone meanwhile.
TEST_F(Screenshots, AHeldButtonSinksOverItsDarkerEdge) {
    Png rest = Shoot("rest", "wait 1\n");
    Png held = Shoot("held", "wait 1\nhold spawnButton\nframes 2\n");
    ASSERT_EQ(rest.width, kWidth);
    ASSERT_EQ(held.width, kWidth);
    // The spawn button spans canvas y 230 to 430; its edge is 10 px deep and it sinks 6.
    auto colourAt = [](const Png& shot, float canvasY) {
        const unsigned char* p =
            shot.at(static_cast<int>(400 * kToWindow), kHeight - 1 - static_cast<int>(canvasY * kToWindow));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> c, int r, int g, int b) {
        return std::abs(c[0] - r) + std::abs(c[1] - g) + std::abs(c[2] - b) < 40;
    };
    EXPECT_TRUE(near(colourAt(rest, 427), 0xFF, 0x8A, 0x3D)) << "the button's top at rest";
    EXPECT_TRUE(near(colourAt(rest, 226), 0xB2, 0x60, 0x2A)) << "the darker edge under it";
    EXPECT_FALSE(near(colourAt(held, 427), 0xFF, 0x8A, 0x3D) || near(colourAt(held, 427), 0xE0, 0x79, 0x35))
        << "a held button's top has sunk";
    EXPECT_TRUE(near(colourAt(held, 226), 0xE0, 0x79, 0x35)) << "the darker held face where the edge was";
}

// Short of coins the buy button keeps its shape, word and price, but stands flat without its edge
// and loses most of its colour: one look with a button that cannot be used.
TEST_F(Screenshots, ABuyButtonTheCoinsDoNotCoverStandsFlatAndGreyWithItsPrice) {
    auto withCoins = [this](const std::string& name, int coins) {
        std::string shot = (dir_ / (name + ".png")).string();
        std::string prefs = Write(name + ".json", R"({"tutorial": 1, "coin": )" + std::to_string(coins) + "}");
        BinaryOutcome outcome = RunWindowed("SDL_VIDEODRIVER=offscreen", "--prefs " + prefs + " --script " +
                                                                             Write(name + ".txt", "wait 1\n") +
                                                                             " --screenshot " + shot);
        EXPECT_EQ(outcome.status, 0) << outcome.out;
        return ReadPng(shot);
    };
    Png shortOf = withCoins("short", 10), enough = withCoins("enough", 5000);
    ASSERT_TRUE(shortOf.pixels && enough.pixels);
    // The median of a small block, so that a falling raindrop does not decide.
    auto colourAt = [](const Png& png, float canvasX, float canvasY) {
        std::array<std::vector<int>, 3> channels;
        int cx = static_cast<int>(canvasX * kToWindow), cy = kHeight - 1 - static_cast<int>(canvasY * kToWindow);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                for (int c = 0; c < 3; ++c) channels[c].push_back(png.at(cx + dx, cy + dy)[c]);
        std::array<int, 3> median{};
        for (int c = 0; c < 3; ++c) {
            std::nth_element(channels[c].begin(), channels[c].begin() + 10, channels[c].end());
            median[c] = channels[c][10];
        }
        return median;
    };
    // The spawn button spans canvas y 230 to 430 with its edge 10 px beneath; the price's digits
    // stand right of the middle, at y 330.
    auto warmth = [](std::array<int, 3> c) { return c[0] - c[2]; };
    std::array<int, 3> face = colourAt(enough, 600, 400), flatFace = colourAt(shortOf, 600, 400);
    EXPECT_GT(warmth(face), 150) << "the usable button's orange";
    EXPECT_LT(warmth(flatFace), warmth(face) * 0.6) << "most of the colour gone";
    EXPECT_GT(warmth(colourAt(enough, 600, 226)), 100) << "the darker edge under the usable one";
    std::array<int, 3> under = colourAt(shortOf, 600, 226);
    EXPECT_LT(under[0] - under[1], 40) << "no orange edge under the flat one";
    int brightest = 0;
    for (float x = 600; x <= 700; x += 4)
        for (float y = 315; y <= 345; y += 4) {
            std::array<int, 3> c = colourAt(shortOf, x, y);
            brightest = std::max(brightest, c[0] + c[1] + c[2]);
        }
    EXPECT_GT(brightest, flatFace[0] + flatFace[1] + flatFace[2] + 60) << "the price is still written";
}

// The share of the picture's pixels that are near white and grey, as a flash is; the cream of the
// status cards is not.
double WhiteShare(const Png& png) {
    int white = 0, all = 0;
    for (int y = 0; y < png.height; y += 2)
        for (int x = 0; x < png.width; x += 2, ++all) {
            const unsigned char* p = png.at(x, y);
            auto [low, high] = std::minmax({p[0], p[1], p[2]});
            if (low > 200 && high - low < 12) ++white;
        }
    return static_cast<double>(white) / all;
}

TEST_F(Screenshots, TheRockThrowFlashesTheEnemyWhiteUntilItsMaterialIsRestored) {
    // The same close-up at the rock's hit and a moment after the enemy's material is restored.
    Png hit = Shoot("rockHit", "wait 1\ntap groundBtn\nwait 2.03\n", "battle");
    Png after = Shoot("rockAfter", "wait 1\ntap groundBtn\nwait 2.4\n", "battle");
    ASSERT_EQ(hit.width, kWidth);
    ASSERT_EQ(after.width, kWidth);
    EXPECT_GT(WhiteShare(hit), 0.02);
    EXPECT_LT(WhiteShare(after), 0.005);
}

// A monster held over another one is drawn over it, even where the other one's body is in front.
TEST_F(Screenshots, AHeldMonsterIsDrawnOverTheMonsterItIsHeldOver) {
    // A small blue wolpupy from the back row, held behind a large grey-brown adult on the front row.
    std::string prefs =
        Write("held.json", R"({"monster0": 3, "monsterlevel0": 1, "monster2": 11, "monsterlevel2": 30})");
    Options options = ParseOptions({"--headless", "--memory", "--seed", "3", "--scene", "starter1", "--prefs", prefs});
    std::istringstream none;
    session::SessionInputs inputs = session::ReadSessionInputs(options, none);
    std::ostringstream out;
    session::Session session(options, inputs, out);
    session.RunScript();
    const Tile& under = *KelmManager::live->tileManager->tiles.at(2);
    // The tiles, and their monsters, are as large as the board's layout makes them.
    const float back = 0.4f * under.transform().lossyScale().z;
    engine::Vec3 body =
        engine::Camera::main()->WorldToScreenPoint(under.monsterParent->position() + engine::Vec3{0, 1.0f, back});
    engine::Vec2 centre{body.x * kToWindow, (engine::Input::kReferenceScreenSize.y - body.y) * kToWindow};
    // Held over the back of the adult's tile, it stands behind the adult's body.
    engine::Vec3 behind =
        engine::Camera::main()->WorldToScreenPoint(under.monsterParent->position() + engine::Vec3{0, 0, back});
    std::string hold = "holdxy " + std::to_string(behind.x) + " " + std::to_string(behind.y) + "\n";

    std::string shot = (dir_ / "held.png").string();
    BinaryOutcome outcome = RunWindowed("SDL_VIDEODRIVER=offscreen",
                                        "--prefs " + prefs + " --script " +
                                            Write("held.txt", "wait 0.5\nhold tile:0\n" + hold + hold + "frames 10\n") +
                                            " --screenshot " + shot);
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    Png png = ReadPng(shot);
    ASSERT_TRUE(png.pixels);
    int blue = 0;
    for (int y = static_cast<int>(centre.y) - 4; y <= static_cast<int>(centre.y) + 4; ++y)
        for (int x = static_cast<int>(centre.x) - 4; x <= static_cast<int>(centre.x) + 4; ++x) {
            const unsigned char* p = png.at(x, y);
            blue += p[2] > p[0] + 15;
        }
    // Where the adult's head stands in front of the held monster's body, the held one shows.
    EXPECT_GT(blue, 9 * 9 / 3) << "blue " << blue << " around " << centre.x << ", " << centre.y;
}

// The panel sits over the board on its own canvas; a chosen language redraws its labels and
// puts its flag on the language button (centred on canvas point 770, 790).
TEST_F(Screenshots, TheSettingsPanelDrawsTheChosenLanguagesLabelsAndFlag) {
    Png english = Shoot("panelEnglish", "wait 1\ntap settingsButton\nframes 2\n");
    Png french = Shoot("panelFrench", "wait 1\ntap settingsButton\ntap bLang\ntap langFR\nframes 2\n");
    ASSERT_EQ(english.width, kWidth);
    ASSERT_EQ(french.width, kWidth);
    const engine::Vec2 flagLeft{(770 - 50) * kToWindow, (1920 - 815) * kToWindow};  // above the cross
    const unsigned char* white = english.at(static_cast<int>(flagLeft.x), static_cast<int>(flagLeft.y));
    const unsigned char* blue = french.at(static_cast<int>(flagLeft.x), static_cast<int>(flagLeft.y));
    EXPECT_GT(white[0], 200);
    EXPECT_GT(white[2], 200);
    EXPECT_LT(blue[0], 60) << "the French flag's blue third";
    EXPECT_GT(blue[2], 120);
    const engine::Vec2 title{540 * kToWindow, (1920 - 1420) * kToWindow};
    EXPECT_GT(MeanDifference(english, french, title, 40), 10) << "\"Settings\" became \"Paramètres\"";
}

}  // namespace
}  // namespace lapmon::testing
