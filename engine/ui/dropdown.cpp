/*
 * Keeps the chosen index, the caption and the item buttons in step with the option list. A change
 * of options clamps the index again and rewrites the caption, then adds or destroys items until
 * there is one per option. A click on an item comes back through SetValue, which tells listeners
 * if the index moved, and then hides the list.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace engine {

void Dropdown::ClearOptions() {
    options_.clear();
    // The options must already be empty here, so that the index falls to 0 and the caption goes
    // blank. Listeners are not told.
    SetValueWithoutNotify(0);
    RefreshItems();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    // Setting the same index again is not idle: when the first options arrive, index 0 starts to
    // mean a real option and the caption has to show it.
    SetValueWithoutNotify(value_);
    RefreshItems();
}

void Dropdown::SetValue(int index) {
    int previous = value_;
    SetValueWithoutNotify(index);
    // Compared after clamping: with three options and index 2 chosen, SetValue(7) lands on 2 again
    // and stays silent.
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

void Dropdown::SetList(RectTransform* list) {
    list_ = list;
    RefreshItems();
}

bool Dropdown::expanded() const {
    const RectTransform* list = list_.get();
    return list && list->gameObject().activeSelf();
}

void Dropdown::Show() {
    if (RectTransform* list = list_.get()) list->gameObject().SetActive(true);
}

void Dropdown::Hide() {
    if (RectTransform* list = list_.get()) list->gameObject().SetActive(false);
}

void Dropdown::OnPointerClick() { expanded() ? Hide() : Show(); }

int Dropdown::ClampIndex(int index) const {
    // The empty case needs its own answer, because std::clamp is undefined when the upper bound
    // (-1 here) lies below the lower one.
    return options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::RefreshCaption() {
    if (Text* caption = captionText_.get()) caption->SetText(selectedText());
}

// One item per option, stacked down from the list's top, each as tall as the control.
void Dropdown::RefreshItems() {
    RectTransform* list = list_.get();
    if (!list) return;
    // References to destroyed items go first, since the loops below dereference what remains.
    std::erase_if(items_, [](const Ref<GameObject>& item) { return !item; });
    while (items_.size() > options_.size()) {
        world().Destroy(items_.back().get());
        items_.pop_back();
    }
    for (int i = static_cast<int>(items_.size()); i < static_cast<int>(options_.size()); ++i) MakeItem(i);
    // MakeItem leaves its label without text; this loop fills it in.
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->GetComponentInChildren<Text>(true)->SetText(options_[i]);
    const RectTransform* own = GetComponent<RectTransform>();
    Vec2 itemSize = own ? own->sizeDelta() : Vec2{100, 100};
    list->SetSizeDelta({itemSize.x, itemSize.y * static_cast<float>(options_.size())});
}

// Needs a live list, which RefreshItems has checked, and an index equal to the number of items so
// far, because the new item goes on the end.
void Dropdown::MakeItem(int index) {
    RectTransform* list = list_.get();
    const std::string name = gameObject().name() + "Item" + std::to_string(index);
    const RectTransform* own = GetComponent<RectTransform>();
    Vec2 itemSize = own ? own->sizeDelta() : Vec2{100, 100};
    GameObject* item = world().CreateObject(name, &list->transform());
    auto* rect = item->AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta(itemSize);
    // Measured down from the list's top edge: with items 60 high, item 2 sits at y = -120.
    rect->SetAnchoredPosition({0, -itemSize.y * static_cast<float>(index)});
    auto* image = item->AddComponent<Image>();
    image->SetColor(itemColor);
    auto* button = item->AddComponent<Button>();
    button->SetTargetGraphic(image);
    // Holds a Ref instead of a bare pointer, so a click that arrives after the drop-down is gone
    // does nothing.
    button->onClick.AddListener([self = Ref<Dropdown>(this), index] {
        if (!self) return;
        self->SetValue(index);
        self->Hide();
    });
    GameObject* label = world().CreateObject(name + "Label", &item->transform());
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->SetColor(itemTextColor);
    text->SetFontSize(itemFontSize);
    text->SetRaycastTarget(false);
    items_.emplace_back(item);
}

}  // namespace engine
