/*
 * Covers the parts that stand between a desktop window and the game: mapping window points to the
 * canvas, gathering pointer and key events into frames, deciding which keys type and which
 * addresses open, and making and playing sounds. Input events go into a PointerFeed as they come
 * and leave as one RawInput for each call of Next, so the order of events and calls is what those
 * tests check. Sound clips are synthesised in memory at the mixer's sample rate and examined as
 * plain arrays of floats. Each test builds its own objects and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/desktop/sdl_audio_out.h"
#include "platform/frontend/addresses.h"
#include "platform/frontend/key_text.h"
#include "platform/frontend/window_mapping.h"
#include "platform/frontend/pointer_feed.h"
#include "platform/frontend/sound_synth.h"

namespace lapmon::testing {
namespace {

using engine::Vec2;

// The game fills any window; a window point lands on the canvas grown to the window's shape.
TEST(WindowMapping, WindowPointsLandOnTheGrownCanvasAtAnyShapeAndDensity) {
    struct Case {
        Vec2 window, drawable, point, canvas, expected;
    } cases[] = {
        {{540, 960}, {540, 960}, {0, 0}, {1080, 1920}, {0, 1920}},  // top-left corner: y runs up on the screen
        {{540, 960}, {540, 960}, {270, 480}, {1080, 1920}, {540, 960}},
        {{540, 1170}, {540, 1170}, {540, 1170}, {1080, 2340}, {1080, 0}},  // 9:19.5: taller, as wide
        {{1080, 960}, {1080, 960}, {270, 960}, {2160, 1920}, {540, 0}},    // wide: wider, as tall
        {{540, 960}, {1080, 1920}, {135, 240}, {1080, 1920}, {270, 1440}},  // two drawable pixels a window unit
    };
    for (const Case& c : cases) {
        // The viewport has to start at 0, 0 and span every drawable pixel: an offset or a smaller
        // size here would shift or scale all the points mapped through it below.
        gles::Viewport whole = frontend::WholeDrawable(c.drawable);
        EXPECT_EQ(whole.x, 0);
        EXPECT_EQ(whole.y, 0);
        EXPECT_EQ(whole.width, static_cast<int>(c.drawable.x));
        EXPECT_EQ(whole.height, static_cast<int>(c.drawable.y));
        // The point goes from window units to drawable pixels, then to canvas units, with y turned
        // over. In the last case 135, 240 doubles to 270, 480; the canvas is as large as the
        // drawable, so x stays 270 and y becomes 1920 - 480 = 1440.
        Vec2 screen = frontend::WindowToScreen(c.point, c.window, c.drawable, whole, c.canvas);
        EXPECT_NEAR(screen.x, c.expected.x, 0.01f) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(screen.y, c.expected.y, 0.01f) << c.point.x << ", " << c.point.y;
        // The way back must undo both the scaling and the turned y; a change made to one of the
        // two functions alone fails here.
        Vec2 back = frontend::ScreenToWindow(screen, c.window, c.drawable, whole, c.canvas);
        EXPECT_NEAR(back.x, c.point.x, 0.01f) << "back from " << screen.x << ", " << screen.y;
        EXPECT_NEAR(back.y, c.point.y, 0.01f) << "back from " << screen.x << ", " << screen.y;
    }
}

// Press and release both arrive before the first Next. If the feed kept just the latest state, the
// game would see a pointer that was never down, so the release has to wait for the second frame,
// and the third repeats that state.
TEST(PointerFeed, AQuickClickWithinOneFrameIsHandedOverAsAPressAndThenARelease) {
    frontend::PointerFeed feed;
    feed.Press({10, 20});
    feed.Move({30, 40});
    feed.Release({50, 60});
    // Space comes after the release yet belongs to the first frame: it is not held back with the
    // release, and it is reported once.
    feed.PressSpace();
    // The three initialisers run from left to right, so the names follow the order of the frames.
    engine::RawInput first = feed.Next(), second = feed.Next(), third = feed.Next();
    EXPECT_TRUE(first.pointerDown);
    EXPECT_EQ(first.pointerPosition.x, 30);  // the last place it was pressed at
    EXPECT_TRUE(first.spacePressed);
    EXPECT_FALSE(second.pointerDown);
    EXPECT_EQ(second.pointerPosition.x, 50);
    EXPECT_FALSE(second.spacePressed);
    EXPECT_FALSE(third.pointerDown);
    EXPECT_EQ(third.pointerPosition.x, 50);
}

// The first Next takes the opening press, so the press at 7, 7 finds the pointer already down. It
// must not queue a release or a second press: the next frame shows the latest place, 9, and the
// one after is still down.
TEST(PointerFeed, MovesWhileHeldOnlyMoveAndARepeatedPressIsNoNewPress) {
    frontend::PointerFeed feed;
    feed.Press({0, 0});
    EXPECT_TRUE(feed.Next().pointerDown);
    feed.Move({5, 5});
    feed.Press({7, 7});
    feed.Move({9, 9});
    engine::RawInput held = feed.Next();
    EXPECT_TRUE(held.pointerDown);
    EXPECT_EQ(held.pointerPosition.x, 9);
    EXPECT_TRUE(feed.Next().pointerDown);
}

// However many keys come between two frames, the next frame hands over all their text, with the
// backspaces that came before any of it; a backspace after typed text takes that text back.
TEST(PointerFeed, EveryKeyBetweenTwoFramesReachesTheNextInTheOrderTyped) {
    struct Case {
        std::vector<const char*> keys;  // nullptr is a backspace
        std::string typed;
        // Backspaces left over once the text typed in the same frame is used up; they are meant
        // for text the game already holds.
        int erased;
    } cases[] = {
        {{"l", "a", "p", "m", "o", "n", "-", "t", "e", "s", "t", "e", "r", "s"}, "lapmon-testers", 0},
        {{"a", "b", nullptr, "c", " ", "d"}, "ac d", 0},
        {{nullptr, nullptr, "x"}, "x", 2},
        {{"x", nullptr, nullptr}, "", 1},
        {{"\xC3\xA9", "\xE2\x98\x85", nullptr}, "\xC3\xA9", 0},
    };
    for (const Case& c : cases) {
        // Two frames are taken at once: the first must carry everything, the second must be empty.
        // A new feed for each case keeps leftovers out of the next one.
        frontend::PointerFeed feed;
        for (const char* key : c.keys) key ? feed.Type(key) : feed.Erase();
        engine::RawInput frame = feed.Next(), after = feed.Next();
        // In the case x, backspace, backspace, the first backspace removes the x and the second
        // finds no text, which gives an empty string and 1 erased. In the last case one backspace
        // takes away all three bytes of the star, not just its last byte, and leaves the two bytes
        // of the accented letter whole.
        EXPECT_EQ(frame.typedText, c.typed);
        EXPECT_EQ(frame.erasedCharacters, c.erased) << c.typed;
        EXPECT_EQ(after.typedText, "") << "handed over once";
        EXPECT_EQ(after.erasedCharacters, 0);
    }
}

// Characters some layouts reach through modifiers type; shortcuts do not.
TEST(KeyTypesText, ModifiedKeysTypeOnlyWhereALayoutMakesACharacterOfThem) {
    struct Case {
        const char* key;
        bool ctrl, alt, meta, types;
    };
    // Ctrl alone or meta alone stops a key, even a symbol such as +. Alt, with or without ctrl,
    // lets @ through but not a plain f or 7. A key's name such as Enter is not a character, while
    // an accented letter is one although it takes two bytes, so the byte length cannot decide.
    const Case cases[] = {
        {"a", false, false, false, true},   {"\xC3\xA9", false, false, false, true},
        {"c", true, false, false, false},   {"+", true, false, false, false},
        {"v", false, false, true, false},   {"@", true, true, false, true},  // AltGr
        {"@", false, true, false, true},    {"\xE2\x84\xA2", false, true, false, true},  // Option
        {"f", false, true, false, false},   {"7", false, true, false, false},
        {"Enter", false, false, false, false}, {"", false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontend::KeyTypesText(c.key, c.ctrl, c.alt, c.meta), c.types)
            << "'" << c.key << "' ctrl " << c.ctrl << " alt " << c.alt << " meta " << c.meta;
}

TEST(DesktopServices, OnlyWebAndMailAddressesAreOpened) {
    for (const char* ok : {"https://example.org/privacy", "http://example.org", "mailto:help@example.org"})
        EXPECT_TRUE(frontend::IsOpenableAddress(ok)) << ok;
    for (const char* refused :
         {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "-h", "; rm -rf ~", "ftp://x"})
        EXPECT_FALSE(frontend::IsOpenableAddress(refused)) << refused;
}

TEST(Sounds, TheEffectsAnswersAndMusicLoopsAreSynthesisedReadyToPlay) {
    constexpr int kRate = frontend::MixedAudioOut::kSampleRate;
    auto clips = frontend::SynthesiseClips(kRate);
    for (const char* effect : {"spawn", "coin", "drop", "getBack", "merge", "press", "purchase", "coinLand", "payout",
                               "pop", "hit", "heal", "great", "ouch", "victory", "defeat", "lineComplete"}) {
        // The lookup with [] below would add an empty clip for a missing name, and back() on an
        // empty clip is undefined, so the test has to stop here.
        ASSERT_TRUE(clips.count(effect)) << effect;
        const frontend::Samples& s = clips[effect];
        // The bounds are in samples: kRate / 20 is a twentieth of a second and kRate a whole one.
        EXPECT_GT(s.size(), static_cast<size_t>(kRate / 20)) << effect;
        EXPECT_LT(s.size(), static_cast<size_t>(kRate)) << effect;
        // It fades out rather than stopping with a click.
        EXPECT_LT(std::fabs(s.back()), 0.01f) << effect;
    }
    for (const char* music : {"music_board", "music_battle", "rain", "sunny"}) {
        ASSERT_TRUE(clips.count(music)) << music;
        const frontend::Samples& s = clips[music];
        EXPECT_GT(s.size(), static_cast<size_t>(kRate * 4)) << music;
        // Round the loop, the end runs into the start the way neighbouring samples do.
        float largestStep = 0;
        // The clip sets its own limit: the jump from its last sample to its first may be no larger
        // than the largest jump between two neighbours inside it.
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << music;
    }
    // Goes over the whole map, so clips that the lists above do not name are checked too. A silent
    // clip has a peak of 0 and fails.
    for (const auto& [name, samples] : clips) {
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
}

TEST(Sounds, WithoutADeviceTheOutputStaysSilentAndStillKnowsItsClips) {
    desktop::SdlAudioOut audio(false);
    EXPECT_FALSE(audio.hasDevice());
    auto clips = frontend::SynthesiseClips(frontend::MixedAudioOut::kSampleRate);
    // A clip's length is in seconds, its samples divided by the rate, and is known even when no
    // device can play it. An unknown name gives 0.
    EXPECT_FLOAT_EQ(audio.ClipLength("merge"),
                    static_cast<float>(clips["merge"].size()) / frontend::MixedAudioOut::kSampleRate);
    EXPECT_EQ(audio.ClipLength("nothing"), 0);
    // Loops get different handles without a device too, so a caller can stop one of them without
    // asking whether sound works.
    int a = audio.StartLoop("music_board", 0.5f), b = audio.StartLoop("music_battle", 0.5f);
    EXPECT_NE(a, b);
    audio.PlayClip("spawn", 1);
    audio.StopLoop(a);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.muted());
    audio.Pump();
}

}  // namespace
}  // namespace lapmon::testing
