#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine {

void Dropdown::ClearOptions() {
    options_.clear();
    SetValueWithoutNotify(0);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    SetValueWithoutNotify(value_);
}

void Dropdown::SetValue(int index) {
    int previous = value_;
    SetValueWithoutNotify(index);
    if (value_ != previous) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = ClampIndex(index);
    RefreshCaption();
}

std::string Dropdown::selectedText() const { return options_.empty() ? std::string() : options_[value_]; }

void Dropdown::SetCaptionText(Text* caption) {
    captionText_ = caption;
    RefreshCaption();
}

int Dropdown::ClampIndex(int index) const {
    return options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::RefreshCaption() {
    if (Text* caption = captionText_.get()) caption->SetText(selectedText());
}

}  // namespace engine
