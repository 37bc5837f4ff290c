#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/runtime/engine.h"
#include "engine/services/audio_out.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/launch/starter_intro_manager.h"
#include "game/manager/kelm_manager.h"
#include "game/scenes/scenes.h"
#include "platform/session/driver.h"
#include "platform/session/dump.h"
#include "platform/session/script.h"

namespace lapmon::testing {

// A store medium that keeps nothing and remembers every write it was given, in order.
class RecordingStore : public engine::Prefs::Backend {
public:
    explicit RecordingStore(std::vector<engine::Prefs::Op>& writes) : writes_(writes) {}
    engine::Prefs::Map LoadAll() override { return {}; }
    void Apply(const std::vector<engine::Prefs::Op>& ops) override {
        writes_.insert(writes_.end(), ops.begin(), ops.end());
    }

private:
    std::vector<engine::Prefs::Op>& writes_;
};

// A game scene over a memory store, played through the script driver, with recording audio and
// haptics. Store keys set before Load are what the game finds at start-up; `committed_` holds
// every write the frames committed.
class BoardScene : public ::testing::Test {
protected:
    BoardScene() { engine::Random::Seed(7); }

    // Plays the content of another folder (an edited copy of the shipped one); before Load.
    void UseContent(const std::string& folder) { data_ = LoadGameData(folder); }
    const Tuning& tuning() const { return data_.content.tuning; }

    void Load(const std::string& scene = "starter1") {
        if (engine_.world().SceneCount() == 0) RegisterScenes(engine_.world(), data_);
        engine_.world().LoadSceneNow(*engine_.world().SceneIndex(scene));
        driver_.Frame();
    }
    void Play(const std::string& script) {
        std::istringstream in(script);
        driver_.Run(session::ParseScript(in));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) driver_.Frame();
    }
    nlohmann::json Dump() { return nlohmann::json::parse(session::DumpState(engine_)); }

    engine::Prefs& prefs() { return engine_.prefs(); }
    engine::World& world() { return engine_.world(); }
    KelmManager& manager() { return *KelmManager::live; }
    TileManager& board() { return *manager().tileManager; }
    Tile& tile(int id) { return *board().tiles.at(id); }
    Monster* monster(int id) { return tile(id).GetMonsterData(); }

    // A saved monster on tile `id`, read when the board is laid out.
    void Record(int id, MonsterName species, int level, int shiny = 0) {
        prefs().SetInt("monster" + std::to_string(id), static_cast<int>(species));
        prefs().SetInt("monsterlevel" + std::to_string(id), level);
        prefs().SetInt("shiny" + std::to_string(id), shiny);
    }
    bool HasRecord(int id) { return prefs().HasKey("monster" + std::to_string(id)); }

    BattleManager& battle() { return *world().FindFirstObjectOfType<BattleManager>(true); }
    StarterIntroManager& intro() { return *world().FindFirstObjectOfType<StarterIntroManager>(true); }
    GaugeBarController& gauge() {
        return *battle().gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>();
    }
    // Taps when the needle is where the aim wants it, until the battle is decided, then waits for
    // the way back. Aimed to win: at the zone that hurts the rival (a monster whose high attack
    // heals takes the low one); aimed to lose: at the red edge.
    std::string FightOut(bool toWin) {
        const bool highHeals = battle().playerMonster && battle().playerMonster->healAttackNo == 2;
        for (int frame = 0; frame < 60 * 300 && !battle().battleEnded; ++frame) {
            float angle = std::fabs(gauge().currentAngle);
            bool aimed = !toWin ? angle > 38 : highHeals ? angle > 20 && angle < 33 : angle < 5;
            if (battle().playersTurn && gauge().isMoving && aimed)
                Play("tap hitBtn\n");
            else
                Frames(1);
        }
        std::string winner = Dump()["battle"]["winner"].is_null() ? "" : Dump()["battle"]["winner"];
        Play(toWin ? "wait 2.6\n" : "wait 3.6\n");
        return winner;
    }

    int ClipsPlayed(const std::string& clip) const {
        int count = 0;
        for (const auto& call : audio_.calls())
            if (call.kind == engine::AudioCall::Kind::PlayClip && call.clip == clip) ++count;
        return count;
    }

    engine::AudioOutRecorder audio_;
    engine::AudioOut::Scope audioScope_{audio_};
    engine::HapticsRecorder haptics_;
    engine::Haptics::Scope hapticsScope_{haptics_};
    GameData data_ = LoadGameData(DefaultContentFolder());
    std::vector<engine::Prefs::Op> committed_;
    engine::Engine engine_{std::make_unique<engine::Prefs>(std::make_unique<RecordingStore>(committed_))};
    std::ostringstream out_;
    session::ScriptDriver driver_{engine_, out_, [this] { return session::DumpState(engine_); }};
};

}  // namespace lapmon::testing
