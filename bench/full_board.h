#pragma once

#include <string>

#include "engine/runtime/engine.h"
#include "engine/services/audio_out.h"
#include "engine/services/haptics.h"
#include "game/scenes/game_data.h"
#include "game/scenes/scenes.h"

namespace bench {

// The real game scene with all 8 tiles open and a monster on each, as a saved game finds them at
// start-up, past its start-up animations: under its opening battle, or `inPlay` past it and the
// tutorial.
class FullBoard {
public:
    explicit FullBoard(bool inPlay = false)
        : audioScope_(audio_), hapticsScope_(haptics_), engine_(engine::Prefs::InMemory()) {
        engine::Prefs& prefs = engine_.prefs();
        prefs.SetInt("tileCount", 4);
        if (inPlay) {
            prefs.SetInt("hasFought", 1);
            prefs.SetInt("tutorial", 1);
        }
        for (int tile = 0; tile < 8; ++tile) {
            prefs.SetInt("monster" + std::to_string(tile), 0);
            prefs.SetInt("monsterlevel" + std::to_string(tile), 1 + tile % 3);
            prefs.SetInt("shiny" + std::to_string(tile), 0);
        }
        lapmon::RegisterScenes(world(), data_);
        world().LoadSceneNow(*world().SceneIndex("starter1"));
        Frames(120);
    }
    engine::Engine& engine() { return engine_; }
    engine::World& world() { return engine_.world(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_.Step(1.0f / 60);
    }

private:
    engine::AudioOutRecorder audio_;
    engine::AudioOut::Scope audioScope_;
    engine::HapticsRecorder haptics_;
    engine::Haptics::Scope hapticsScope_;
    const lapmon::GameData data_ = lapmon::LoadGameData(lapmon::DefaultContentFolder());
    engine::Engine engine_;
};

}  // namespace bench
