/*
 * Checks the routing of touches and mouse presses and the mixing of sound, using a simulated
 * advert network and buffers in memory in place of real ones. A PointerRouter holds on to the
 * network it is given, so a press goes to the advert or to the game according to whether a card
 * shows at that moment. The mixer turns started clips and loops into samples each time Mix is
 * called, and what plays carries on from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/services/simulated_ad_network.h"
#include "platform/frontend/mixed_audio_out.h"
#include "platform/frontend/pointer_router.h"
#include "platform/frontend/sound_synth.h"
#include "platform/gles/advert_card.h"

namespace lapmon::testing {
namespace {

using engine::Vec2;

TEST(PointerRouter, TheFirstFingerDownIsThePointerUntilItLifts) {
    engine::SimulatedAdNetwork adverts;
    frontend::PointerRouter pointer(adverts);
    // The ids 7 and 8 tell the fingers apart. The router has to remember which one it follows,
    // because both send moves and lifts.
    pointer.TouchDown(7, {10, 10});
    pointer.TouchDown(8, {500, 500});  // a second finger changes nothing
    pointer.TouchMove(8, {600, 600});
    pointer.TouchMove(7, {20, 30});
    engine::RawInput held = pointer.Next();
    EXPECT_TRUE(held.pointerDown);
    EXPECT_EQ(held.pointerPosition.x, 20);
    EXPECT_EQ(held.pointerPosition.y, 30);
    pointer.TouchUp(8, {600, 600});
    EXPECT_TRUE(pointer.Next().pointerDown) << "the second finger lifting does not lift the pointer";
    pointer.TouchUp(7, {25, 35});
    engine::RawInput lifted = pointer.Next();
    EXPECT_FALSE(lifted.pointerDown);
    // The lift brings its own position, 25, which replaces the 20 of the last move.
    EXPECT_EQ(lifted.pointerPosition.x, 25);
    pointer.TouchDown(8, {40, 40});  // once free, any finger takes over
    EXPECT_TRUE(pointer.Next().pointerDown);
}

TEST(PointerRouter, WhileAnAdvertShowsPressesGoToItsCloseControlAndNeverToTheGame) {
    engine::SimulatedAdNetwork adverts;
    adverts.Load("unit");
    // An advert has to be loaded and its loading time passed before Show can put the card up; the
    // loop below repeats the same three steps.
    adverts.Advance(engine::SimulatedAdNetwork::kLoadSeconds);
    adverts.Show("unit");
    ASSERT_TRUE(adverts.IsShowing());
    frontend::PointerRouter pointer(adverts);

    pointer.MouseDown({100, 100});  // off the close control: swallowed, the card stays
    pointer.MouseUp({100, 100});
    EXPECT_FALSE(pointer.Next().pointerDown);
    EXPECT_TRUE(adverts.IsShowing());

    // The close mark at the control's right end, and its words before it, each close the card.
    engine::Rect close = gles::AdvertCloseControl();
    EXPECT_GE(close.height, 88) << "a finger's height on the reference canvas";
    // The first point is half the control's height in from its right end, the middle of the close
    // mark; the second is three tenths of the way across, on the words.
    for (Vec2 onClose : {Vec2{close.x + close.width - close.height / 2, close.y + close.height / 2},
                         Vec2{close.x + close.width * 0.3f, close.y + close.height / 2}}) {
        // The first point closes the card shown above, so the second needs a new one.
        if (!adverts.IsShowing()) {
            adverts.Load("unit");
            adverts.Advance(engine::SimulatedAdNetwork::kLoadSeconds);
            adverts.Show("unit");
        }
        ASSERT_TRUE(adverts.IsShowing());
        pointer.TouchDown(1, onClose);
        EXPECT_FALSE(adverts.IsShowing());
        pointer.TouchUp(1, onClose);
        EXPECT_FALSE(pointer.Next().pointerDown) << "the closing press never reaches the game";
        // A second frame is read because a quick press and release can be spread over two frames.
        EXPECT_FALSE(pointer.Next().pointerDown);
    }

    pointer.MouseDown({200, 200});  // with the card gone, presses play again
    EXPECT_TRUE(pointer.Next().pointerDown);
}

class MixedAudioOutTest : public ::testing::Test {
protected:
    // Mixes the next `count` samples; a later call goes on where this one stopped.
    std::vector<float> Mix(size_t count) {
        std::vector<float> out(count, 0.0f);
        audio.Mix(out);
        return out;
    }

    frontend::MixedAudioOut audio;
    std::map<std::string, frontend::Samples> clips = frontend::SynthesiseClips(frontend::MixedAudioOut::kSampleRate);
};

TEST_F(MixedAudioOutTest, WithoutADeviceNothingIsKeptPlaying) {
    audio.PlayClip("spawn", 1);
    audio.StartLoop("music_board", 1);
    // The device appears after the calls, so a clip or loop that had been queued for it would be
    // heard in the mix below.
    audio.SetHasDevice(true);
    for (float sample : Mix(256)) EXPECT_EQ(sample, 0.0f);
}

TEST_F(MixedAudioOutTest, ClipsAddUpAtTheirVolumesAndEndWhileALoopRepeatsUntilStopped) {
    audio.SetHasDevice(true);
    const frontend::Samples& spawn = clips["spawn"];
    const frontend::Samples& music = clips["music_board"];
    audio.PlayClip("spawn", 0.25f);
    audio.PlayClip("spawn", 0.25f);
    int loop = audio.StartLoop("music_board", 0.5f);
    // The buffer runs 100 samples past the end of the loop, enough to see it start again. Effects
    // last under a second and music over four, so `spawn` is long over by then.
    std::vector<float> out = Mix(music.size() + 100);
    // Two voices at 0.25 make 0.5 of the clip, added to the loop at 0.5. The last index checked is
    // the effect's final sample.
    for (size_t i : {size_t(0), size_t(1000), spawn.size() - 1})
        EXPECT_NEAR(out[i], 0.5f * spawn[i] + 0.5f * music[i], 1e-6f) << i;
    for (size_t i : {size_t(0), size_t(1), size_t(99)})
        EXPECT_NEAR(out[music.size() + i], 0.5f * music[i], 1e-6f) << "the loop starts over at " << i;
    audio.StopLoop(loop);
    for (float sample : Mix(256)) EXPECT_EQ(sample, 0.0f) << "the effects ended and the loop stopped";
}

TEST_F(MixedAudioOutTest, TheMixIsClampedAndMutingSilencesIt) {
    audio.SetHasDevice(true);
    // The eight voices start together and play the same samples, so the sum is eight times the
    // clip, and any sample beyond 0.125 is over the limit.
    for (int i = 0; i < 8; ++i) audio.PlayClip("merge", 1);
    float peak = 0;
    for (float sample : Mix(4096)) {
        EXPECT_LE(std::abs(sample), 1.0f);
        peak = std::max(peak, std::abs(sample));
    }
    // An exact comparison works because clamping yields the limit itself; it also shows that the
    // loop above did meet samples that needed clamping.
    EXPECT_EQ(peak, 1.0f) << "eight voices at once reach the limit";
    audio.SetMuted(true);
    for (float sample : Mix(256)) EXPECT_EQ(sample, 0.0f);
}

}  // namespace
}  // namespace lapmon::testing
