/*
 * Plays script commands by feeding the engine simulated input. CheckNames can vet the names in a
 * script before Run passes its commands to Execute, where the input verbs change raw_ and call
 * Frame to step the engine. raw_ lasts from one command to the next, so a pointer put down by a
 * hold stays down through later waits. PointOf turns a name into a screen point, trying a tile
 * first, then a widget, then an object's projected world position. Commands that cannot be carried
 * out throw a ScriptError with their line.
 */
#include "platform/session/driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/physics/camera.h"
#include "engine/services/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/manager/battle_starter.h"
#include "game/manager/kelm_manager.h"
#include "platform/session/message.h"
#include "platform/session/widget_reach.h"

namespace lapmon::session {
namespace {

constexpr std::string_view kTilePrefix = "tile:";

// The tile named `tile:N`, active or not; null for any other name.
Tile* FindTile(const engine::World& world, const std::string& name) {
    // With position 0, rfind tests only the start of the name.
    if (name.rfind(kTilePrefix, 0) != 0) return nullptr;
    const char* first = name.data() + kTilePrefix.size();
    const char* last = name.data() + name.size();
    int id = 0;
    // Leading zeros are accepted, so "tile:07" finds the tile 7. from_chars takes a minus sign but
    // no plus, which is why the minus needs a test of its own below.
    auto [end, error] = std::from_chars(first, last, id);
    // A number too large for an int names no tile, as does a sign or anything after the digits.
    if (first == last || *first == '-' || error != std::errc() || end != last) return nullptr;
    for (Tile* tile : world.FindObjectsOfType<Tile>(true))
        if (tile->tileID == id) return tile;
    return nullptr;
}

}  // namespace

ScriptDriver::ScriptDriver(engine::Engine& engine, std::ostream& out, Dumper dump, Stepper step,
                           engine::SimulatedAdNetwork* adverts)
    : engine_(engine), out_(out), dump_(std::move(dump)), step_(std::move(step)), adverts_(adverts) {
    // The default stepper captures this driver's address, so a copied or moved driver would still
    // step through the old one.
    if (!step_) step_ = [this](float dt, const engine::RawInput& raw) { engine_.Step(dt, raw); };
}

// With no current application this is false, so a script can run without one.
bool ScriptDriver::quitRequested() const {
    return engine::Application::HasCurrent() && engine::Application::Current().quitRequested();
}

void ScriptDriver::AlsoKnow(const std::vector<std::string>& names, const std::string& where) {
    // try_emplace keeps the first place recorded for a name, so the order of these calls decides
    // which scene NotHereError reports.
    for (const auto& name : names) otherScenesNames_.try_emplace(name, where);
}

// Adds the names as FindTile spells them: a count of 3 gives tile:0, tile:1 and tile:2.
void ScriptDriver::AlsoKnowTiles(int count, const std::string& where) {
    for (int id = 0; id < count; ++id)
        otherScenesNames_.try_emplace(std::string(kTilePrefix) + std::to_string(id), where);
}

// Counts hidden objects too; PointOf relies on this to tell a hidden object from an absent one.
// Destroyed objects can still be in the world's list and are passed over.
bool ScriptDriver::SceneHas(const std::string& name) const {
    if (FindTile(engine_.world(), name)) return true;
    for (const auto& object : engine_.world().objects())
        if (!object->destroyed() && object->name() == name) return true;
    return false;
}

// Accepts a name found in the current scene or recorded for another one. Whether it can be reached
// when its command runs is left to PointOf.
void ScriptDriver::CheckNames(const std::vector<ScriptCommand>& commands) const {
    for (const auto& command : commands) {
        bool takesNames = command.verb == "tap" || command.verb == "hold" || command.verb == "drag";
        // The second argument of "choose" is an option's text, not an object's name, so only the
        // first is checked; a "drag" has both its ends checked.
        size_t names = command.verb == "choose" ? 1 : takesNames ? command.args.size() : 0;
        for (size_t i = 0; i < names; ++i)
            if (!SceneHas(command.args[i]) && !otherScenesNames_.contains(command.args[i]))
                throw ScriptError(LineError(command.line, Echo(command.args[i]) + " names nothing in any scene"));
    }
}

void ScriptDriver::Run(const std::vector<ScriptCommand>& commands) {
    for (const auto& command : commands) {
        // Tested between commands only: a long wait runs all its frames before a quit ends the
        // script, and the remaining commands are then skipped without an error.
        if (quitRequested()) return;
        Execute(command);
    }
}

// Steps once, then clears the key press, typed text and erasures so that they reach the engine for
// one frame only. The pointer's position and pressed state are kept.
void ScriptDriver::Frame() {
    step_(kFrameSeconds, raw_);
    raw_.spacePressed = false;
    raw_.typedText.clear();
    raw_.erasedCharacters = 0;
}

void ScriptDriver::Execute(const ScriptCommand& command) {
    const std::string& verb = command.verb;
    // The parser checked every number against its range, so each fits what it is used as.
    auto number = [&](size_t i) { return static_cast<float>(command.numbers.at(i)); };
    auto frameCount = [&] {
        // Seconds are rounded to the nearest whole frame, so a wait shorter than half a frame runs
        // none.
        double frames = verb == "wait" ? std::round(command.numbers.at(0) / kFrameSeconds) : command.numbers.at(0);
        return static_cast<long>(frames);
    };
    if (verb == "wait" || verb == "frames") {
        for (long frames = frameCount(); frames > 0; --frames) Frame();
    } else if (verb == "tap") {
        Tap(PointOf(command, command.args[0]));
    } else if (verb == "tapxy") {
        Tap({number(0), number(1)});
    } else if (verb == "hold" || verb == "holdxy") {
        // The pointer stays down after this command. A second hold without a release moves it
        // while pressed, and so drags.
        raw_.pointerPosition = verb == "hold" ? PointOf(command, command.args[0]) : engine::Vec2{number(0), number(1)};
        raw_.pointerDown = true;
        Frame();
    } else if (verb == "release") {
        raw_.pointerDown = false;
        Frame();
    } else if (verb == "drag") {
        // Both points are worked out before the pointer goes down, so a target that moves during
        // the drag is not followed. The second is asked for as a drop target.
        Drag(PointOf(command, command.args[0]), PointOf(command, command.args[1], true));
    } else if (verb == "key") {
        if (command.args[0] == "space") raw_.spacePressed = true;
        if (command.args[0] == "backspace") raw_.erasedCharacters = 1;
        Frame();
    } else if (verb == "type") {
        Type(command);
    } else if (verb == "choose") {
        Choose(command);
    } else if (verb == "ad") {
        // This command only sets the outcome for the next advert; it runs no frame.
        if (!adverts_) throw ScriptError(LineError(command.line, "'ad' needs the advert network"));
        adverts_->SetNextOutcome(*engine::SimulatedAdNetwork::OutcomeFromText(command.args[0]));
    } else if (verb == "battle") {
        StartBattle(command);
    } else if (verb == "dump") {
        out_ << dump_() << '\n';
        // Flushed at once, so that whoever reads the stream has the whole dump before the next
        // command runs.
        out_.flush();
    } else {
        throw ScriptError(LineError(command.line, Echo(verb) + " cannot run here yet"));
    }
}

// As the game manager starts one: the scene in battle mode, then the battle.
void ScriptDriver::StartBattle(const ScriptCommand& command) {
    if (!BeginBattle(command.args[0], command.args[1]))
        throw ScriptError(LineError(command.line, "battle: this scene has no battle"));
    // BeginBattle runs no frame itself, so this one lets the engine take up the new battle before
    // the next command.
    Frame();
}

// Returns false, with nothing changed and no observer told, when there is no live manager, no
// battle starter or no such species. Any kind other than "quick" starts a battle that is not
// quick.
bool ScriptDriver::BeginBattle(const std::string& species, const std::string& kind) {
    KelmManager* manager = KelmManager::live.get();
    BattleStarter* battle = manager ? manager->battleManager.get() : nullptr;
    std::optional<MonsterName> name = MonsterNameFromText(species);
    if (!battle || !name) return false;
    // The observer gets the text of a script line, in the form Act parses, before the battle
    // begins.
    if (actionObserver_) actionObserver_("battle " + species + " " + kind);
    manager->BattleAdjust();
    battle->BattleTime(*name, kind == "quick");
    return true;
}

// Carries out one action written as a script line. Anything but a battle with two arguments is
// ignored, a battle that cannot start is passed over in silence, and no frame is run.
void ScriptDriver::Act(const std::string& action) {
    ScriptCommand command = ParseLine(action, 0);
    if (command.verb == "battle" && command.args.size() == 2) BeginBattle(command.args[0], command.args[1]);
}

// The text goes to the focused entry as keys would bring it. It is never echoed: it may be a
// password.
void ScriptDriver::Type(const ScriptCommand& command) {
    engine::InputField* field = engine::InputField::Focused();
    if (!field || !field->IsInteractable())
        throw ScriptError(LineError(command.line, "type: no text entry has the focus (tap one first)"));
    // The whole text arrives in a single frame, and Frame clears it afterwards so that it is not
    // typed twice.
    raw_.typedText = command.args[0];
    Frame();
}

// As a finger does it: open the list, then tap the option.
void ScriptDriver::Choose(const ScriptCommand& command) {
    const std::string& name = command.args[0];
    // Found first, so a list that is hidden, covered or off screen is refused before its options
    // are looked at.
    engine::Vec2 at = PointOf(command, name);
    // A tile is found by its number, not as an object of that name.
    engine::GameObject* object = engine_.world().Find(name);
    engine::Dropdown* dropdown = object ? object->GetComponent<engine::Dropdown>() : nullptr;
    if (!dropdown) throw ScriptError(LineError(command.line, "choose: " + Echo(name) + " is no drop-down list"));
    const std::vector<std::string>& options = dropdown->options();
    // The text must match exactly; among equal options the first is taken.
    auto option = std::find(options.begin(), options.end(), command.args[1]);
    if (option == options.end()) {
        std::string known;
        for (const std::string& o : options) known += (known.empty() ? "" : ", ") + o;
        throw ScriptError(LineError(command.line, "choose: " + Echo(name) + " has no option " + Echo(command.args[1]) +
                                                      " (it has " + Echo(known) + ")"));
    }
    if (!dropdown->expanded()) Tap(at);
    // An option's object is named after the list and its index from 0: the third option of "Lang"
    // is "LangItem2". It is looked up after the opening tap, so its point is that of the open
    // list.
    Tap(PointOf(command, name + "Item" + std::to_string(option - options.begin())));
}

// Press and release take a frame each, so that the engine sees both states. A pointer still held
// from an earlier command ends up released as well.
void ScriptDriver::Tap(engine::Vec2 at) {
    raw_.pointerPosition = at;
    raw_.pointerDown = true;
    Frame();
    raw_.pointerDown = false;
    Frame();
}

void ScriptDriver::Drag(engine::Vec2 from, engine::Vec2 to) {
    raw_.pointerPosition = from;
    raw_.pointerDown = true;
    Frame();
    for (int i = 1; i <= kDragFrames; ++i) {
        // The cast avoids integer division, which would give 0 until the last step. t ends at
        // exactly 1, so the pointer reaches the target while still pressed and is released there
        // in a frame of its own; with four drag frames it would be 0.25, 0.5, 0.75 and 1.
        float t = static_cast<float>(i) / kDragFrames;
        raw_.pointerPosition = from + (to - from) * t;
        Frame();
    }
    raw_.pointerDown = false;
    Frame();
}

engine::Vec2 ScriptDriver::PointOf(const ScriptCommand& command, const std::string& name, bool asDropTarget) const {
    if (auto point = TilePoint(name, asDropTarget)) return ProjectedPoint(command, name, *point);
    engine::GameObject* object = engine_.world().Find(name);
    // Find gave nothing although the scene holds the name, which is taken to mean that the object
    // is hidden.
    if (!object && SceneHas(name))
        throw ScriptError(LineError(command.line, command.verb + ": " + Echo(name) + " is hidden at this line"));
    if (!object) throw ScriptError(NotHereError(command, name));
    if (auto point = WidgetPoint(command, *object)) return *point;
    return ProjectedPoint(command, name, object->transform().position());
}

// Tells a name that belongs to another scene, which CheckNames lets through, from one that no
// scene has.
std::string ScriptDriver::NotHereError(const ScriptCommand& command, const std::string& name) const {
    auto known = otherScenesNames_.find(name);
    if (known == otherScenesNames_.end()) return LineError(command.line, Echo(name) + " names nothing in any scene");
    return LineError(command.line, command.verb + ": " + Echo(name) + " is not in the scene '" +
                                       engine_.world().sceneName() + "' at this line; it is in " + known->second);
}

engine::Vec2 ScriptDriver::ProjectedPoint(const ScriptCommand& command, const std::string& name,
                                          engine::Vec3 world) const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw ScriptError(LineError(command.line, "no camera to find " + Echo(name) + " on the screen"));
    engine::Vec3 screen = camera->WorldToScreenPoint(world);
    // The depth is dropped, as the pointer has only x and y.
    return {screen.x, screen.y};
}

// A tile's monster stands on its anchor; the drop target lies under the same point.
std::optional<engine::Vec3> ScriptDriver::TilePoint(const std::string& name, bool asDropTarget) const {
    Tile* tile = FindTile(engine_.world(), name);
    if (!tile) return std::nullopt;
    Monster* monster = tile->GetMonsterData();
    // A drop target skips the monster and uses the tile's anchor, or the tile's own position when
    // it has no anchor.
    if (monster && !asDropTarget) return monster->transform().position();
    if (engine::Transform* anchor = tile->monsterParent.get()) return anchor->position();
    return tile->transform().position();
}

// The centre of a widget on a screen-space canvas, in screen pixels, where a finger can press it.
std::optional<engine::Vec2> ScriptDriver::WidgetPoint(const ScriptCommand& command,
                                                      const engine::GameObject& object) const {
    std::optional<WidgetReach> reach = ReachOf(object);
    // An empty result sends PointOf on to the projected position; a widget that is off screen or
    // covered throws instead.
    if (!reach) return std::nullopt;
    const std::string where = command.verb + ": " + Echo(object.name());
    if (!reach->centreOnScreen) throw ScriptError(LineError(command.line, where + " is off screen at this line"));
    if (reach->coveredBy)
        throw ScriptError(
            LineError(command.line, where + " is covered by " + Echo(reach->coveredBy->name()) + " at this line"));
    const auto* canvas = object.GetComponentInParent<engine::Canvas>();
    return canvas->CanvasToScreenPoint(reach->box.center(), engine_.input().screenSize());
}

}  // namespace lapmon::session
