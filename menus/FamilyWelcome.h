#pragma once
// The word after a parent's registration, on phase selection: a picture and a sentence that the
// device now keeps the family's progress, naming the child who plays, with one button to go on.
// Shown once, right after the registration; hidden everywhere else.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class FamilyWelcome : public engine::Component {
  public:
    static constexpr const char* kKeepsProgress = "This device now keeps your family's progress.";

    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::Button> OkButton;

    bool Showing() const { return showing_; }
    void Close();

  protected:
    void Start() override;

  private:
    bool showing_ = false;
};
