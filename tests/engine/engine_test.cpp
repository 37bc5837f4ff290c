#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

// Writes once in its Update; moves itself with a tween started from a routine.
class Writer : public ComponentOf<Writer> {
public:
    void Update() override {
        if (!wrote) Prefs::Current().SetInt("seen", 1);
        wrote = true;
    }
    bool wrote = false;
};

TEST(FrameLoop, CommitsTheFramesWritesAtItsEnd) {
    Engine engine(Prefs::InMemory());
    engine.world().CreateObject("writer")->AddComponent<Writer>();
    engine.Step(1.0f / 60);
    EXPECT_EQ(engine.prefs().GetInt("seen"), 1);
    EXPECT_FALSE(engine.prefs().HasPendingWrites());
}

TEST(FrameLoop, TweensAdvanceOnTheEnginesClock) {
    Engine engine(Prefs::InMemory());
    GameObject* mover = engine.world().CreateObject("mover");
    DOMoveX(mover->transform(), 3, 1).SetEase(Ease::Linear);
    engine.world().SetTimeScale(3);
    for (int i = 0; i < 20; ++i) engine.Step(1.0f / 60);  // a third of a second of real time
    EXPECT_NEAR(mover->transform().position().x, 3, 1e-3);
}

}  // namespace
}  // namespace engine
