#include "grownups/FamilyPanel.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "service/Family.h"
#include "service/UserAccount.h"
#include "topbar/TopBarController.h"

namespace {
const engine::Color kPicked{0.0f, 0.42f, 0.72f, 1};
const engine::Color kUnpicked{0.36f, 0.40f, 0.47f, 1};
}  // namespace

void FamilyPanel::Awake() {
    engine::ShowByScale(transform(), false);
}

void FamilyPanel::LateUpdate() {
    if (display_ && Family::Changes() != familyChanges_) {
        // The family's page changed the children while the panel was open.
        familyChanges_ = Family::Changes();
        if (!Family::Find(selected_)) {
            armed_ = Armed::None;
            selected_.clear();
            if (auto active = Family::Active()) selected_ = active->id;
        }
        UpdateBar();
        Refresh();
    }
    if (display_) FitLabels();
}

void FamilyPanel::FitLabels() {
    std::vector<engine::Ref<engine::Text>> labels = ChildNames;
    labels.insert(labels.end(), ActionLabels.begin(), ActionLabels.end());
    if (sizes_.size() != labels.size()) {
        sizes_.clear();
        for (auto& label : labels)
            sizes_.push_back(label ? label->fontSize : 0);
        fitted_.assign(labels.size(), {});
    }
    constexpr int kSmallest = 16;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto& label = labels[i];
        if (!label) continue;
        const engine::Rect box = label->rectTransform()->worldRect();
        auto& last = fitted_[i];
        if (last.text == label->text && last.width == box.width && last.height == box.height)
            continue;
        last = {label->text, box.width, box.height};
        auto fits = [&] {
            auto layout = label->ComputeLayout();
            float widest = 0;
            for (auto& line : layout.lines)
                widest = std::max(widest, line.width);
            return widest <= box.width &&
                   layout.lineHeight * static_cast<float>(layout.lines.size()) <= box.height;
        };
        label->fontSize = sizes_[i];
        while (label->fontSize > kSmallest && !fits())
            --label->fontSize;
    }
}

void FamilyPanel::SetDisplay(bool value) {
    display_ = value;
    engine::ShowByScale(transform(), value);
    armed_ = Armed::None;
    if (!value) return;
    changed_ = false;
    familyChanges_ = Family::Changes();
    if (NameField) NameField->SetText("");
    // The child playing now is picked at first.
    selected_.clear();
    if (auto active = Family::Active()) selected_ = active->id;
    Say("");
    Refresh();
}

void FamilyPanel::Say(const std::string& text) {
    if (Message) Message->text = text;
}

void FamilyPanel::Refresh() {
    std::vector<Family::Child> children = Family::Children();
    shownIds_.clear();
    for (std::size_t i = 0; i < ChildButtons.size(); ++i) {
        auto& button = ChildButtons[i];
        if (!button) continue;
        const bool used = i < children.size();
        engine::ShowByScale(button->transform(), used);
        if (!used) continue;
        shownIds_.push_back(children[i].id);
        if (i < ChildNames.size() && ChildNames[i]) ChildNames[i]->text = children[i].name;
        if (auto face = button->GetComponent<engine::Image>())
            face->color = children[i].id == selected_ ? kPicked : kUnpicked;
    }
}

void FamilyPanel::Select(std::size_t button) {
    if (button >= shownIds_.size()) return;
    selected_ = shownIds_[button];
    armed_ = Armed::None;
    if (auto child = Family::Find(selected_)) Say(child->name + " is picked.");
    Refresh();
}

void FamilyPanel::UpdateBar() {
    auto bar = TopBar::TopBarController::Instance;
    if (!bar) return;
    UserAccount& user = UserAccount::GetInstance();
    if (bar->StudentName) bar->StudentName->text = user.Name();
    if (bar->ExpLevel) bar->ExpLevel->text = std::to_string(user.Level());
}

void FamilyPanel::AddChild() {
    armed_ = Armed::None;
    std::string why;
    Family::Child added;
    if (!Family::Add(NameField ? NameField->text() : "", added, why)) {
        Say(why);
        return;
    }
    if (NameField) NameField->SetText("");
    selected_ = added.id;
    changed_ = true;
    Say(added.name + " is added. Pick a child on the start screen to play.");
    Refresh();
}

void FamilyPanel::RenameSelected() {
    armed_ = Armed::None;
    std::string why;
    auto before = Family::Find(selected_);
    if (!Family::Rename(selected_, NameField ? NameField->text() : "", why)) {
        Say(why);
        return;
    }
    auto after = Family::Find(selected_);
    if (NameField) NameField->SetText("");
    Say((before ? before->name : std::string("The child")) + " is now called " +
        (after ? after->name : std::string()) + ".");
    changed_ = true;
    UpdateBar();
    Refresh();
}

void FamilyPanel::ResetSelected() {
    auto child = Family::Find(selected_);
    if (!child) {
        Say("Pick a child first.");
        return;
    }
    if (armed_ != Armed::Reset) {
        armed_ = Armed::Reset;
        Say("Tap \"Reset progress\" again to clear " + child->name +
            "'s XP and results on this device. The family's page keeps what it has.");
        return;
    }
    armed_ = Armed::None;
    std::string why;
    if (!Family::ResetProgress(selected_, why)) {
        Say(why);
        return;
    }
    engine::Debug::Log("[Family] A child's progress on the device was reset");
    Say(child->name + "'s progress on this device is reset.");
    UpdateBar();
}

void FamilyPanel::RemoveSelected() {
    auto child = Family::Find(selected_);
    if (!child) {
        Say("Pick a child first.");
        return;
    }
    if (armed_ != Armed::Remove) {
        armed_ = Armed::Remove;
        Say("Tap \"Remove\" again to take " + child->name +
            " and their progress off this device and off the family's page.");
        return;
    }
    armed_ = Armed::None;
    std::string why;
    if (!Family::Remove(selected_, why)) {
        Say(why);
        return;
    }
    Say(child->name + " is removed from this device.");
    changed_ = true;
    selected_.clear();
    if (auto active = Family::Active()) selected_ = active->id;
    UpdateBar();
    Refresh();
}

void FamilyPanel::Close() {
    SetDisplay(false);
    if (!changed_ || Family::Children().size() < 2) return;
    changed_ = false;
    Family::ForgetPickThisRun();
    engine::SceneManager::LoadScene("ChildPicker");
}
