/*
 * Covers the engine's visible and audible components: materials and renderers, particle systems,
 * animators and audio sources. Nothing is drawn or heard; the tests read the state the components
 * keep, and for sound the calls gathered by an AudioOutRecorder. Time moves by stepping a World in
 * frames of 1/60 s, and setting its time scale to 0 separates what follows scaled time from what
 * follows real time. Particle systems and looping audio also react to their object being shown or
 * hidden.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/render/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/audio_out.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunSeconds(World& world, float seconds) {
    // Adding one half rounds to the nearest whole frame, so a product that lands just under a
    // whole number does not lose a frame to the cast.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(kFrame);
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(RenderMaterial, CopiesShareOneAssetAndACloneStandsAlone) {
    Material shared("monster");
    Material copy = shared;
    // Writing through the copy must show in the first material, because copying a Material copies
    // a handle to the same asset.
    copy.SetColor(kRed);
    copy.SetTexture("_MainTex", "white");
    EXPECT_EQ(shared.color(), kRed);
    EXPECT_EQ(shared.GetTexture("_MainTex"), "white");

    Material clone = shared.Clone();
    clone.SetColor(kBlue);
    clone.SetFloat("_StencilComp", 6);
    EXPECT_EQ(shared.color(), kRed);
    // The float was set on the clone only, so the shared material still gives 0, the value of a
    // float that was never set.
    EXPECT_EQ(shared.GetFloat("_StencilComp"), 0.0f);
    EXPECT_FALSE(clone == shared);
    EXPECT_EQ(clone.name(), "monster");

    EXPECT_EQ(shared.GetColor("_HColor"), Color{}) << "unset colours read as white";
    EXPECT_EQ(shared.GetTexture("_Missing"), "");
}

TEST(RenderMaterial, AnInstantiatedRendererSharesTheMaterialButNotTheBlock) {
    World world;
    GameObject* original = world.CreateObject("rock");
    auto* renderer = original->AddComponent<MeshRenderer>();
    renderer->SetMaterial(Material("stone"));
    auto* copy = world.Instantiate(*original)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->material(), renderer->material());

    // Getting the material makes no private copy, so a colour set through one renderer is drawn by
    // the other too.
    copy->material().SetColor("_BaseColor", kBlue);
    EXPECT_EQ(renderer->DrawnColor("_BaseColor"), kBlue);

    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", kRed);
    // The block belongs to one renderer and wins over the material when that renderer draws; the
    // other one keeps the shared blue.
    copy->SetPropertyBlock(block);
    EXPECT_EQ(copy->DrawnColor("_BaseColor"), kRed);
    EXPECT_EQ(renderer->DrawnColor("_BaseColor"), kBlue);
    EXPECT_EQ(copy->material().GetColor("_BaseColor"), kBlue) << "the block leaves the material alone";

    copy->SetMaterials({});
    EXPECT_EQ(copy->materialCount(), 1) << "an empty material list is refused";
}

TEST(RenderParticles, ABurstEmitsAtOnceAndPlaysUntilItsParticlesDie) {
    World world;
    ParticleSystem* burst;
    {
        World::BuildScope scene(world);  // as scene builders do: set up before it wakes and plays
        burst = world.CreateObject("confetti")->AddComponent<ParticleSystem>();
        burst->SetBurstCount(30);
        burst->SetEmissionRate(0);
        burst->SetDuration(1);
        burst->SetStartLifetime(0.5f);
    }
    EXPECT_EQ(burst->emittedCount(), 30);
    // Emission ends after 1 s, and the lifetime of 0.5 s is added before the system counts as
    // finished, at about 1.5 s. The checks at 1.1 s and 1.6 s lie on either side of that.
    RunSeconds(world, 1.1f);
    EXPECT_FALSE(burst->isEmitting());
    EXPECT_TRUE(burst->isPlaying()) << "its particles still fly";
    RunSeconds(world, 0.5f);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(burst->emittedCount(), 30);
}

TEST(RenderParticles, RatesEmitOverScaledTimeAndLoopsRepeatTheirBurst) {
    World world;
    ParticleSystem *trail, *rain;
    {
        World::BuildScope scene(world);
        trail = world.CreateObject("trail")->AddComponent<ParticleSystem>();
        trail->SetEmissionRate(10);
        trail->SetDuration(2);
        rain = world.CreateObject("rain")->AddComponent<ParticleSystem>();
        rain->SetLoop(true);
        rain->SetEmissionRate(0);
        rain->SetBurstCount(5);
        rain->SetDuration(0.5f);
    }
    // Cycles of 0.5 s begin at 0, 0.5 and 1, so three bursts of 5 have come by 1.05 s. Stopping
    // slightly past the full second keeps the third clear of rounding.
    RunSeconds(world, 1.05f);
    EXPECT_EQ(rain->emittedCount(), 15) << "the burst at the start and at each new cycle";
    RunSeconds(world, 2);
    // The trail does not loop: 10 per second over its 2 s make 20, although about 3 s have passed.
    // One particle either way is allowed for rounding.
    EXPECT_NEAR(trail->emittedCount(), 20, 1) << "nothing after the duration";
    int rained = rain->emittedCount();
    world.SetTimeScale(0);
    RunSeconds(world, 2);
    EXPECT_EQ(rain->emittedCount(), rained);
    EXPECT_TRUE(rain->isPlaying());
}

TEST(RenderParticles, PlayOnAwakePlaysEachTimeTheObjectIsShown) {
    World world;
    GameObject* effect = world.CreateObject("fireAttackFx");
    // The object is hidden before the component is added, since adding it to a visible object
    // would start it at once and spoil the count.
    effect->SetActive(false);
    auto* particles = effect->AddComponent<ParticleSystem>();
    EXPECT_FALSE(particles->isPlaying());
    effect->SetActive(true);
    EXPECT_TRUE(particles->isPlaying());
    effect->SetActive(false);
    EXPECT_FALSE(particles->isPlaying());
    effect->SetActive(true);
    EXPECT_EQ(particles->playCount(), 2);
}

TEST(RenderAnimator, TriggersAreRecordedAndMoveStatesOnlyThroughTransitions) {
    World world;
    auto* animator = world.CreateObject("monster")->AddComponent<Animator>();
    animator->Play("Idle");
    animator->AddTriggerTransition("die", "Dead", 0.25f);
    // No transition listens for this trigger, so it stays set until it is reset and the state does
    // not change.
    animator->SetTrigger("got_hit");
    EXPECT_TRUE(animator->IsTriggerSet("got_hit"));
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->ResetTrigger("got_hit");
    EXPECT_FALSE(animator->IsTriggerSet("got_hit"));

    RunSeconds(world, 0.5f);
    animator->SetTrigger("die");
    EXPECT_EQ(animator->currentState(), "Dead");
    EXPECT_EQ(animator->previousState(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("die")) << "the transition used it up";
    // Both triggers are in the history although one was reset and the other used up; the history
    // records firings, not what is still set.
    ASSERT_EQ(animator->firedTriggers().size(), 2u);
    EXPECT_EQ(animator->firedTriggers()[1].name, "die");
    EXPECT_NEAR(animator->firedTriggers()[1].time, 0.5, 1e-3);

    // The history drops its oldest entries when full. After 2 + 20 firings the last is t19 and the
    // first one kept is t4, which makes 16 entries.
    for (int i = 0; i < 20; ++i) animator->SetTrigger("t" + std::to_string(i));
    EXPECT_EQ(animator->firedTriggers().size(), Animator::kTriggerHistory);
    EXPECT_EQ(animator->firedTriggers().back().name, "t19");
    EXPECT_EQ(animator->firedTriggers().front().name, "t4");

    EXPECT_FALSE(animator->GetBool("burning"));
    animator->SetBool("burning", true);
    EXPECT_TRUE(animator->GetBool("burning"));
}

TEST(RenderAnimator, CrossFadesRunInStateLengthsOrSecondsAtTheAnimatorsSpeed) {
    World world;
    auto* animator = world.CreateObject("look")->AddComponent<Animator>();
    animator->Play("Idle");
    animator->SetStateLength("Sleep", 2);
    animator->CrossFade("Sleep", 0.5f);  // half of a 2 s state: 1 s
    RunSeconds(world, 0.5f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_NEAR(animator->transitionProgress(), 0.5f, 0.02f);
    RunSeconds(world, 0.55f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->currentState(), "Sleep");

    animator->SetSpeed(2);
    // Here the 0.5 is in seconds, but the speed of 2 halves it to 0.25 s of world time, so the
    // fade is over after 0.3 s. The state time runs at the same speed and reads 0.6.
    animator->CrossFadeInFixedTime("Idle", 0.5f);
    RunSeconds(world, 0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(animator->stateTime(), 0.6f, 0.02f);
}

class RenderAudioSource : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the recorder is there before
    // the scope installs it and still there when the world's sources stop.
    AudioOutRecorder out;
    AudioOut::Scope installed{out};  // outlives the world, whose sources stop as it goes
    World world;
};

TEST_F(RenderAudioSource, AClipPlaysThroughTheOutputForItsLengthInRealTime) {
    out.SetClipLength("coin", 0.5f);
    auto* source = world.CreateObject("coinAudioSource")->AddComponent<AudioSource>();
    source->SetClip("coin");
    source->SetVolume(0.8f);
    source->Play();
    // The scale of a one-shot multiplies the source's own volume: 0.8 * 0.5 = 0.4.
    source->PlayOneShot("merge", 0.5f);
    EXPECT_EQ(out.calls(), (std::vector<AudioCall>{{AudioCall::Kind::PlayClip, "coin", 0.8f},
                                                   {AudioCall::Kind::PlayClip, "merge", 0.4f}}));
    EXPECT_TRUE(source->isPlaying());
    // A clip runs on in real time while the game is paused. At 0.4 s it still plays, and at 0.55 s
    // its length of 0.5 s has passed.
    world.SetTimeScale(0);
    RunSeconds(world, 0.4f);
    EXPECT_TRUE(source->isPlaying());
    RunSeconds(world, 0.15f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(RenderAudioSource, SourcesUnderAnInactiveParentStaySilent) {
    GameObject* output = world.CreateObject("soundOutput");
    auto* source = world.CreateObject("spawnAudioSource", &output->transform())->AddComponent<AudioSource>();
    source->SetClip("spawn");
    // Only the parent is hidden. The source's own object was never deactivated, so this checks the
    // state inherited from above.
    output->SetActive(false);
    source->Play();
    source->PlayOneShot("spawn");
    EXPECT_TRUE(out.calls().empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(RenderAudioSource, MusicLoopsWhileItsObjectIsShown) {
    GameObject* music = world.CreateObject("rainMusic");
    // The object starts hidden so that the clip, the loop flag and play on awake are all set
    // before anything can start.
    music->SetActive(false);
    auto* source = music->AddComponent<AudioSource>();
    source->SetClip("rain");
    source->SetLoop(true);
    source->SetPlayOnAwake(true);
    EXPECT_TRUE(out.activeLoops().empty());

    music->SetActive(true);
    ASSERT_EQ(out.activeLoops().size(), 1u);
    // The output numbers its running loops, and later calls about a loop carry that number, so it
    // is kept for the volume check.
    int loop = out.activeLoops().begin()->first;
    EXPECT_EQ(out.activeLoops().at(loop), "rain");
    RunSeconds(world, 5);
    EXPECT_TRUE(source->isPlaying());
    source->SetVolume(0.3f);
    // A new volume reaches the loop that is already running as a call of its own; the loop is not
    // started again.
    EXPECT_EQ(out.calls().back(), (AudioCall{AudioCall::Kind::SetLoopVolume, "", 0.3f, loop}));

    music->SetActive(false);
    EXPECT_TRUE(out.activeLoops().empty());
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine
