#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/base/event.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_events.h"

namespace platform {

/// One line of text that the user edits after a tap, which selects all of it. Return, or a press elsewhere, ends the
/// edit; Escape first takes it back. Control (or Command) with C copies the selection and with V pastes, and what an
/// input method composes shows at the caret, underlined, until it is entered. Presses and drags pass on to the objects
/// around it.
class TextInput : public Component, public ClickHandler, public DeselectHandler {
public:
    /// Limits what is typed, not what code sets.
    enum class Content { Free, Integer, Decimal };

    Content content = Content::Free;
    /// Shows the text. While a long text is edited, it shows the part around the caret.
    Ref<Text> label;
    /// Drawn only while there is no text.
    Ref<Graphic> placeholder;

    Event<const std::string&> changed;
    Event<const std::string&> editEnded;

    /// The input that is being edited, and so has the keyboard: there is at most one, since beginning an edit ends any
    /// other, with or without an event system. For a host that has to bring up a keyboard, and for anything that
    /// reads keys as commands, which must leave them to the text meanwhile.
    static Ref<TextInput> Editing();
    /// Whether Escape or Return ended an edit in this frame: that press was the text's, not a command's.
    static bool KeyEndedAnEdit();

    const std::string& GetText() const { return text_; }
    /// Reports another text, also from inside a listener.
    void SetText(std::string text);
    void SetTextSilently(std::string text);

    bool IsInteractable() const { return interactable_; }
    /// Switching it off ends an edit.
    void SetInteractable(bool interactable);

    bool IsEditing() const { return editing_; }
    /// The text as it stood when the latest edit began: what an edit that ends on it left unchanged.
    const std::string& TextBeforeEdit() const { return textBeforeEdit_; }
    /// Where the caret is, in screen pixels from the bottom left, while it is edited: where an input method puts its
    /// choices.
    std::optional<Rect> CaretRect() const;
    void BeginEdit();
    void EndEdit();

    void OnClick(const PointerEvent& event) override;
    void OnDeselect(const UiEvent&) override { EndEdit(); }
    void Describe(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnDisable() override { EndEdit(); }

private:
    void Step();
    void HandleKeys();
    void MoveCaret(size_t to, bool extend);
    /// Puts text in place of the selection, leaving out the characters that the content type forbids.
    void Type(std::u32string_view typed);
    void Show();
    /// `composed` is the stretch of shown characters that an input method is composing.
    void ShowCaret(const std::vector<Rect>& places, std::optional<std::pair<size_t, size_t>> composed = std::nullopt);

    std::string text_, textBeforeEdit_, composition_;
    bool interactable_ = true, editing_ = false;
    size_t caret_ = 0, anchor_ = 0;  // The ends of the selection, counted in characters.
    size_t firstShown_ = 0;
    double caretMovedAt_ = 0;
    Ref<Graphic> caretMark_;
};

}  // namespace platform
