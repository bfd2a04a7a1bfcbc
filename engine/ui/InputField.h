#pragma once
// A one-line text entry. A click gives it the keyboard (the window backend then turns on the
// platform's text input); typed text goes in at the caret. Enter submits and ends the edit; a click
// elsewhere or Escape ends it without submitting. Tab ends it and hands the keyboard to the next
// field, when one is set. A password field shows one mark per character.

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

enum class ContentType { Standard, Password };

class InputField : public Selectable {
  public:
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // in characters; 0 is no limit
    std::string asteriskChar = "*";
    Ref<Text> textComponent;   // shows displayedText()
    Ref<Graphic> placeholder;  // shown while the text is empty
    Ref<InputField> next;      // takes the keyboard on Tab
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // What the text component shows: the text, or a mark per character for a password.
    std::string displayedText() const;

    bool isFocused() const { return focused_; }
    // Caret position in characters from the start.
    int caretPosition() const;
    void ActivateInputField();
    void DeactivateInputField();

    bool WantsKeyboard() const override { return true; }
    void OnFocusLost() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(UIKey key) override;

  protected:
    void OnPointerClick() override { ActivateInputField(); }
    void Start() override { Refresh(); }
    void OnDisable() override;

  private:
    void Refresh();
    void EndEdit();
    std::string text_;
    size_t caret_ = 0;  // byte offset, always at a character boundary
    bool focused_ = false;
};

// Number of characters (code points) of UTF-8 text.
size_t Utf8Length(const std::string& utf8);

}  // namespace engine
