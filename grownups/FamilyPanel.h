#pragma once
// The family's children, for a parent behind the parent gate ("UIBar/FamilyPanel", opened from
// the settings dialog's "Children" entry on a family's device): add a child by name, and pick a
// child to rename, to reset their progress on this device, or to remove from it. Resetting and
// removing are asked twice: the first tap says what will happen, a second tap of the same button
// does it. The service keeps what it stored either way (the family's page deletes it).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class FamilyPanel : public engine::Component {
  public:
    static constexpr const char* kPath = "UIBar/FamilyPanel";

    // One button a child, made by the scene; the panel shows one per child.
    std::vector<engine::Ref<engine::Button>> ChildButtons;
    std::vector<engine::Ref<engine::Text>> ChildNames;
    // The other buttons' words, fitted to their buttons like the names.
    std::vector<engine::Ref<engine::Text>> ActionLabels;
    engine::Ref<engine::InputField> NameField;
    engine::Ref<engine::Text> Message;

    bool Display() const { return display_; }
    void SetDisplay(bool value);

    // The child picked in the panel (not necessarily the one playing); empty when none.
    const std::string& SelectedId() const { return selected_; }
    void Select(std::size_t button);

    // The actions of the panel's buttons; each ends with a message saying what happened.
    void AddChild();
    void RenameSelected();
    void ResetSelected();
    void RemoveSelected();
    // The panel's "Close": after a change to a family of two or more, the child picker asks who
    // plays now.
    void Close();

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    enum class Armed { None, Reset, Remove };
    void Refresh();
    void Say(const std::string& text);
    // The bar shows who plays now, also after a rename or a reset.
    static void UpdateBar();
    // A long name (or a button's words on a narrow tablet) wraps to more lines than its button
    // holds, and one without a space cannot wrap: its size comes down until it fits, again
    // whenever the button's size changes (a phone lays the panel out larger).
    void FitLabels();

    struct Fitted {
        std::string text;
        float width = -1, height = -1;
    };
    std::vector<Fitted> fitted_;
    std::vector<int> sizes_;

    bool display_ = false;
    std::string selected_;
    std::vector<std::string> shownIds_;
    Armed armed_ = Armed::None;
    bool changed_ = false;
    std::uint64_t familyChanges_ = 0;
};
