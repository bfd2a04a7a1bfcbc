#pragma once
// Form controls of the grown-ups' screens, built the way the other screens build theirs: a text
// field, a tick box with its sentence, a drop-down list and a labelled button.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace GrownupWidgets {

extern const engine::Color kInk;
extern const engine::Color kBlue;
extern const engine::Color kQuiet;

engine::Ref<engine::InputField> TextField(const std::string& name,
                                          const engine::Ref<engine::GameObject>& parent,
                                          engine::Vector2 position, engine::Vector2 size,
                                          const std::string& placeholder);
engine::Ref<engine::Toggle> TickBox(const std::string& name,
                                    const engine::Ref<engine::GameObject>& parent,
                                    engine::Vector2 position, float width,
                                    const std::string& sentence);
// With pictures, the chosen entry's picture stands at the start of the control, before its label.
engine::Ref<engine::Dropdown> DropDown(const std::string& name,
                                       const engine::Ref<engine::GameObject>& parent,
                                       engine::Vector2 position, engine::Vector2 size,
                                       bool pictures = false);
engine::Ref<engine::Button> LabelledButton(const std::string& name,
                                           const engine::Ref<engine::GameObject>& parent,
                                           engine::Vector2 position, engine::Vector2 size,
                                           const std::string& caption, engine::Color color,
                                           int fontSize = 44);

}  // namespace GrownupWidgets
