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

void SoundManager::SetOutputActive(bool active) {
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(active);
}

}  // namespace lapmon
