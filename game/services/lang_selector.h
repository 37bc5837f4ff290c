#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace lapmon {

// One entry of the settings panel's language list.
class LangSelector : public engine::ComponentOf<LangSelector> {
public:
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Image> icon;

    // Binds the entry to `lang`: its flag shows, and a press makes it the current language and
    // then calls `onChoose` (when set).
    void Init(const std::string& lang, std::function<void()> onChoose);
    const std::string& lang() const { return _lang; }

private:
    std::string _lang;
};

}  // namespace lapmon
