/*
 * Checks gles::SceneScale by feeding it a screen width and a frame time per call and comparing the
 * scales it returns. A helper plays a list of frames through one scale object, whose memory of
 * earlier frames decides the result. Order therefore matters: the scale drops only once the fifth
 * frame fills the window, and a new width begins again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gles/scene_scale.h"

namespace lapmon::testing {
namespace {

// The tests use widths on either side of 900 and times of half or twice the budget, so no case
// sits on a limit.
RenderTuning Tuning() {
    RenderTuning t;
    t.denseWidthPixels = 900;
    t.lowSceneScale = 0.5f;
    t.frameBudgetSeconds = 0.02f;
    t.frameWindow = 5;
    return t;
}

// The scale after each of the frames, all on a screen of one width.
std::vector<float> Scales(gles::SceneScale& scale, int width, const std::vector<float>& frames) {
    std::vector<float> scales;
    for (float seconds : frames) scales.push_back(scale.Next(width, seconds));
    return scales;
}

TEST(SceneScale, LowersADenseScreensSceneOnceItsMedianFrameIsOverBudget) {
    constexpr float slow = 0.04f, fast = 0.01f;
    struct Case {
        const char* name;
        int width;
        std::vector<float> frames;
        std::vector<float> scales;
    } cases[] = {
        {"a narrow screen stays sharp however slow", 540, {slow, slow, slow, slow, slow, slow}, {1, 1, 1, 1, 1, 1}},
        {"a dense screen in budget stays sharp", 1080, {fast, fast, fast, fast, fast, fast}, {1, 1, 1, 1, 1, 1}},
        {"a full window of slow frames lowers it", 1080, {slow, slow, slow, slow, slow, slow}, {1, 1, 1, 1, 0.5f, 0.5f}},
        {"two slow frames in five do not", 1080, {slow, fast, slow, fast, fast, fast}, {1, 1, 1, 1, 1, 1}},
        {"once lowered, fast frames keep it low", 1080, {slow, slow, slow, slow, slow, fast, fast}, {1, 1, 1, 1, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gles::SceneScale scale(Tuning());
        EXPECT_EQ(Scales(scale, c.width, c.frames), c.scales);
    }
}

TEST(SceneScale, ANewWidthStartsSharpAndMeasuresAfresh) {
    gles::SceneScale scale(Tuning());
    Scales(scale, 1080, {0.04f, 0.04f, 0.04f, 0.04f, 0.04f});
    ASSERT_EQ(scale.Next(1080, 0.04f), 0.5f);
    // Turned on its side: four slow frames are not yet a window.
    EXPECT_EQ(Scales(scale, 1920, {0.04f, 0.04f, 0.04f, 0.04f}), (std::vector<float>{1, 1, 1, 1}));
    // The fifth frame at the new width completes its window.
    EXPECT_EQ(scale.Next(1920, 0.04f), 0.5f);
}

}  // namespace
}  // namespace lapmon::testing
