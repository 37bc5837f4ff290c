/*
 * Builds one small hand-made layout and holds two guards against it. The first compares a list of
 * needed widgets with the layout's definitions, before a world exists, and reports a fault as bad
 * data. The second builds the same layout and looks widgets up through an index that carries the
 * list, where a lookup outside the list is a logic error.
 */
#include "game/scenes/widget_index.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {
namespace {

engine::WidgetDef Widget(const char* name, engine::WidgetKind kind) {
    engine::WidgetDef def;
    def.name = name;
    def.kind = kind;
    return def;
}

// A panel holding a button, and a grid whose template is named only in its copies.
engine::Layout PanelLayout() {
    engine::Layout layout;
    layout.source = "panel.json";
    engine::WidgetDef panel = Widget("panel", engine::WidgetKind::Group);
    panel.children.push_back(Widget("okButton", engine::WidgetKind::Button));
    engine::WidgetDef grid = Widget("slots", engine::WidgetKind::Grid);
    grid.repeat = 2;
    // The copies are numbered from this name, so after building there is a slot0 but the bare name
    // finds nothing.
    grid.children.push_back(Widget("slot", engine::WidgetKind::Image));
    layout.widgets = {panel, grid};
    return layout;
}

TEST(NeededWidgets, TheLayoutIsCheckedByNameAndKindWithoutBuilding) {
    const engine::Layout layout = PanelLayout();
    EXPECT_NO_THROW(
        NeededWidgets({NeededWidgets::Any({"panel", "slots"}), NeededWidgets::Of<engine::Image>({"okButton"})})
            .Check(layout));
    // Each list holds one fault at most, so the message expected beside it can be compared whole,
    // with the layout's source in front.
    const std::pair<NeededWidgets, const char*> refused[] = {
        {{NeededWidgets::Of<engine::Button>({"panel"})}, "\"panel\": a widget of another kind than the game needs"},
        {{NeededWidgets::Of<engine::Text>({"okButton"})}, "\"okButton\": a widget of another kind than the game needs"},
        {{NeededWidgets::Any({"slot"})}, "\"slot\": no widget of that name"},
        {{NeededWidgets::Any({"panel", "closeButton"})}, "\"closeButton\": no widget of that name"}};
    for (const auto& [needed, fault] : refused) {
        SCOPED_TRACE(fault);
        try {
            needed.Check(layout);
            // This failure does not end the test, so the remaining lists are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("panel.json: widgets: ") + fault);
        }
    }
}

// The content check reads the list, so a lookup the list does not allow is the code's fault.
TEST(NeededWidgets, TheIndexRefusesLookupsTheListDoesNotAllow) {
    engine::World world;
    const engine::Layout layout = PanelLayout();
    const NeededWidgets needed{NeededWidgets::Any({"panel"}), NeededWidgets::Of<engine::Image>({"okButton"})};
    WidgetIndex ui(*engine::BuildLayout(world, layout), layout, needed);
    EXPECT_EQ(ui.Object("panel")->name(), "panel");
    // The widget is a button, yet it is listed and fetched as an image; both the list and the
    // lookup accept that.
    EXPECT_NE(ui.Get<engine::Image>("okButton"), nullptr);
    EXPECT_THROW(ui.Get<engine::Button>("okButton"), std::logic_error);  // listed as any image
    // The panel is listed by name alone, so Object finds it while a typed lookup is refused.
    EXPECT_THROW(ui.Get<engine::Image>("panel"), std::logic_error);
    EXPECT_THROW(ui.Object("slot0"), std::logic_error);
}

}  // namespace
}  // namespace lapmon
