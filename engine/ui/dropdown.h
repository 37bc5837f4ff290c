#pragma once

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A choice among texts. The caption label, when set, shows the chosen option.
class Dropdown : public ComponentOf<Dropdown, Selectable> {
public:
    UiEvent<int> onValueChanged;

    const std::vector<std::string>& options() const { return options_; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);
    // The index of the chosen option; 0 while there are none.
    int value() const { return value_; }
    // Kept within the options; listeners hear of a change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The chosen option's text, empty while there are none.
    std::string selectedText() const;

    Text* captionText() const { return captionText_.get(); }
    void SetCaptionText(Text* caption);

private:
    int ClampIndex(int index) const;
    void RefreshCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<Text> captionText_;
};

}  // namespace engine
