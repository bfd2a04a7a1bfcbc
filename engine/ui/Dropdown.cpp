#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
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
    // An open list would offer entries that are gone.
    Hide();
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
    const Ref<Button>& item = items_[static_cast<size_t>(index)];
    return item && item->gameObject().activeInHierarchy() ? item : Ref<Button>();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options.empty()) return;
    Build(0, true);
}

void Dropdown::Build(float startOffset, bool toChosen) {
    auto own = rectTransform();
    auto ownCanvas = own ? own->canvas() : Ref<Canvas>();
    if (!own || !ownCanvas) return;
    Rect box = own->worldRect();
    float factor = ownCanvas->scaleFactor();
    if (factor <= 0) return;
    Rect screen = ownCanvas->pixelRect();

    // A canvas of its own keeps the list in front of every other control.
    list_ = GameObject::Create(name() + " List");
    auto canvas = list_->AddComponent<Canvas>();
    canvas->referenceResolution = ownCanvas->referenceResolution;
    canvas->matchWidthOrHeight = ownCanvas->matchWidthOrHeight;
    canvas->shrinkToFit = ownCanvas->shrinkToFit;
    canvas->sortingOrder = 30000;
    list_->AddComponent<RectTransform>()->Stretch();
    Ref<Dropdown> me = self<Dropdown>();

    auto blocker = GameObject::Create("Blocker", &list_->transform());
    blocker->AddComponent<RectTransform>()->Stretch();
    blocker->AddComponent<Image>()->color = Color::Clear();
    blocker->AddComponent<Button>()->onClick.AddListener([me] {
        if (me) me->Hide();
    });

    const int count = static_cast<int>(options.size());
    const float shorter = std::min(screen.width, screen.height);
    const float rowPx =
        std::max(itemHeight > 0 ? itemHeight * factor : box.height, minItemShare * shorter);
    const float margin = 0.02f * shorter;
    const float roomBelow = box.y - screen.y - margin;
    const float roomAbove = screen.yMax() - topInset * factor - margin - box.yMax();
    const float whole = rowPx * static_cast<float>(count);
    // Below when the whole list fits there, else above when it fits there, else the roomier side.
    bool below = whole <= roomBelow || (whole > roomAbove && roomBelow >= roomAbove);
    float room = below ? roomBelow : roomAbove;
    int rows = std::clamp(static_cast<int>(std::floor(room / rowPx)), 1, count);
    float listPx = rowPx * static_cast<float>(rows);
    float bottom = below ? box.y - listPx : box.yMax();
    // On a screen too low for even one row beside the control, the list covers it instead.
    bottom = std::clamp(bottom, screen.y, std::max(screen.y, screen.yMax() - listPx));

    auto panel = GameObject::Create("Content", &list_->transform());
    auto prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0, 0};
    prt->pivot = {0, 0};
    prt->anchoredPosition = {(box.x - screen.x) / factor, (bottom - screen.y) / factor};
    prt->sizeDelta = {box.width / factor, listPx / factor};
    panel->AddComponent<Image>()->color = listColor;
    panel->AddComponent<RectMask>();
    auto scroller = panel->AddComponent<DropdownList>();
    scroller_ = scroller;
    scroller->owner_ = me;
    scroller->window_ = {box.x, bottom, box.width, listPx};
    scroller->factor_ = factor;
    scroller->rowPx_ = rowPx;
    scroller->visibleRows_ = rows;
    scroller->count_ = count;
    scroller->screenW_ = Screen::width();
    scroller->screenH_ = Screen::height();

    auto rowsObject = GameObject::Create("Rows", &panel->transform());
    auto rrt = rowsObject->AddComponent<RectTransform>();
    rrt->Stretch();
    scroller->rows_ = rrt;

    const bool overflows = count > rows;
    // Room at the right for the scroll bar when there is one, so it never covers a name.
    const float barPx = overflows ? std::max(6.0f, 0.012f * shorter) : 0;
    const float padPx = 0.1f * rowPx;
    items_.clear();
    for (int i = 0; i < count; ++i) {
        const DropdownOption& option = options[static_cast<size_t>(i)];
        auto item =
            GameObject::Create("Item " + std::to_string(i) + ": " + option.text, &rrt->transform());
        auto irt = item->AddComponent<RectTransform>();
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        irt->sizeDelta = {-(barPx * 2) / factor, rowPx / factor};
        irt->anchoredPosition = {-barPx / factor, 0};
        auto bg = item->AddComponent<Image>();
        bg->color = i == value_ ? selectedItemColor : Color::Clear();
        auto button = item->AddComponent<Button>();
        button->onClick.AddListener([me, i] {
            if (!me) return;
            me->Hide();
            me->SetValue(i);
        });
        items_.push_back(button);
        scroller->rowObjects_.push_back(item);

        float textLeft = 20;
        if (option.image) {
            // The picture stands at the start of the row, as large as the row allows.
            float side = rowPx - 2 * padPx;
            auto picture = GameObject::Create("Item Picture", &item->transform());
            auto pic = picture->AddComponent<RectTransform>();
            pic->anchorMin = pic->anchorMax = {0, 0.5f};
            pic->pivot = {0, 0.5f};
            pic->anchoredPosition = {padPx / factor, 0};
            pic->sizeDelta = {side / factor, side / factor};
            auto image = picture->AddComponent<Image>();
            image->sprite = option.image;
            image->preserveAspect = true;
            image->raycastTarget = false;
            textLeft = (side + 2 * padPx) / factor;
        }
        auto label = GameObject::Create("Item Label", &item->transform());
        auto lrt = label->AddComponent<RectTransform>();
        lrt->Stretch();
        lrt->anchoredPosition = {(textLeft - 20) / 2 + 10, 0};
        lrt->sizeDelta = {-(textLeft + 20), 0};
        auto text = label->AddComponent<Text>();
        text->text = option.text;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->wrap = false;
        text->raycastTarget = false;
        if (captionText) {
            text->fontSize = captionText->fontSize;
            text->font = captionText->font;
        }
    }

    if (overflows) {
        // The bar shows how much of the list is in view and where; the mark on it, where the
        // chosen entry lies in the whole list.
        auto track = GameObject::Create("ScrollBar", &panel->transform());
        auto trt = track->AddComponent<RectTransform>();
        trt->anchorMin = {1, 0};
        trt->anchorMax = {1, 1};
        trt->pivot = {1, 0.5f};
        trt->sizeDelta = {barPx / factor, 0};
        auto trackImage = track->AddComponent<Image>();
        trackImage->color = {scrollBarColor.r, scrollBarColor.g, scrollBarColor.b, 0.25f};
        trackImage->raycastTarget = false;
        auto mark = GameObject::Create("Chosen", &track->transform());
        auto mrt = mark->AddComponent<RectTransform>();
        mrt->anchorMin = {0, 1};
        mrt->anchorMax = {1, 1};
        mrt->pivot = {0.5f, 0.5f};
        mrt->sizeDelta = {0, std::max(barPx, listPx / static_cast<float>(count)) / factor};
        auto markImage = mark->AddComponent<Image>();
        markImage->color = selectedItemColor;
        markImage->raycastTarget = false;
        scroller->chosenMark_ = mrt;
        auto thumb = GameObject::Create("Thumb", &track->transform());
        auto thrt = thumb->AddComponent<RectTransform>();
        thrt->anchorMin = {0, 1};
        thrt->anchorMax = {1, 1};
        thrt->pivot = {0.5f, 1};
        auto thumbImage = thumb->AddComponent<Image>();
        thumbImage->color = scrollBarColor;
        thumbImage->raycastTarget = false;
        scroller->thumb_ = thrt;
    }

    if (toChosen)
        scroller->ScrollIntoView(value_);
    else
        scroller->ScrollTo(startOffset);
}

void Dropdown::Hide() {
    items_.clear();
    scroller_.Reset();
    if (list_) Destroy(list_);
    list_.Reset();
}

float DropdownList::maxOffset() const {
    return std::max(0.0f, rowPx_ * static_cast<float>(count_ - visibleRows_));
}

int DropdownList::firstWhollyShown() const {
    if (rowPx_ <= 0 || count_ == 0) return -1;
    int first = static_cast<int>(std::ceil(offset_ / rowPx_ - 1e-3f));
    return first < count_ ? first : -1;
}

int DropdownList::lastWhollyShown() const {
    if (rowPx_ <= 0 || count_ == 0) return -1;
    int last = static_cast<int>(std::floor((offset_ + window_.height) / rowPx_ + 1e-3f)) - 1;
    return std::min(last, count_ - 1);
}

void DropdownList::ScrollTo(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    velocity_ = 0;
    Place();
}

void DropdownList::ScrollIntoView(int index) {
    float middle = (static_cast<float>(index) + 0.5f) * rowPx_ - window_.height / 2;
    // Whole rows at the top of the window, so the chosen one is never cut by its edge.
    ScrollTo(rowPx_ > 0 ? std::round(middle / rowPx_) * rowPx_ : 0);
}

void DropdownList::Place() {
    for (size_t i = 0; i < rowObjects_.size(); ++i) {
        auto& row = rowObjects_[i];
        if (!row) continue;
        float top = offset_ - rowPx_ * static_cast<float>(i);  // below the window's top edge
        // Half a pixel of slack: a row that only touches the window's edge is out of it.
        bool inView = top > -window_.height + 0.5f && top - rowPx_ < -0.5f;
        // Entries out of the window are switched off, so nothing hits or draws them.
        if (row->activeSelf() != inView) row->SetActive(inView);
        if (!inView) continue;
        auto rt = row->GetComponent<RectTransform>();
        rt->anchoredPosition = {rt->anchoredPosition.x, top / factor_};
    }
    float total = rowPx_ * static_cast<float>(count_);
    if (thumb_ && total > 0) {
        float h = std::max(window_.height * window_.height / total, 0.08f * window_.height);
        float room = window_.height - h;
        float at = maxOffset() > 0 ? offset_ / maxOffset() * room : 0;
        thumb_->sizeDelta = {0, h / factor_};
        thumb_->anchoredPosition = {0, -at / factor_};
    }
    if (chosenMark_ && owner_ && total > 0) {
        float at = (static_cast<float>(owner_->value()) + 0.5f) / static_cast<float>(count_);
        chosenMark_->anchoredPosition = {0, -at * window_.height / factor_};
    }
}

bool DropdownList::OnPress(Vector2 screen) {
    (void)screen;
    samples_.clear();
    // A touch on a gliding list stops it; only a touch on a list at rest chooses.
    bool gliding = std::abs(velocity_) > 4 * kRestSpeed;
    velocity_ = 0;
    return gliding;
}

void DropdownList::OnBeginDrag(Vector2 screen) {
    dragStartY_ = screen.y;
    dragStartOffset_ = offset_;
    velocity_ = 0;
    samples_.clear();
    samples_.push_back({Time::unscaledTime(), screen.y});
}

void DropdownList::OnDrag(Vector2 screen) {
    // A finger moving up pulls the later entries into view.
    offset_ = std::clamp(dragStartOffset_ + (screen.y - dragStartY_), 0.0f, maxOffset());
    double now = Time::unscaledTime();
    samples_.push_back({now, screen.y});
    while (samples_.size() > 2 && now - samples_.front().time > 0.1)
        samples_.pop_front();
    Place();
}

void DropdownList::OnEndDrag(Vector2 screen) {
    OnDrag(screen);
    velocity_ = 0;
    // Only the last tenth of a second counts: a finger that stopped before it lifted throws
    // nothing.
    double now = Time::unscaledTime();
    while (!samples_.empty() && now - samples_.front().time > 0.1)
        samples_.pop_front();
    if (samples_.size() >= 2) {
        double dt = samples_.back().time - samples_.front().time;
        if (dt > 1e-4)
            velocity_ = static_cast<float>((samples_.back().y - samples_.front().y) / dt);
    }
    // However hard the flick, the list glides at most a few screens a second.
    float cap = 8.0f * static_cast<float>(std::max(screenH_, 1));
    velocity_ = std::clamp(velocity_, -cap, cap);
    samples_.clear();
}

void DropdownList::OnScroll(float notches) {
    velocity_ = 0;
    ScrollTo(offset_ - notches * rowPx_);
}

void DropdownList::Update() {
    if (Screen::width() != screenW_ || Screen::height() != screenH_) {
        // The screen turned or was resized under the open list: lay it out afresh where it was.
        if (owner_) {
            Ref<Dropdown> owner = owner_;
            float at = offset_;
            owner->Hide();
            owner->Build(at, false);
        }
        return;
    }
    float now = Time::unscaledTime();
    float dt = lastUpdate_ < 0 ? 0 : now - lastUpdate_;
    lastUpdate_ = now;
    if (velocity_ == 0) return;
    offset_ += velocity_ * dt;
    velocity_ *= std::exp(-kDecayPerSecond * dt);
    if (offset_ <= 0 || offset_ >= maxOffset() || std::abs(velocity_) < kRestSpeed) velocity_ = 0;
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    Place();
}

}  // namespace engine
