#pragma once

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A choice among texts. The caption label, when set, shows the chosen option. A click opens the
// list under it: one button per option, named after the list with the option's index
// ("abDropdownItem0"), each with its label ("abDropdownItem0Label"); a click on one chooses it
// and closes the list.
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

    // The list's own rectangle, below the control; its items are made as the options change.
    RectTransform* list() const { return list_.get(); }
    void SetList(RectTransform* list);
    Color itemColor{1, 1, 1, 1};
    Color itemTextColor{0, 0, 0, 1};
    int itemFontSize = 40;
    bool expanded() const;
    void Show();
    void Hide();
    void OnPointerClick() override;

private:
    int ClampIndex(int index) const;
    void RefreshCaption();
    void RefreshItems();
    void MakeItem(int index);

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<Text> captionText_;
    Ref<RectTransform> list_;
    std::vector<Ref<GameObject>> items_;
};

}  // namespace engine
