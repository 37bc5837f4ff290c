#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/game_data.h"
#include "platform/desktop/game_window.h"
#include "platform/gles/render_target.h"
#include "platform/gles/scene_renderer.h"
#include "platform/gles/sprite_batch.h"

namespace lapmon::testing {
namespace {

using engine::Color;
using engine::Vec3;

constexpr int kSide = 64;

struct Slab {
    Vec3 position, scale;
    Color color;
};

// Flat boxes facing a camera on the z axis, drawn in the order given; the pixel at the middle
// of each listed point of the target.
std::vector<Color> Draw(const std::vector<Slab>& slabs, const std::vector<std::pair<int, int>>& points) {
    const GameData data = LoadGameData(DefaultContentFolder());
    engine::World world;
    engine::GameObject* eye = world.CreateObject("camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0, 0, -10});
    eye->AddComponent<engine::Camera>()->SetFieldOfView(30);
    for (size_t i = 0; i < slabs.size(); ++i) {
        engine::GameObject* object = world.CreateObject("slab" + std::to_string(i));
        object->transform().SetPosition(slabs[i].position);
        object->transform().SetLocalScale(slabs[i].scale);
        auto* mesh = object->AddComponent<engine::MeshRenderer>();
        mesh->SetMesh(engine::MeshKind::Box);
        engine::Material material;
        material.SetColor(slabs[i].color);
        mesh->SetMaterial(material);
    }
    gles::SpriteBatch batch;
    gles::SceneRenderer scene(data.content, batch);
    gles::RenderTarget target(kSide, kSide);
    target.Bind();
    glViewport(0, 0, kSide, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw(world, *engine::Camera::main());
    std::vector<std::uint8_t> pixels = target.Pixels();
    std::vector<Color> seen;
    for (auto [x, y] : points) {
        const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4];
        seen.push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1});
    }
    return seen;
}

bool Reddish(Color c) { return c.r > c.g + 0.2f && c.r > c.b + 0.2f; }
bool Greenish(Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }
bool Bluish(Color c) { return c.b > c.r + 0.2f && c.b > c.g + 0.2f; }

// Opaque meshes go through a depth pass first: the nearest shows whatever the order, and of two
// in one plane the later drawn still shows, as a decal on its base does.
TEST(SceneRenderer, TheNearestOpaqueMeshShowsAndOfTwoInOnePlaneTheLater) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static auto* video = new desktop::SdlVideo(true);
    static auto* window = new desktop::GameWindow;
    (void)video;
    (void)window;
    const Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    const std::vector<std::pair<int, int>> middleAndSide{{kSide / 2, kSide / 2}, {kSide / 2 + 12, kSide / 2}};
    // A near small slab listed before a far large one, and the other way round.
    const Slab nearSmall{{0, 0, -1}, {1, 1, 0.2f}, red}, farLarge{{0, 0, 1}, {4, 4, 0.2f}, green};
    for (const auto& slabs : {std::vector<Slab>{nearSmall, farLarge}, std::vector<Slab>{farLarge, nearSmall}}) {
        std::vector<Color> seen = Draw(slabs, middleAndSide);
        EXPECT_TRUE(Reddish(seen[0])) << "the near slab in front";
        EXPECT_TRUE(Greenish(seen[1])) << "the far one round it";
    }
    // Two boxes of one size in one place: the later listed shows.
    const Slab base{{0, 0, 0}, {3, 3, 0.2f}, green}, decal{{0, 0, 0}, {3, 3, 0.2f}, blue};
    EXPECT_TRUE(Bluish(Draw({base, decal}, middleAndSide)[0]));
    EXPECT_TRUE(Greenish(Draw({decal, base}, middleAndSide)[0]));
}

}  // namespace
}  // namespace lapmon::testing
