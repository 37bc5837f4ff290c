/*
 * Drives the tween engine in fixed steps and checks values, callback order and handle states after
 * exact numbers of frames. Most tests own a World and a TweenManager and call Advance themselves,
 * while the last fixture steps a whole Engine, so that routines, object removal and tweens meet in
 * its frame order. The first fixture makes its manager the current one before any tween exists,
 * because the DO functions take no manager argument. Frame counts are chosen around a duration: 64
 * frames end a one-second tween, and a larger count such as 70 or 80 shows that nothing moves
 * afterwards.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tweens.h"
#include "tests/engine/waiter.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary, so whole frame counts land on durations

// Meant for values that must be hit without rounding error, such as the end of a tween. A
// difference in the last bit fails.
void ExpectExactly(Vec3 actual, Vec3 expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// The tolerance applies to each axis by itself, not to the distance between the points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, EveryCurveRunsFromExactlyZeroToExactlyOneThroughItsKnownValues) {
    // The in and out forms mirror each other, so at 0.5 their values add up to one: 0.25 and 0.75,
    // 0.03125 and 0.96875, 0.234375 and 0.765625. The four OutBounce samples fall into the four
    // different arcs of that curve.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 0.95f, 0.98453125f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        // The ends are compared exactly. A bare exponential such as 2^(10(t - 1)) still gives
        // about 0.001 at 0, which would leave a tween slightly off its start or end.
        EXPECT_EQ(Evaluate(c.ease, 0), 0);
        EXPECT_EQ(Evaluate(c.ease, 1), 1);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5);
        // No jump where the exact ends take over from the formula.
        EXPECT_NEAR(Evaluate(c.ease, 1e-4f), 0, 0.02);
        // The tolerance has to cover the steepest curve: InCirc is still about 0.014 below one at
        // this point.
        EXPECT_NEAR(Evaluate(c.ease, 1 - 1e-4f), 1, 0.02);
    }
}

TEST(TweenManagerCurrent, IsAnErrorOnceTheCurrentOneIsGone) {
    {
        TweenManager manager;
        TweenManager::SetCurrent(&manager);
        EXPECT_EQ(&TweenManager::Current(), &manager);
    }
    // The manager was destroyed while it was current, so Current has to throw and not return a
    // dangling reference.
    EXPECT_THROW(TweenManager::Current(), std::logic_error);
}

class TweenTest : public testing::Test {
protected:
    TweenTest() { TweenManager::SetCurrent(&tweens); }
    // Runs before the members are destroyed, so the manager is no longer current when it goes.
    ~TweenTest() override { TweenManager::SetCurrent(nullptr); }

    // Frames of kFrame real seconds; the scaled delta is the real one times the time scale.
    void Frames(int count, float timeScale = 1) {
        // With a time scale of 0 the second argument still advances, which is what moves real-time
        // tweens during a pause.
        for (int i = 0; i < count; ++i) tweens.Advance(kFrame * timeScale, kFrame);
    }
    // Held by `holder`, so identifiers can be looked up on it.
    Tween TweenFloat(float& value, float end, float duration, const Object* target = nullptr) {
        // Both lambdas hold value by reference, so the variable must live for as long as the tween
        // can still be advanced.
        return tweens.To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration,
                                target ? target : &holder);
    }
    Transform& NewTransform(Vec3 position = {}) {
        Transform& t = world.CreateObject("target")->transform();
        t.SetPosition(position);
        return t;
    }

    // The order matters: holder is made from world, and tweens is destroyed before the objects its
    // tweens point to.
    World world;
    TweenManager tweens;
    GameObject& holder = *world.CreateObject("holder");
};

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleWhileRealTimeOnesKeepToTheClock) {
    struct Case {
        float timeScale;
        int frames;
        float scaled, real;
    };
    const Case cases[] = {
        {3, 21, 63 / 64.0f, 21 / 64.0f},  // a third of the real duration is not quite enough...
        {3, 22, 1, 22 / 64.0f},           // ...one more frame is
        {3, 64, 1, 1},
        {0, 32, 0, 0.5f},  // paused: only the real-time tween moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << ", " << c.frames << " frames");
        float scaled = 0, real = 0;
        // A linear run from 0 to 1 in one second makes the value equal to the elapsed seconds, so
        // it can be compared with a frame count over 64.
        TweenFloat(scaled, 1, 1).SetEase(Ease::Linear);
        TweenFloat(real, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
        Frames(c.frames, c.timeScale);
        EXPECT_FLOAT_EQ(scaled, c.scaled);
        EXPECT_FLOAT_EQ(real, c.real);
        // A tween below its end value is still active. The paused case expects 0 and 0.5, so both
        // remain, while the case with 64 frames leaves none.
        EXPECT_EQ(tweens.ActiveCount(), static_cast<size_t>((c.scaled < 1) + (c.real < 1)));
        // The tweens refer to the locals of this pass, so they have to go before those do.
        tweens.Clear();
    }
}

TEST_F(TweenTest, KillingByIdStopsOnlyThatObjectsTweensAndSkipsTheirCompletion) {
    GameObject* other = world.CreateObject("other");
    float fadeA = 0, fadeB = 0, numbered = 0, untagged = 0, finishedEarly = 0, theirs = 0;
    int completions[6] = {};
    TweenFloat(fadeA, 1, 1).SetId("fade").OnComplete([&] { ++completions[0]; });
    TweenFloat(fadeB, 1, 1).SetId("fade").OnComplete([&] { ++completions[1]; });
    TweenFloat(numbered, 1, 1).SetId("fade").SetId(7).OnComplete([&] { ++completions[2]; });  // 7 replaces "fade"
    TweenFloat(untagged, 1, 1).SetId("other").OnComplete([&] { ++completions[3]; });
    Tween early = TweenFloat(finishedEarly, 1, 1).OnComplete([&] { ++completions[4]; });
    TweenFloat(theirs, 1, 1, other).SetId("fade").OnComplete([&] { ++completions[5]; });

    Frames(16);
    // Finds fadeA and fadeB only: numbered now answers to 7, and theirs belongs to another object.
    EXPECT_EQ(tweens.Kill(holder, "fade"), 2);
    // The text "7" and the number 7 are different identifiers.
    EXPECT_EQ(tweens.Kill(holder, "7"), 0);
    EXPECT_EQ(tweens.Kill(holder, 7), 1);
    EXPECT_EQ(tweens.Kill(holder, 7), 0);
    // Kill(true) jumps to the end value and counts as a completion, callback included, whereas a
    // plain Kill leaves the value where it is.
    early.Kill(true);
    EXPECT_EQ(finishedEarly, 1);
    EXPECT_EQ(early.end(), TweenEnd::Completed);
    const float killedAt = fadeA;
    // More than the 48 frames that the tweens still have to run, so a tween that survived its kill
    // would show up in the values below.
    Frames(80);

    EXPECT_EQ(fadeA, killedAt);
    EXPECT_LT(fadeA, 1);
    EXPECT_EQ(untagged, 1);
    EXPECT_EQ(theirs, 1);  // the same identifier on another object is another tween's business
    // The zeros are the three killed by identifier. The ones are the tween that ran out, the one
    // killed to its end and the one on the other object.
    EXPECT_EQ(std::vector<int>(completions, completions + 6), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensWhileTheyAdvance) {
    float selfStopping = 0, first = 0, created = 0, victim = 0;
    int firstCompletions = 0;
    Tween stopper = TweenFloat(selfStopping, 1, 1).SetEase(Ease::Linear);
    // The callback kills the very tween that is calling it. The linear value is 0.5 on frame 32,
    // so it must stay at exactly that.
    stopper.OnUpdate([&] {
        if (selfStopping >= 0.5f) stopper.Kill();
    });
    TweenFloat(first, 1, 0.5f).SetId("first").OnComplete([&] {
        ++firstCompletions;
        EXPECT_EQ(tweens.Kill(holder, "first"), 0);  // already done
        // The victim was made later and is still running, so one tween's completion ends another
        // in the middle of the same Advance.
        EXPECT_EQ(tweens.Kill(holder, "victim"), 1);
        TweenFloat(created, 1, 0.5f);
    });
    TweenFloat(victim, 1, 2).SetId("victim");

    Frames(32);
    EXPECT_EQ(created, 0);  // made during that Advance, it starts on the next
    // The created tween needs 32 of these frames.
    Frames(48);

    EXPECT_EQ(selfStopping, 0.5f);
    EXPECT_EQ(firstCompletions, 1);
    EXPECT_EQ(created, 1);
    EXPECT_LT(victim, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletionsRunInCreationOrderWhateverTheKind) {
    Transform& t = NewTransform();
    float slow = 0, fast = 0;
    std::vector<std::string> order;
    TweenFloat(slow, 1, 2);  // the float kind is stored first, before the scale and the moves
    DOScale(t, 2, 0.5f).OnComplete([&] { order.push_back("scale"); });
    TweenFloat(fast, 1, 0.5f).OnComplete([&] { order.push_back("float"); });
    DOMoveX(t, 1, 0.5f).OnComplete([&] { order.push_back("move"); });
    // A delay of 0.25 and a run of 0.25 add up to the 0.5 seconds of the others, so this one also
    // ends on frame 32 and must report last, having been made last.
    DOScale(t, 3, 0.25f).SetDelay(0.25f).OnComplete([&] { order.push_back("delayed scale"); });
    Frames(31);
    EXPECT_TRUE(order.empty());
    Frames(1);  // all four end in this frame
    EXPECT_EQ(order, (std::vector<std::string>{"scale", "float", "move", "delayed scale"}));
}

TEST_F(TweenTest, ASetterSeesWhatPropertyTweensMovedInTheSameFrame) {
    Transform& glider = NewTransform();
    // This getter gives a constant and the setter ignores its value: the tween only records where
    // the glider is when the setter runs.
    std::vector<float> seen, moved;
    // Made first, and of a kind stored before the move's.
    tweens.To<float>([] { return 0.0f; }, [&](float) { seen.push_back(glider.position().x); }, 1, 1, &holder);
    DOMoveX(glider, 1, 1).SetEase(Ease::Linear);
    Frames(1);  // both start, in creation order
    // Drops what was recorded while both tweens were starting, since the setter's tween starts
    // before the move does.
    seen.clear();
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        moved.push_back(glider.position().x);
    }
    // The lists match only if the setter runs after the move of the same frame. One run too early
    // would lag by a frame, 1/64 of a unit.
    EXPECT_EQ(seen, moved);
}

TEST_F(TweenTest, HandlesKeepToTheirOwnTweensWhileCallbacksKillAndAddTweensOfTheirKind) {
    std::vector<Transform*> movers;
    std::vector<Tween> moves;
    for (int i = 0; i < 6; ++i) {
        movers.push_back(&NewTransform());
        moves.push_back(DOMoveX(*movers.back(), 1, 1).SetEase(Ease::Linear));
    }
    std::vector<Tween> added;
    // Completes on frame 16, while the manager is advancing tweens of this same kind. The kills
    // and the additions both change the stored rows during that pass.
    DOMoveX(NewTransform(), 1, 0.25f).OnComplete([&] {
        moves[1].Kill();
        moves[4].Kill();
        for (int i = 0; i < 200; ++i) added.push_back(DOMoveX(NewTransform(), 1, 0.25f));  // the kind's rows grow
    });
    Frames(32);  // the kills' rows went at the end of frame 16, so the later rows moved down
    // 32 frames of 1/64 s. A handle that had slipped to a row of one of the added tweens would
    // report less, as those started later and last only 0.25 s.
    EXPECT_EQ(moves[5].Elapsed(), 0.5f);
    moves[3].Kill();  // must stop movers[3], not the tween now stored where it was
    const float stoppedAt = movers[4]->position().x;
    Frames(32);

    EXPECT_EQ(moves[1].end(), TweenEnd::Killed);
    EXPECT_EQ(movers[4]->position().x, stoppedAt);
    EXPECT_EQ(movers[3]->position().x, 0.5f);
    // The tweens that nobody killed have had their 64 frames and must have reached the end.
    for (int i : {0, 2, 5}) {
        EXPECT_EQ(moves[i].end(), TweenEnd::Completed) << i;
        EXPECT_EQ(movers[i]->position().x, 1) << i;
    }
    // They started on frame 17 at the latest and needed 16 frames, so all 200 ended long ago.
    for (const Tween& tween : added) EXPECT_EQ(tween.end(), TweenEnd::Completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ARunningTweenTakesUpAnUpdateCallbackAndADelaySetLate) {
    float x = 0;
    int updates = 0;
    Tween tween = TweenFloat(x, 1, 1).SetEase(Ease::Linear);
    Frames(8);
    tween.OnUpdate([&] { ++updates; });
    Frames(8);
    // The callback was set after eight frames, and it is not called for the frames before that.
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(x, 16 / 64.0f);
    tween.SetDelay(0.125f);  // holds it for eight frames; the last applies the same value once more
    Frames(8);
    EXPECT_EQ(x, 16 / 64.0f);
    EXPECT_EQ(updates, 9);
    Frames(8);
    // The tween goes on from the 16/64 it had reached and does not start over, so eight more
    // frames give 24/64 and take the updates from 9 to 17.
    EXPECT_EQ(x, 24 / 64.0f);
    EXPECT_EQ(updates, 17);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueAtTheEndOfItsDelay) {
    float x = 0;
    int starts = 0;
    // The delay comes to 31.5 frames, so it is still running after 16 + 15 = 31 of them.
    TweenFloat(x, 10, 1).SetDelay(0.5f - kFrame / 2).OnStart([&] { ++starts; });
    Frames(16);
    // The start value is read when the delay ends, not when the tween is made, so the run goes
    // from 4 to 10, hence the factor 6 below.
    x = 4;  // the game moves it during the delay
    Frames(15);
    EXPECT_EQ(starts, 0);
    Frames(1);  // ends the delay half way through the frame; the other half counts
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(x, 4 + 6 * Evaluate(Ease::OutQuad, 0.5f / 64));
    // The half frame left over from the delay counts, so the elapsed time is now 0.5 + 32 = 32.5
    // frames.
    Frames(32);
    EXPECT_FLOAT_EQ(x, 4 + 6 * Evaluate(Ease::OutQuad, 32.5f / 64));  // out-quad by default
    Frames(40);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, LoopsRestartFromTheStartAndCompleteOnce) {
    float x = 0;
    int completions = 0;
    TweenFloat(x, 1, 1).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completions; });
    // One full pass and a quarter of the second. A loop jumps back to the start, so the value is
    // 0.25 and not 1.25.
    Frames(64 + 16);
    EXPECT_EQ(x, 0.25f);
    // Makes 208 frames in all, past the 192 that three passes take.
    Frames(128);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A kind left with no running tween is passed over in a frame; it must still drop its ended rows
// and run the next tween of its kind however the last one ended.
TEST_F(TweenTest, AKindWhoseTweensAllEndedRunsItsNextTween) {
    struct Case {
        const char* ending;
        std::function<void(Tween&)> end;
    };
    // Covers the ways a tween can end by itself, through its handle or through the manager. A
    // frame has already run before each, so the completed case reaches 65 frames.
    const Case cases[] = {
        {"completed", [this](Tween&) { Frames(64); }},
        {"killed", [](Tween& tween) { tween.Kill(); }},
        {"killed to its end", [](Tween& tween) { tween.Kill(true); }},
        {"killed by identifier", [this](Tween&) { tweens.Kill(holder, "move"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        Transform& first = NewTransform();
        // The owner is set to holder so that the last case can find the tween through Kill(holder,
        // "move"). The transform belongs to another object.
        Tween last = DOMove(first, {64, 0, 0}, 1).SetOwner(holder).SetId("move");
        Frames(1);
        c.end(last);
        // The frame after the ending is the one in which the row is dropped.
        Frames(1);
        EXPECT_FALSE(last.IsActive());
        EXPECT_EQ(tweens.ActiveCount(), 0u);
        EXPECT_EQ(last.Elapsed(), 0);  // its row is gone

        Transform& next = NewTransform();
        // 64 units in 64 frames make one unit per frame, so 32 frames must give exactly 32. A row
        // left over from the last tween, or a kind still passed over, would break this.
        Tween tween = DOMove(next, {64, 0, 0}, 1).SetEase(Ease::Linear);
        EXPECT_EQ(tweens.ActiveCount(), 1u);
        Frames(32);
        ExpectExactly(next.position(), {32, 0, 0});
        Frames(32);
        EXPECT_EQ(tween.end(), TweenEnd::Completed);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, IntegersRoundAndColoursBlendEveryChannel) {
    int coins = 0;
    Color color{0, 0, 0, 1};
    tweens.To<int>([&] { return coins; }, [&](int v) { coins = v; }, 10, 1).SetEase(Ease::Linear);
    tweens.To<Color>([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 0}, 1).SetEase(Ease::Linear);
    Frames(17);  // 17/64 of the way: 2.66 coins
    // Cutting off the fraction would give 2.
    EXPECT_EQ(coins, 3);
    EXPECT_FLOAT_EQ(color.r, 17 / 64.0f);
    EXPECT_FLOAT_EQ(color.g, 17 / 128.0f);
    EXPECT_EQ(color.b, 0);
    // Alpha falls from 1 to 0 while red rises, so a blend that left alpha alone would fail here.
    EXPECT_FLOAT_EQ(color.a, 1 - 17 / 64.0f);
}

TEST_F(TweenTest, ATweenStopsWithoutCompletingOnceItsTargetIsRemoved) {
    GameObject* box = world.CreateObject("box");
    float watched = 0;
    int completions = 0;
    DOMove(box->transform(), {5, 0, 0}, 1).OnComplete([&] { ++completions; });
    // This tween moves a plain variable and is tied to the box only by the target argument, so it
    // shows that the target itself ends a tween.
    tweens.To<float>([&] { return watched; }, [&](float v) { watched = v; }, 1, 1, box).OnComplete([&] {
        ++completions;
    });
    Frames(8);
    world.Destroy(box);
    Frames(1);
    EXPECT_EQ(tweens.ActiveCount(), 2u);  // the object stays until the end of the frame
    world.EndFrame();
    // Taken after the removal. The setter must not be called again, so the value has to stay the
    // same to the last bit.
    const float atRemoval = watched;
    Frames(80);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(watched, atRemoval);
}

TEST_F(TweenTest, OneAxisMovesLeaveTheOtherAxesToOtherTweens) {
    Transform& t = NewTransform({1, 1, 1});
    // Runs on for 32 frames after the Y move has ended. If it wrote whole positions from its own
    // start, it would put Y back to 1.
    DOMoveX(t, 3, 1);
    DOMoveY(t, -2, 0.5f);
    Frames(70);
    ExpectNear(t.position(), {3, -2, 1}, 1e-6f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayAndLookAtFacesThePoint) {
    Transform& spinner = NewTransform();
    DORotate(spinner, {0, 270, 0}, 1).SetEase(Ease::Linear);
    Frames(32);
    // Half way through a turn of 90 degrees is 45. Half of 270 would be 135.
    EXPECT_NEAR(Quat::Angle(spinner.rotation(), Quat::Identity()), 45, 0.1);  // 90 degrees back, not 270 on
    Frames(40);
    EXPECT_NEAR(Quat::Angle(spinner.rotation(), Quat::Euler({0, 270, 0})), 0, 0.1);

    Transform& looker = NewTransform({1, 0, 0});
    DOLookAt(looker, {1, 0, -5}, 0.5f);
    Frames(40);
    // The looker stands at (1, 0, 0) and the point at (1, 0, -5), so the direction is (0, 0, -1)
    // once the X offset is taken out.
    ExpectNear(looker.forward(), {0, 0, -1}, 1e-4f);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
    for (float elasticity : {0.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "elasticity " << elasticity);
        Transform& t = NewTransform();
        t.SetLocalScale({2, 2, 2});
        float highest = 0, lowest = 0;
        // The peaks are measured from the resting scale of 2, so lowest drops below zero only if
        // the scale swings past the start to the other side.
        DOPunchScale(t, {1, 0, 0}, 1, 5, elasticity).SetEase(Ease::Linear).OnUpdate([&] {
            highest = std::max(highest, t.localScale().x - 2);
            lowest = std::min(lowest, t.localScale().x - 2);
        });
        Frames(70);
        ExpectExactly(t.localScale(), {2, 2, 2});
        EXPECT_GT(highest, 0.8f);
        // Without elasticity the scale only swings outwards and back. With full elasticity it must
        // also go well past the start the other way.
        if (elasticity == 0)
            EXPECT_EQ(lowest, 0);
        else
            EXPECT_LT(lowest, -0.5f);
    }
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthRepeatsWithASeedAndEndsOnTheStart) {
    const Vec3 start{1, 2, 3};
    // Seeds the generator anew, runs one whole shake on a fresh object and returns its offsets, so
    // two calls differ only through the seed. The 70 frames finish the tween before the vector it
    // writes to leaves the lambda.
    auto shake = [&](uint64_t seed) {
        Random::Seed(seed);
        Transform& t = NewTransform(start);
        std::vector<Vec3> offsets;
        DOShakePosition(t, 1, {0.5f, 0.5f, 0}).OnUpdate([&] { offsets.push_back(t.localPosition() - start); });
        Frames(70);
        ExpectExactly(t.localPosition(), start);
        return offsets;
    };
    const std::vector<Vec3> first = shake(7);
    EXPECT_TRUE(first == shake(7));
    EXPECT_FALSE(first == shake(8));
    float farthest = 0;
    for (Vec3 offset : first) {
        // The strength bounds each axis separately, with a little room for the rounding in adding
        // and subtracting the start.
        EXPECT_LE(std::fabs(offset.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(offset.y), 0.5f + 1e-5f);
        // An axis with no strength must not move at all.
        EXPECT_EQ(offset.z, 0);
        farthest = std::max(farthest, offset.Length());
    }
    // A shake that hardly moves would pass the limits above, so it also has to reach some
    // distance.
    EXPECT_GT(farthest, 0.2f);

    Transform& turned = NewTransform();
    const Quat rotation = Quat::Euler({10, 20, 30});
    turned.SetLocalRotation(rotation);
    DOShakeRotation(turned, 0.5f, {0, 0, 40});
    Frames(40);
    const Quat end = turned.localRotation();
    // Compares the components themselves. This is stricter than an angle, since a quaternion with
    // all signs flipped is the same turn but fails here.
    for (auto [actual, expected] :
         {std::pair{end.x, rotation.x}, {end.y, rotation.y}, {end.z, rotation.z}, {end.w, rotation.w}})
        EXPECT_NEAR(actual, expected, 1e-6);
}

TEST_F(TweenTest, PathRunsThroughEveryWaypointAtAnEvenSpeedAndReportsThemInOrder) {
    Transform& t = NewTransform();
    const std::vector<Vec3> points = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}};  // the start, then the waypoints
    std::vector<int> reported;
    std::vector<Vec3> trail;
    // Only the three waypoints are passed. The path begins where the transform is, at the origin,
    // which is points[0].
    DOPath(t, {points.begin() + 1, points.end()}, 2)
        .SetEase(Ease::Linear)
        .OnWaypointChange([&](int index) {
            // Index 0 stands for the start, so a reported index fits points directly, and four
            // reports are expected for three waypoints.
            reported.push_back(index);
            // A frame moves it about 0.08; the report comes in the frame that passes the waypoint.
            EXPECT_LT(Vec3::Distance(t.position(), points[index]), 0.1f) << "waypoint " << index;
        })
        .OnUpdate([&] { trail.push_back(t.position()); });
    // The path ends on frame 128. If updates went on after that, trail would hold repeated points
    // and the shortest step would be zero.
    Frames(140);

    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3}));
    ExpectNear(t.position(), points.back(), 1e-6f);
    for (size_t i = 1; i < points.size(); ++i) {  // frames come about 0.075 apart
        float nearest = 1e9f;
        for (Vec3 p : trail) nearest = std::min(nearest, Vec3::Distance(p, points[i]));
        // The closest frame to a waypoint is at most about half a step away, and half of 0.075 is
        // just under this limit.
        EXPECT_LT(nearest, 0.04f);
    }
    // Even speed even though the middle segment is a quarter as long as the others.
    float shortest = 1e9f, longest = 0;
    for (size_t i = 1; i < trail.size(); ++i) {
        float step = Vec3::Distance(trail[i - 1], trail[i]);
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
    }
    EXPECT_LT(longest / shortest, 1.05f);
}

// Routines waiting for tweens, in the engine's frame order.
class TweenAwaitTest : public ::testing::Test {
protected:
    // The waiters of a test write to the same journal, so its order is the order in which the
    // routines went on.
    TweenAwaitTest() { waiter.journal = &journal; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    Transform& NewTransform(const std::string& name = "target") { return world.CreateObject(name)->transform(); }

    // Must come first, since world and waiter are taken out of it.
    Engine engine{Prefs::InMemory()};
    World& world = engine.world();
    std::vector<std::string> journal;
    support::Waiter& waiter = *world.CreateObject("waiter")->AddComponent<support::Waiter>();
};

TEST_F(TweenAwaitTest, ARoutineGoesOnInTheFrameTheTweenEndsAndLearnsHow) {
    Transform& killed = NewTransform();
    Transform& removed = NewTransform();
    waiter.StartRoutine(waiter.Await(DOMoveX(NewTransform(), 1, 0.5f)));
    waiter.StartRoutine(waiter.Await(DOMoveX(killed, 1, 1).SetId(3)));
    waiter.StartRoutine(waiter.Await(DOMoveX(removed, 1, 1)));
    Frames(16);
    EXPECT_EQ(DOKill(killed, 3), 1);
    world.Destroy(&removed.gameObject());
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"killed"}));
    Frames(1);  // the removed object went at the end of the last frame
    EXPECT_EQ(journal, (std::vector<std::string>{"killed", "target gone"}));
    // Brings the total to 16 + 1 + 1 + 13 = 31 frames, one short of the end of the half-second
    // move.
    Frames(13);
    EXPECT_EQ(journal.size(), 2u);
    Frames(1);  // the 32nd frame of 1/64 s completes the half-second move
    EXPECT_EQ(journal, (std::vector<std::string>{"killed", "target gone", "completed"}));

    // A handle that is already gone answers at once with how its tween ended.
    Tween done = DOMoveX(NewTransform(), 1, 0.25f);
    Frames(20);
    waiter.StartRoutine(waiter.Await(done));
    // An empty handle refers to no tween, and a wait on it reports "killed". No frame runs between
    // these starts and the checks, so both routines must finish inside StartRoutine.
    waiter.StartRoutine(waiter.Await(Tween()));
    EXPECT_EQ(journal.back(), "killed");
    EXPECT_EQ(journal.at(journal.size() - 2), "completed");
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(TweenAwaitTest, ATweenDiesWithItsOwnerWhoseIdentifiersAreItsOwn) {
    Transform& shared = NewTransform();
    Component& owner = *world.CreateObject("owner")->AddComponent<support::Waiter>();
    Tween owned = DOMoveX(shared, 1, 1).SetOwner(owner).SetId("slide");
    Tween unowned = DOMoveY(shared, 1, 1).SetId("slide");
    Frames(2);
    // Setting an owner moves the identifier to that object. The unowned tween has the same one but
    // is filed under the object it moves, so just one is found.
    EXPECT_EQ(DOKill(owner, "slide"), 1);
    EXPECT_EQ(owned.end(), TweenEnd::Killed);
    EXPECT_TRUE(unowned.IsActive());

    Tween later = DOMoveZ(shared, 1, 1).SetOwner(owner);
    waiter.StartRoutine(waiter.Await(later));
    world.Destroy(&owner.gameObject());
    // The owner is removed at the end of the first frame, and the routine learns of it in the
    // second.
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"target gone"}));
    EXPECT_TRUE(unowned.IsActive());  // the object it moves is still there
}

TEST_F(TweenAwaitTest, ARoutineStoppedMidWaitIsNotResumedWhenTheTweenEnds) {
    // Every waiter shares the fixture's journal, so a routine resumed by mistake would leave an
    // entry in it.
    auto newWaiter = [&](const char* name) {
        auto* w = world.CreateObject(name)->AddComponent<support::Waiter>();
        w->journal = &journal;
        return w;
    };
    support::Waiter* stopped = newWaiter("stopped");
    support::Waiter* hidden = newWaiter("hidden");
    support::Waiter* destroyed = newWaiter("destroyed");
    Transform& target = NewTransform();
    Tween move = DOMoveX(target, 1, 0.25f);
    RoutineHandle handle = stopped->StartRoutine(stopped->Await(move));
    hidden->StartRoutine(hidden->Await(move));
    destroyed->StartRoutine(destroyed->Await(move));
    // The move takes 16 frames, so all three routines are still waiting when they are cut off.
    Frames(4);
    stopped->StopRoutine(handle);
    hidden->gameObject().SetActive(false);
    world.Destroy(&destroyed->gameObject());
    Frames(20);
    // Hiding an object ends its routines for good, so showing it again after the tween has ended
    // must not bring the wait back.
    hidden->gameObject().SetActive(true);
    Frames(2);
    // Losing the routines that waited for it does not stop the tween.
    EXPECT_EQ(move.end(), TweenEnd::Completed);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(world.RoutineCount(), 0u);
}

}  // namespace
}  // namespace engine
