#include "game/launch/soft_launch_loader.h"

#include "engine/core/world.h"
#include "game/core/m_data.h"

namespace lapmon {

// Written on every launch: the game scene starts its opening battle only while none was won.
void SoftLaunchLoader::Awake() {
    MData::Save(kword::fightOnStart, 1);
    Invoke(&SoftLaunchLoader::ABStuff, abStuffDelay);
}

void SoftLaunchLoader::ABStuff() { Invoke(&SoftLaunchLoader::LoadScene, loadSceneDelay); }

void SoftLaunchLoader::LoadScene() { world().LoadScene(kPickerBuildIndex); }

}  // namespace lapmon
