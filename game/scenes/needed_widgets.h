#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/layout.h"

namespace lapmon {

// The widgets of a layout that the code building its scene looks up, each with the component it
// needs there. The layout is checked against them when the content loads, by name, without building
// anything; `WidgetIndex` refuses a lookup they do not allow, so the list cannot fall behind the code.
class NeededWidgets {
public:
    using Fits = bool (*)(engine::WidgetKind);
    struct Group {
        Fits fits;
        std::vector<std::string_view> names;
    };
    template <class T>
    static Group Of(std::vector<std::string_view> names) {
        return {&engine::BuildsComponent<T>, std::move(names)};
    }
    // Widgets looked up as objects, of any kind.
    static Group Any(std::vector<std::string_view> names) { return Of<engine::RectTransform>(std::move(names)); }

    NeededWidgets(std::initializer_list<Group> groups);

    // Throws DataError naming the layout's file and the first widget it lacks or has of another kind.
    void Check(const engine::Layout& layout) const;
    // Throws std::logic_error when `name` is not listed, or listed with a kind that may lack a T.
    void Allow(const std::string& name) const { Listed(name); }
    template <class T>
    void Allow(const std::string& name) const {
        AllowKinds(name, &engine::BuildsComponent<T>);
    }

private:
    Fits Listed(const std::string& name) const;
    void AllowKinds(const std::string& name, Fits asked) const;
    std::map<std::string, Fits, std::less<>> needs_;
};

}  // namespace lapmon
