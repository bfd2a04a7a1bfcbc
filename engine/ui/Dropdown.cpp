/*
 * Keeps a chosen index and its caption in step with the options, and builds the open list on
 * demand as a separate object tree. Show makes a canvas holding a full-screen blocker and a panel
 * with one button per option. A click on the blocker or on an entry leads to Hide, which destroys
 * the tree. The handle to that tree is also the expanded flag, so it must be reset whenever the
 * list goes away.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Dropdown::SetValue(int value) {
    int before = value_;
    // The clamped result is compared, not the request: with three options and index 2 chosen,
    // SetValue(9) stays at 2 and notifies nobody.
    SetValueWithoutNotify(value);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
    int last = static_cast<int>(options.size()) - 1;
    // With no options last is -1, and std::clamp needs its low bound not above its high one, so
    // that case is handled apart.
    value_ = last < 0 ? 0 : std::clamp(value, 0, last);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const DropdownOption* o = selected();
    if (captionText) captionText->text = o ? o->text : "";
    if (captionImage) {
        captionImage->sprite = o ? o->image : nullptr;
        // An enabled Image without a sprite would show as a filled box, so it is switched off
        // instead.
        captionImage->SetEnabled(o && o->image);
    }
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& labels) {
    for (auto& l : labels)
        options.push_back({l, nullptr, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

const DropdownOption* Dropdown::selected() const {
    // The options are public and can shrink without value_ following, so the index is checked on
    // each call.
    if (value_ < 0 || value_ >= static_cast<int>(options.size())) return nullptr;
    return &options[static_cast<size_t>(value_)];
}

void Dropdown::OnPointerClick() {
    if (IsExpanded())
        Hide();
    else
        Show();
}

Ref<Button> Dropdown::ItemButton(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<size_t>(index)];
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options.empty()) return;
    auto own = rectTransform();
    auto ownCanvas = own ? own->canvas() : Ref<Canvas>();
    if (!own || !ownCanvas) return;
    Rect box = own->worldRect();
    float factor = ownCanvas->scaleFactor();
    // The layout below divides by this factor.
    if (factor <= 0) return;

    // A canvas of its own keeps the list in front of every other control.
    list_ = GameObject::Create(name() + " List");
    auto canvas = list_->AddComponent<Canvas>();
    canvas->referenceResolution = ownCanvas->referenceResolution;
    canvas->matchWidthOrHeight = ownCanvas->matchWidthOrHeight;
    canvas->shrinkToFit = ownCanvas->shrinkToFit;
    canvas->sortingOrder = 30000;
    list_->AddComponent<RectTransform>()->Stretch();
    // The listeners hold this handle and test it before use, since the dropdown may be gone when a
    // click arrives.
    Ref<Dropdown> me = self<Dropdown>();

    auto blocker = GameObject::Create("Blocker", &list_->transform());
    blocker->AddComponent<RectTransform>()->Stretch();
    // Clear in colour but still a raycast target by default, so it catches clicks outside the
    // panel.
    blocker->AddComponent<Image>()->color = Color::Clear();
    blocker->AddComponent<Button>()->onClick.AddListener([me] {
        if (me) me->Hide();
    });

    // Sizes are worked out in screen pixels and divided by the factor later, because RectTransform
    // multiplies it back in. With itemHeight 40, factor 1.5 and five options, rows are 60 and the
    // list 300 pixels high; a control at y 200 has no room below, so the list starts at its top
    // edge.
    float rowPx = itemHeight > 0 ? itemHeight * factor : box.height;
    float listPx = rowPx * static_cast<float>(options.size());
    // Below the control when there is room, otherwise above it.
    float bottom = box.y - listPx >= 0 ? box.y - listPx : box.yMax();
    auto panel = GameObject::Create("Content", &list_->transform());
    auto prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0, 0};
    prt->pivot = {0, 0};
    prt->anchoredPosition = {box.x / factor, bottom / factor};
    prt->sizeDelta = {box.width / factor, listPx / factor};
    panel->AddComponent<Image>()->color = listColor;

    items_.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        auto item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text,
                                       &panel->transform());
        auto irt = item->AddComponent<RectTransform>();
        // Each row spans the panel's width and hangs from its top edge, row i lying i row heights
        // down.
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        irt->anchoredPosition = {0, -rowPx * static_cast<float>(i) / factor};
        irt->sizeDelta = {0, rowPx / factor};
        auto bg = item->AddComponent<Image>();
        bg->color = static_cast<int>(i) == value_ ? selectedItemColor : Color::Clear();
        auto button = item->AddComponent<Button>();
        int index = static_cast<int>(i);
        button->onClick.AddListener([me, index] {
            if (!me) return;
            // Closing first means onValueChanged listeners find the list already closed and may
            // open it again.
            me->Hide();
            me->SetValue(index);
        });
        items_.push_back(button);

        auto label = GameObject::Create("Item Label", &item->transform());
        auto lrt = label->AddComponent<RectTransform>();
        lrt->Stretch();
        // With the centred pivot this leaves 10 reference pixels free on each side.
        lrt->sizeDelta = {-20, 0};
        auto text = label->AddComponent<Text>();
        text->text = options[i].text;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->wrap = false;
        if (captionText) {
            text->fontSize = captionText->fontSize;
            text->font = captionText->font;
        }
    }
}

void Dropdown::Hide() {
    items_.clear();
    // Does nothing when the list is closed, so OnDisable and OnDestroy can both call Hide.
    if (list_) Destroy(list_);
    list_.Reset();
}

}  // namespace engine
