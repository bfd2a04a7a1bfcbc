/*
 * Edits a UTF-8 string at a byte caret and mirrors it into the text component and the placeholder.
 * Activating the field gives it the UI system's focus; typed text and keys are ignored without it.
 * An edit ends by DeactivateInputField or OnFocusLost, and both finish in EndEdit. Edits refresh
 * the display before they notify, so listeners see both up to date.
 */
#include "engine/ui/InputField.h"

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// In UTF-8 the bytes after the first of a multi-byte character have the form 10xxxxxx.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

size_t Utf8Length(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

void InputField::SetText(const std::string& text) {
    // Setting the same text again neither notifies nor moves the caret.
    if (text == text_) return;
    SetTextWithoutNotify(text);
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    text_ = text;
    if (characterLimit > 0) {
        size_t count = 0, at = 0;
        for (; at < text_.size(); ++at) {
            // Stops at the first byte of the character past the limit, so no character is split.
            // With a limit of 2, "aéb" is cut at byte 3 and keeps "aé".
            if (!IsContinuation(static_cast<unsigned char>(text_[at])) &&
                count++ == static_cast<size_t>(characterLimit))
                break;
        }
        text_.resize(at);
    }
    caret_ = text_.size();
    Refresh();
}

std::string InputField::displayedText() const {
    if (contentType != ContentType::Password) return text_;
    std::string out;
    for (size_t i = Utf8Length(text_); i > 0; --i)
        out += asteriskChar;
    return out;
}

int InputField::caretPosition() const {
    // Turns the byte offset into characters: in "éa", caret byte 2 is position 1.
    return static_cast<int>(Utf8Length(text_.substr(0, caret_)));
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    caret_ = text_.size();
    World::Current().GetSubsystem<UISystem>().Focus(self<Selectable>());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Disabling can end an edit while the world is going away, so neither the world nor the UI
    // system is taken for granted.
    if (World::Exists())
        if (auto* ui = World::Current().FindSubsystem<UISystem>())
            ui->ReleaseFocus(self<Selectable>());
    EndEdit();
}

void InputField::OnFocusLost() {
    if (focused_) EndEdit();
}

void InputField::EndEdit() {
    // Cleared before the listeners run, so one that disables or deactivates the field does not end
    // the edit a second time.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    std::string clean;
    // Drops control characters such as line breaks, while bytes from 0x80 up pass, so multi-byte
    // characters stay whole.
    for (unsigned char c : utf8)
        if (c >= 0x20 && c != 0x7F) clean += static_cast<char>(c);
    if (clean.empty()) return;
    if (characterLimit > 0) {
        // Compared before subtracting because the sizes are unsigned: text already over a lowered
        // limit would otherwise wrap to a huge room.
        size_t room = Utf8Length(text_) >= static_cast<size_t>(characterLimit)
                          ? 0
                          : static_cast<size_t>(characterLimit) - Utf8Length(text_);
        size_t count = 0, at = 0;
        // Keeps as many whole characters as there is room for: with limit 5 and "abcd" present,
        // typing "xy" adds only "x".
        for (; at < clean.size(); ++at)
            if (!IsContinuation(static_cast<unsigned char>(clean[at])) && count++ == room) break;
        clean.resize(at);
        if (clean.empty()) return;
    }
    text_.insert(caret_, clean);
    caret_ += clean.size();
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::OnKey(UIKey key) {
    if (!focused_) return;
    // Skips the continuation bytes before the offset, then the lead byte: after "é" it goes from 2
    // to 0.
    auto back = [&](size_t at) {
        while (at > 0 && IsContinuation(static_cast<unsigned char>(text_[at - 1])))
            --at;
        return at > 0 ? at - 1 : 0;
    };
    // The mirror of back: passes one byte, then its continuation bytes, and stays put at the end.
    auto forward = [&](size_t at) {
        if (at >= text_.size()) return text_.size();
        ++at;
        while (at < text_.size() && IsContinuation(static_cast<unsigned char>(text_[at])))
            ++at;
        return at;
    };
    switch (key) {
        case UIKey::Backspace:
            if (caret_ > 0) {
                size_t from = back(caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
                Refresh();
                onValueChanged.Invoke(text_);
            }
            break;
        case UIKey::Delete:
            if (caret_ < text_.size()) {
                text_.erase(caret_, forward(caret_) - caret_);
                Refresh();
                onValueChanged.Invoke(text_);
            }
            break;
        case UIKey::Left:
            caret_ = caret_ > 0 ? back(caret_) : 0;
            break;
        case UIKey::Right:
            caret_ = forward(caret_);
            break;
        case UIKey::Home:
            caret_ = 0;
            break;
        case UIKey::End:
            caret_ = text_.size();
            break;
        case UIKey::Enter: {
            // An onSubmit listener may destroy this field, so the handle is tested before the
            // field is touched again.
            auto keep = self<InputField>();
            onSubmit.Invoke(text_);
            if (keep) DeactivateInputField();
            break;
        }
        case UIKey::Escape:
            DeactivateInputField();
            break;
        case UIKey::Tab: {
            // Copied first because the onEndEdit listeners run before it is used and may change or
            // destroy this field.
            Ref<InputField> to = next;
            DeactivateInputField();
            if (to) to->ActivateInputField();
            break;
        }
    }
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = displayedText();
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

}  // namespace engine
