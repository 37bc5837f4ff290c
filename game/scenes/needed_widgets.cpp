/*
 * Keeps a map from widget name to a test on widget kinds. Check holds a loaded layout against it,
 * while Listed and AllowKinds hold the code's own lookups against it. A layout that falls short
 * raises DataError; a repeated name or a lookup the list does not cover raises std::logic_error.
 */
#include "game/scenes/needed_widgets.h"

#include <stdexcept>

#include "engine/core/json_reader.h"

namespace lapmon {

NeededWidgets::NeededWidgets(std::initializer_list<Group> groups) {
    for (const Group& group : groups)
        for (std::string_view name : group.names)
            if (!needs_.emplace(std::string(name), group.fits).second)
                throw std::logic_error("widget " + std::string(name) + " is listed twice");
}

namespace {

// The widgets FindWidget finds, by name, each the first it would find: a grid's template is not searched.
void Index(const std::vector<engine::WidgetDef>& widgets, std::map<std::string_view, const engine::WidgetDef*>& index) {
    for (const engine::WidgetDef& def : widgets) {
        // emplace keeps an existing entry, so the first widget in depth-first order, parent before
        // children, wins a repeated name.
        index.emplace(def.name, &def);
        if (def.kind != engine::WidgetKind::Grid) Index(def.children, index);
    }
}

}  // namespace

void NeededWidgets::Check(const engine::Layout& layout) const {
    std::map<std::string_view, const engine::WidgetDef*> index;
    Index(layout.widgets, index);
    for (const auto& [name, fits] : needs_) {
        const auto found = index.find(name);
        const engine::WidgetDef* def = found == index.end() ? nullptr : found->second;
        const char* fault = !def               ? "no widget of that name"
                            : !fits(def->kind) ? "a widget of another kind than the game needs"
                                               : nullptr;
        if (fault) throw engine::DataError(layout.source + ": widgets: " + engine::Quoted(name) + ": " + fault);
    }
}

NeededWidgets::Fits NeededWidgets::Listed(const std::string& name) const {
    auto found = needs_.find(name);
    if (found == needs_.end()) throw std::logic_error("widget " + name + " is looked up but not listed as needed");
    return found->second;
}

void NeededWidgets::AllowKinds(const std::string& name, Fits asked) const {
    Fits listed = Listed(name);
    // The listed test may be narrower than the one asked, not wider: each kind it accepts must
    // pass both. Kinds are counted from 0 through kLastWidgetKind, so one numbered past that would
    // go untested.
    for (int kind = 0; kind <= static_cast<int>(engine::kLastWidgetKind); ++kind)
        if (listed(static_cast<engine::WidgetKind>(kind)) && !asked(static_cast<engine::WidgetKind>(kind)))
            throw std::logic_error("widget " + name + " is listed with a kind that may lack what the code asks of it");
}

}  // namespace lapmon
