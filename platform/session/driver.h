#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/services/simulated_ad_network.h"
#include "platform/session/script.h"

namespace lapmon::session {

// Runs script commands against an engine in frames of exactly 1/60 s of real time, feeding the
// pointer as a finger would.
class ScriptDriver {
public:
    using Dumper = std::function<std::string()>;
    // Runs one frame of the game; the engine's own step unless the run wraps it.
    using Stepper = std::function<void(float realDeltaSeconds, const engine::RawInput& raw)>;
    static constexpr float kFrameSeconds = 1.0f / 60;
    static constexpr int kDragFrames = 10;

    // `adverts`, when given, is the network that the script's `ad` lines decide.
    ScriptDriver(engine::Engine& engine, std::ostream& out, Dumper dump, Stepper step = {},
                 engine::SimulatedAdNetwork* adverts = nullptr);

    // Refuses a script that names an object the scene never had, before any frame runs.
    void CheckNames(const std::vector<ScriptCommand>& commands) const;
    // Names that other scenes of the run have, which a script reaches after a scene load;
    // `where` says which scenes those are and how a run gets there, for the refusal of a line
    // that names one too early.
    void AlsoKnow(const std::vector<std::string>& names, const std::string& where);
    // The `tile:N` names of a board of `count` tiles that a later scene builds.
    void AlsoKnowTiles(int count, const std::string& where);
    void Run(const std::vector<ScriptCommand>& commands);
    // Told of each command that acts on the game other than through the pointer and keys
    // ("battle spark quick"), so a run can be recorded; Act does it again, with no frame.
    void ObserveActions(std::function<void(const std::string&)> observer) { actionObserver_ = std::move(observer); }
    void Act(const std::string& action);
    void Execute(const ScriptCommand& command);
    void Frame();
    // The script stops early when the game asked to quit.
    bool quitRequested() const;
    // A finger's press and release at a point of the canvas, and a press that glides to `to`.
    void Tap(engine::Vec2 at);
    void Drag(engine::Vec2 from, engine::Vec2 to);

    // Where a name stands on the screen: a widget's centre or an object's projected position.
    // `tile:N` is the tile's monster as a place to press, its drop target as a place to let go.
    // Throws ScriptError, naming the command's line, for a name that is hidden or unknown.
    engine::Vec2 PointOf(const ScriptCommand& command, const std::string& name, bool asDropTarget = false) const;

private:
    engine::Vec2 ProjectedPoint(const ScriptCommand& command, const std::string& name, engine::Vec3 world) const;
    std::optional<engine::Vec3> TilePoint(const std::string& name, bool asDropTarget) const;
    std::optional<engine::Vec2> WidgetPoint(const ScriptCommand& command, const engine::GameObject& object) const;
    bool SceneHas(const std::string& name) const;
    void StartBattle(const ScriptCommand& command);
    bool BeginBattle(const std::string& species, const std::string& kind);
    void Type(const ScriptCommand& command);
    void Choose(const ScriptCommand& command);

    engine::Engine& engine_;
    std::ostream& out_;
    Dumper dump_;
    Stepper step_;
    std::function<void(const std::string&)> actionObserver_;
    engine::SimulatedAdNetwork* adverts_;
    engine::RawInput raw_;
    std::string NotHereError(const ScriptCommand& command, const std::string& name) const;

    // A name of another scene, and where it is.
    std::map<std::string, std::string> otherScenesNames_;
};

}  // namespace lapmon::session
