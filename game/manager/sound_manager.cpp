/*
 * Keeps the stored sound switch, the soundEnabled flag and the objects that carry the sound in
 * step. Reading, switching and adding an output all go through SetOutputActive, which covers child
 * 0 and the outputs handed in by scenes.
 */
#include "game/manager/sound_manager.h"

#include "engine/core/world.h"
#include "engine/render/audio_source.h"
#include "game/core/m_data.h"

namespace lapmon {

void SoundManager::Start() {
    world().DontDestroyOnLoad(&gameObject());
    ReadSwitch();
}

void SoundManager::ReadSwitch() {
    // The stored value runs the other way round from the flag: 0 means on and 1 means off.
    soundEnabled = MData::Load(kword::sounds) == 0;
    SetOutputActive(soundEnabled);
}

void SoundManager::SoundOn() {
    SetOutputActive(true);
    MData::Save(kword::sounds, 0);
    soundEnabled = true;
}

void SoundManager::SoundOff() {
    SetOutputActive(false);
    MData::Save(kword::sounds, 1);
    soundEnabled = false;
}

void SoundManager::ChangeSound() {
    if (soundEnabled)
        SoundOff();
    else
        SoundOn();
}

void SoundManager::Play(const engine::Ref<engine::AudioSource>& source) {
    if (auto* s = source.get()) s->Play();
}

void SoundManager::PlayFeedback(const char* clip) const {
    if (auto* source = feedbackAudioSource.get()) source->PlayOneShot(clip);
}

// Takes the stored switch at once: a sound manager new with the scene has not started yet.
void SoundManager::AddSceneOutput(engine::GameObject& output) {
    sceneOutputs_.emplace_back(&output);
    ReadSwitch();
}

void SoundManager::SetOutputActive(bool active) {
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(active);
    // Outputs that went with their scene are dropped first, so the loop below dereferences only
    // living ones.
    std::erase_if(sceneOutputs_, [](const engine::Ref<engine::GameObject>& output) { return !output; });
    for (const auto& output : sceneOutputs_) output->SetActive(active);
}

}  // namespace lapmon
