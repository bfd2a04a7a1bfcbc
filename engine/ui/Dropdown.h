#pragma once
// A drop-down list. Each option has a label, an optional picture and an attached value of any type
// (the object the entry stands for). A click opens the list above everything else; a click on an
// entry chooses it, a click anywhere else closes the list.

#include <any>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Button;
class GameObject;

struct DropdownOption {
    std::string text;
    SpritePtr image;
    std::any data;
};

class Dropdown : public Selectable {
  public:
    std::vector<DropdownOption> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    // Height of one entry of the open list in reference pixels; 0 uses the control's own height.
    float itemHeight = 0;
    Color listColor{1, 1, 1, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
    Color selectedItemColor{0.8f, 0.9f, 1, 1};
    Event<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; tells the listeners only when the value changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // The caption shows the chosen option (blank with no options).
    void RefreshShownValue();
    void AddOptions(const std::vector<DropdownOption>& more);
    void AddOptions(const std::vector<std::string>& labels);
    void ClearOptions();
    // The chosen option, or null with no options.
    const DropdownOption* selected() const;

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The entry of the open list for an option (empty while closed).
    Ref<Button> ItemButton(int index) const;

  protected:
    void OnPointerClick() override;
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

  private:
    int value_ = 0;
    Ref<GameObject> list_;
    std::vector<Ref<Button>> items_;
};

}  // namespace engine
