/*
 * Turns clicks, keys, typed text and input method compositions into edits of one line of text.
 * BeginEdit selects the whole text and records the input in the engine's Keyboard, through which
 * Editing finds it; Step then runs HandleKeys, Type and the composition until EndEdit clears the
 * record. Changes end in Show, which cuts the text to the label's width and places the caret mark.
 * Caret, anchor and firstShown_ count code points, while text_ is a UTF-8 string, so it is
 * converted before each use of them. Listeners may end an edit, hence the repeated checks of
 * editing_.
 */
#include "platform/canvas/text_input.h"

#include "platform/base/engine_local.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/picture.h"
#include "platform/input/clipboard.h"
#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

constexpr int kAfterEventSystem = 1;
constexpr float kBlinkSeconds = 1.1f;
constexpr Color kSelectionColor{0.35f, 0.6f, 1, 0.35f};

/// Whether `text` is, or can still become, what the content type asks for.
bool Suits(std::u32string_view text, TextInput::Content content) {
    // One leading minus is dropped first, then every character left has to be a digit or the one
    // point allowed. So "-" and "" pass as beginnings, while "1.2.3" fails: one point and three
    // digits make 4 of 5 characters.
    if (content == TextInput::Content::Free) return true;
    if (text.starts_with(U'-')) text.remove_prefix(1);
    const auto points =
        content == TextInput::Content::Decimal ? std::min<ptrdiff_t>(std::ranges::count(text, U'.'), 1) : 0;
    return points + std::ranges::count_if(text, [](char32_t c) { return c >= U'0' && c <= U'9'; }) == std::ssize(text);
}

/// The part of `text` that fits `room` and holds the caret, moved as little as possible from where it began.
std::pair<size_t, size_t> WindowAround(std::u32string_view text, size_t caret, size_t first, float room) {
    // Grows from the caret back to the old beginning, then forward, and backward again once the
    // end of the text is reached, so that no room stays empty there. With ten characters of
    // advance 1 and room 4, caret 7 and first 2 give 3 to 7, while caret 1 and first 3 give 1 to
    // 5.
    const auto advance = [&](size_t at) { return AdvanceOf(text[at], Font::Default()); };
    size_t begin = caret, end = caret;
    while (begin > std::min(first, caret) && advance(begin - 1) <= room) room -= advance(--begin);
    while (end < text.size() && advance(end) <= room) room -= advance(end++);
    while (end == text.size() && begin > 0 && advance(begin - 1) <= room) room -= advance(--begin);
    return {begin, end};
}

/// The beginning of `text` that fits `room`, ending in an ellipsis where the rest is cut; all of it where it fits, or
/// where there is no room yet to measure against.
std::u32string Shortened(std::u32string_view text, float room) {
    const auto advance = [](char32_t c) { return AdvanceOf(c, Font::Default()); };
    float whole = 0;
    for (const char32_t c : text) whole += advance(c);
    if (room <= 0 || whole <= room) return std::u32string(text);
    constexpr char32_t kEllipsis = U'\u2026';
    // The ellipsis takes its room first. With advances of 1 and room 5, ten characters become four
    // and the ellipsis.
    float used = advance(kEllipsis);
    size_t end = 0;
    while (end < text.size() && used + advance(text[end]) <= room) used += advance(text[end++]);
    return std::u32string(text.substr(0, end)) + kEllipsis;
}

bool IsEitherHeld(Key left, Key right) { return Input::IsHeld(left) || Input::IsHeld(right); }

/// Who has the keyboard.
struct Keyboard {
    Ref<TextInput> editing;
    /// The frame in which a key ended an edit.
    int64_t endedByKeyIn = 0;
};

}  // namespace

Ref<TextInput> TextInput::Editing() {
    // EndEdit clears this reference, but it clears editing_ earlier, so both are checked.
    const Ref<TextInput>& input = EngineLocal<Keyboard>().editing;
    return input && input->editing_ ? input : nullptr;
}

bool TextInput::KeyEndedAnEdit() {
    // Zero stands for no edit ended by a key yet, so it must not match a frame.
    const int64_t frame = EngineLocal<Keyboard>().endedByKeyIn;
    return frame > 0 && frame == Clock::Frame();
}

std::optional<Rect> TextInput::CaretRect() const {
    // The mark spans whatever ShowCaret gave it: the bare caret, the whole selection, or the line
    // under a composition.
    if (!editing_ || !caretMark_) return std::nullopt;
    return caretMark_->GetRect().WorldRect();
}

void TextInput::OnCreate() {
    RunIn(Phase::Interface, &TextInput::Step, kAfterEventSystem);
    if (!text_.empty()) Show();
}

void TextInput::SetText(std::string text) {
    const bool differs = text != text_;
    SetTextSilently(text);
    // Passes the local string, not text_, which a listener may replace while others still read the
    // reference.
    if (differs) changed.Raise(text);
}

void TextInput::SetTextSilently(std::string text) {
    // Another text puts the caret at its end; the same text keeps the selection. The comparison
    // has to come before the move.
    if (text != text_) caret_ = anchor_ = ToCodePoints(text).size();
    text_ = std::move(text);
    Show();
}

void TextInput::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) EndEdit();
}

void TextInput::BeginEdit() {
    if (const Ref<EventSystem> events = EventSystem::Current(); events && interactable_ && IsRunning()) {
        // Selecting can run OnDeselect on another input and any code listening there, so the
        // conditions are tested again below.
        events->Select(GetObject());
    }
    if (editing_ || !interactable_ || !IsRunning()) return;
    // An event system has already ended the other edit by selecting this input; without one, that is done here.
    if (const Ref<TextInput> other = Editing()) other->EndEdit();
    editing_ = true;
    EngineLocal<Keyboard>().editing = *this;
    textBeforeEdit_ = text_;
    // The anchor stays at 0 while the caret goes to the end, which selects the whole text.
    anchor_ = firstShown_ = 0;
    MoveCaret(ToCodePoints(text_).size(), true);
}

void TextInput::EndEdit() {
    // Select(nullptr) below comes back here through OnDeselect. Clearing the flag first makes that
    // call return at once, and makes Show take its branch for a text that is not edited.
    if (!std::exchange(editing_, false)) return;
    composition_.clear();
    if (Ref<TextInput>& editing = EngineLocal<Keyboard>().editing; editing.Get() == this) editing = nullptr;
    if (caretMark_) {
        caretMark_->SetEnabled(false);
        std::exchange(caretMark_, nullptr)->GetObject().Destroy();
    }
    Show();
    // If another object has been selected meanwhile, that selection must stay.
    if (const auto events = EventSystem::Current(); events && events->Selected() == Ref(GetObject())) {
        events->Select(nullptr);
    }
    // A copy, since a listener may set text_ during the call.
    editEnded.Raise(std::string(text_));
}

void TextInput::OnClick(const PointerEvent& event) {
    // The press turned into a drag, which is no tap.
    if (event.hasLeftPress) return;
    if (!editing_) return BeginEdit();
    const std::optional<Vec2> point = label ? ScreenToLocalPoint(label->GetRect(), event.position) : std::nullopt;
    if (!point) return;
    const std::vector<Rect> places = label->CaretPlaces();
    const auto nearest =
        std::ranges::min_element(places, {}, [&](const Rect& at) { return Distance(at.Center(), *point); });
    // Places count from the first shown character: with firstShown_ 5, the fourth place (index 3)
    // is caret 8. A composition makes the shown text longer than text_, so the result is held to
    // the length of text_.
    MoveCaret(std::min(firstShown_ + (nearest - places.begin()), ToCodePoints(text_).size()), false);
}

void TextInput::Step() {
    if (!editing_) return;
    HandleKeys();
    if (editing_ && !Input::TypedText().empty()) Type(ToCodePoints(Input::TypedText()));
    if (editing_ && Input::CompositionText() != composition_) {
        composition_ = Input::CompositionText();
        Show();
    }
    if (caretMark_) {
        // Lit for the first half of each period counted from the last caret move, so a moved caret
        // shows at once: 0.3 s after it is lit, 0.7 s dark, 1.3 s lit again. A selection does not
        // blink.
        const bool lit = Repeat(static_cast<float>(Clock::Time() - caretMovedAt_), kBlinkSeconds) < kBlinkSeconds / 2;
        caretMark_->SetEnabled(lit || caret_ != anchor_);
    }
}

void TextInput::HandleKeys() {
    const auto length = [this] { return ToCodePoints(text_).size(); };
    const auto before = [this] { return caret_ - (caret_ > 0); };
    const auto after = [&] { return std::min(caret_ + 1, length()); };
    const bool extend = IsEitherHeld(Key::LeftShift, Key::RightShift);
    // Without Shift, an arrow key leaves a selection at its edge instead of moving on by one: from
    // a selection of 2 to 5, left gives 2 and right gives 5.
    const bool collapse = caret_ != anchor_ && !extend;

    if (Input::WasTyped(Key::LeftArrow)) MoveCaret(collapse ? std::min(caret_, anchor_) : before(), extend);
    if (Input::WasTyped(Key::RightArrow)) MoveCaret(collapse ? std::max(caret_, anchor_) : after(), extend);
    if (Input::WasTyped(Key::Home)) MoveCaret(0, extend);
    if (Input::WasTyped(Key::End)) MoveCaret(length(), extend);
    const bool command =
        IsEitherHeld(Key::LeftControl, Key::RightControl) || IsEitherHeld(Key::LeftCommand, Key::RightCommand);
    if (command && Input::WasPressed(Key::A)) {
        anchor_ = 0;
        MoveCaret(length(), true);
    }
    if (command && Input::WasPressed(Key::C) && caret_ != anchor_) {
        const size_t begin = std::min(caret_, anchor_);
        Clipboard::SetText(FromCodePoints(ToCodePoints(text_).substr(begin, std::max(caret_, anchor_) - begin)));
    }
    if (command && Input::WasPressed(Key::V)) {
        const std::string pasted = Clipboard::GetText();
        // Goes through Type, so the content type applies and control characters drop out: "12\n34"
        // is entered as "1234".
        if (!pasted.empty()) Type(ToCodePoints(pasted));
    }
    for (const Key key : {Key::Backspace, Key::Delete}) {
        if (!editing_ || !Input::WasTyped(key)) continue;
        // With nothing selected, the neighbouring character is selected and then removed like any
        // selection. At an edge of the text the selection stays empty and nothing changes.
        if (caret_ == anchor_) anchor_ = key == Key::Backspace ? before() : after();
        Type({});
    }
    // Comes before EndEdit, so that editEnded reports the restored text.
    if (editing_ && Input::WasPressed(Key::Escape)) SetText(textBeforeEdit_);
    if (editing_ && (Input::WasPressed(Key::Escape) || Input::WasPressed(Key::Return))) {
        // Set before EndEdit, so that listeners of editEnded already get true from KeyEndedAnEdit.
        EngineLocal<Keyboard>().endedByKeyIn = Clock::Frame();
        EndEdit();
    }
}

void TextInput::MoveCaret(size_t to, bool extend) {
    // Does not limit the position: callers pass one from 0 to the length of text_ in code points.
    caret_ = to;
    if (!extend) anchor_ = to;
    caretMovedAt_ = Clock::Time();
    Show();
}

void TextInput::Type(std::u32string_view typed) {
    const size_t begin = std::min(caret_, anchor_);
    // Works on a copy, so a refused entry leaves text_ and the selection as they were.
    std::u32string characters = ToCodePoints(text_).erase(begin, std::max(caret_, anchor_) - begin);
    size_t end = begin;
    for (const char32_t character : typed) {
        // Each character is tested within the whole text it would make. Typing ".2" after the
        // decimal "1.5" drops the second point and gives "1.52".
        if (character >= U' ' && Suits(std::u32string(characters).insert(end, 1, character), content)) {
            characters.insert(end++, 1, character);
        }
    }
    if (!typed.empty() && end == begin) return;  // A refused key must not wipe the selection.
    const std::string text = FromCodePoints(characters);
    // The text is stored and shown before listeners hear of it, so they find text, caret and label
    // in agreement.
    const bool differs = std::exchange(text_, text) != text;
    MoveCaret(end, false);
    if (differs) changed.Raise(text);
}

void TextInput::Show() {
    if (placeholder) placeholder->SetEnabled(text_.empty());
    if (!label) return;
    // Measured at the smallest size the label may shrink to, and at least 1 to keep the division
    // valid. Advances are per unit of font size, so a width of 200 at size 20 gives room 10.
    const int smallestSize = std::max(label->bestFit ? label->bestFit->smallest : label->fontSize, 1);
    const float room = label->GetRect().Size().x / smallestSize;
    // A text longer than the field shows its beginning, so that it never runs over what lies beside the field.
    if (!editing_) return label->SetText(FromCodePoints(Shortened(ToCodePoints(text_), room)));

    // What the input method composes shows at the caret, in place of the selection, until it is entered.
    const std::u32string composing = ToCodePoints(composition_);
    std::u32string characters = ToCodePoints(text_);
    if (!composing.empty()) {
        const size_t from = std::min(caret_, anchor_);
        characters.replace(from, std::max(caret_, anchor_) - from, composing);
    }
    // The caret stands behind the composition: a selection from 3 to 5 with two composed
    // characters gives 3 + 2 = 5.
    const size_t caret = composing.empty() ? caret_ : std::min(caret_, anchor_) + composing.size();
    const auto [begin, end] = WindowAround(characters, caret, firstShown_, room);
    // Kept as the start for the next window, and needed by OnClick and ShowCaret to convert
    // between text and shown positions.
    firstShown_ = begin;
    label->SetText(FromCodePoints(characters.substr(begin, end - begin)));
    ShowCaret(label->CaretPlaces(), composing.empty() ? std::optional<std::pair<size_t, size_t>>()
                                                      : std::pair(caret - composing.size(), caret));
}

void TextInput::ShowCaret(const std::vector<Rect>& places, std::optional<std::pair<size_t, size_t>> composed) {
    if (!caretMark_) {
        caretMark_ = RectTransform::Create("Caret", label->GetTransform())->GetObject().AddComponent<RawImage>();
        caretMark_->catchesPointer = false;
    }
    // The subtraction stops at 0, as unsigned numbers would wrap. With firstShown_ 4, position 6
    // is place 2 and position 2 is place 0, so a selection reaching beyond the window ends at its
    // edge.
    const auto placeOf = [&](size_t at) { return places[std::min(at - std::min(at, firstShown_), places.size() - 1)]; };
    // Under a composition the mark underlines it.
    const auto [first, last] = composed.value_or(std::pair(std::min(caret_, anchor_), std::max(caret_, anchor_)));
    Rect from = placeOf(first), to = placeOf(last);
    const Ref<Canvas> canvas = Canvas::Of(*this);
    // A height of 32 gives 2; at a scale factor of 2 the thickness does not fall below 0.5.
    const float thickness = std::max(from.height / 16, canvas ? 1 / canvas->ScaleFactor() : 1);
    RectTransform& rect = caretMark_->GetRect();
    // Caret places are in the label's own space, with its pivot as origin, so with the anchors
    // there they serve as offsets unchanged.
    rect.SetAnchors(label->GetRect().Pivot());
    if (composed) {
        rect.SetOffsets(from.Min(), Vec2{to.Min().x, from.Min().y + thickness});
        caretMark_->color = label->color;
        return;
    }
    // An empty selection has both places equal, and the added thickness gives the caret its width.
    rect.SetOffsets(from.Min(), Max(to.Max(), from.Max() + Vec2{thickness, 0}));
    caretMark_->color = caret_ == anchor_ ? label->color : kSelectionColor;
}

void TextInput::Describe(Fields& fields) {
    fields("content", content);
    fields("label", label);
    fields("placeholder", placeholder);
    fields("text", text_);
    fields("interactable", interactable_);
}

}  // namespace platform
