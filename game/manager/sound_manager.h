#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace engine {
class AudioSource;
}

namespace lapmon {

// The merge game's sound effects, the answers' clips and the sound switch. Callers play the sources directly;
// the switch silences them by deactivating child 0, under which the sources sit.
class SoundManager : public engine::ComponentOf<SoundManager> {
public:
    engine::Ref<engine::AudioSource> spawnAudioSource;
    engine::Ref<engine::AudioSource> coinAudioSource;
    engine::Ref<engine::AudioSource> dropAudioSource;
    engine::Ref<engine::AudioSource> getBackAudioSource;
    engine::Ref<engine::AudioSource> mergeAudioSource;
    // Plays the short answers' clips over one another.
    engine::Ref<engine::AudioSource> feedbackAudioSource;
    bool soundEnabled = true;

    void Start() override;
    // Takes the stored switch, without writing it.
    void ReadSwitch();
    void SoundOn();
    void SoundOff();
    void ChangeSound();

    // Plays a source when it is set; the silenced output ignores it.
    static void Play(const engine::Ref<engine::AudioSource>& source);
    // One answer's clip through the feedback source; silent with the switch off.
    void PlayFeedback(const char* clip) const;

    // An object of the current scene (its music) that the switch silences with child 0. This
    // manager outlives the scene, so the object stays in its own scene and goes with it.
    void AddSceneOutput(engine::GameObject& output);

private:
    void SetOutputActive(bool active);

    std::vector<engine::Ref<engine::GameObject>> sceneOutputs_;
};

}  // namespace lapmon
