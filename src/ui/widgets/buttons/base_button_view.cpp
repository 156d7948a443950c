#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/canvas/video_player.h"
#include "platform/graphics/render_target.h"
#include "platform/input/input.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/style/icons.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

// `IconOnly` hides the text and keeps the label's icon, for a switch whose state its background tells.
enum class Label { Unchanged, White, Dim, Hidden, IconOnly };
enum class Marker { Unchanged, Hidden, Shown };
enum class CellSize { Unchanged, Huge, OpenUI };
enum class Entry { None, Integer, Free, Decimal };
enum class ImageLook { Unchanged, HalfScale, Dim, White };

struct Look {
    ButtonView view;
    std::optional<Color> background;
    Label label = Label::White;
    Marker marker = Marker::Hidden;
    std::optional<Color> markerBackground = {};
    std::optional<Color> markerImage = {};
    int fontSize = 0;  ///< 0 leaves the label's size.
    CellSize size = CellSize::Unchanged;
    Entry input = Entry::None;
    ImageLook image = ImageLook::Unchanged;
    bool remembered = false;
};

using D = ButtonDefines;
constexpr int kFont = D::fontSize24;
constexpr Color kWhite = D::enableTextColor;

// Every look but the feedback flash, which starts a routine, and `Setting`, which only is remembered.
const Look kLooks[] = {
    {.view = ButtonView::SelectedA, .background = D::selectAColor},
    {.view = ButtonView::SelectedB, .background = D::enableColor, .marker = Marker::Shown},
    {.view = ButtonView::UnSelectedA, .background = D::unSelectAColor, .remembered = true},
    {.view = ButtonView::UnSelectedB, .background = D::enableColor, .remembered = true},
    {.view = ButtonView::Pressed, .background = D::pressedColor},
    {.view = ButtonView::Disable, .background = D::disableColor, .label = Label::Dim},
    {.view = ButtonView::DisablePurple, .background = D::purpleColor, .label = Label::Dim},
    {.view = ButtonView::Click1, .background = D::click1Color, .fontSize = kFont, .remembered = true},
    {.view = ButtonView::Click2, .background = D::disableColor, .fontSize = kFont, .remembered = true},
    {.view = ButtonView::Selected1, .background = D::selectAColor, .fontSize = kFont, .remembered = true},
    {.view = ButtonView::InputValue, .background = D::enableColor, .input = Entry::Integer},
    {.view = ButtonView::InputFree, .background = D::enableColor, .input = Entry::Free},
    {.view = ButtonView::InputFloat, .background = D::enableColor, .input = Entry::Decimal},
    {.view = ButtonView::OverViewHide,
     .background = D::unSelectAColor,
     .marker = Marker::Shown,
     .markerBackground = D::selectAColor,
     .fontSize = kFont},
    {.view = ButtonView::OverViewShow,
     .background = D::selectAColor,
     .marker = Marker::Shown,
     .markerBackground = kWhite,
     .fontSize = kFont},
    {.view = ButtonView::Lock, .background = D::selectAColor, .label = Label::IconOnly, .image = ImageLook::HalfScale},
    {.view = ButtonView::UnLock, .background = D::enableColor, .label = Label::IconOnly, .image = ImageLook::HalfScale},
    {.view = ButtonView::IconDisable, .label = Label::Hidden, .image = ImageLook::Dim},
    {.view = ButtonView::IconSelect, .background = D::selectAColor, .label = Label::Hidden, .image = ImageLook::White},
    {.view = ButtonView::IconUnSelect, .background = D::enableColor, .label = Label::Hidden, .image = ImageLook::White},
    {.view = ButtonView::HugeButton,
     .background = D::click1Color,
     .fontSize = kFont,
     .size = CellSize::Huge,
     .remembered = true},
    {.view = ButtonView::HugeButtonSelected,
     .background = D::selectAColor,
     .fontSize = kFont,
     .size = CellSize::Huge,
     .remembered = true},
    {.view = ButtonView::DiyPreUnSelected,
     .background = D::pressedColor,
     .fontSize = kFont,
     .size = CellSize::Huge,
     .remembered = true},
    {.view = ButtonView::DiyPreSelected,
     .background = D::preSelectColor,
     .marker = Marker::Shown,
     .markerImage = D::preCircelSelectColor,
     .fontSize = kFont,
     .size = CellSize::Huge,
     .remembered = true},
    {.view = ButtonView::HasKeyButton, .background = D::c802532, .label = Label::Unchanged},
    {.view = ButtonView::CurKeyButton, .background = D::cFF4963, .label = Label::Unchanged},
    {.view = ButtonView::OpenUIOnSelcted,
     .background = D::disableColor,
     .label = Label::Unchanged,
     .size = CellSize::OpenUI},
    {.view = ButtonView::OpenUIUnSelcted, .background = D::FF456C, .label = Label::Unchanged, .size = CellSize::OpenUI},
    {.view = ButtonView::DisableHuge, .background = D::disableColor, .size = CellSize::Huge, .remembered = true},
};

constexpr float kHuge = 163.12f;
constexpr float kOpenUIHeight = 40.78f;
// A label shrinks to fit its cell no further than the kit's small text, which the canvas never draws under 13 pixels.
constexpr int kSmallestText = Style::kSmallTextSize;
constexpr Text::SizeRange kInputFit{18, D::fontSize31};

TextInput::Content ContentOf(Entry input) {
    switch (input) {
        case Entry::Integer: return TextInput::Content::Integer;
        case Entry::Decimal: return TextInput::Content::Decimal;
        default: return TextInput::Content::Free;
    }
}

}  // namespace

namespace {

/// The textures that the buttons' pictures were decoded into, kept while a button shows one.
struct ButtonTextures {
    std::vector<Shared<Texture>> held;
};

}  // namespace

std::vector<Shared<Texture>>& BaseButtonView::texturePoor() { return EngineLocal<ButtonTextures>().held; }

void BaseButtonView::SwitchView(ButtonView newView) {
    if (newView == ButtonView::Feedback) return StartFeedBack();
    if (newView == ButtonView::Setting) {
        curView = newView;
        return;
    }
    const auto found = std::ranges::find(kLooks, newView, &Look::view);
    if (found == std::end(kLooks)) throw Error("A button has no look {}", static_cast<int>(newView));
    const Look& look = *found;

    if (look.background) background->color = spacer_ ? Color{0, 0, 0, 0} : *look.background;
    switch (look.label) {
        case Label::White: SetLabelColor(kWhite); break;
        case Label::Dim: SetLabelColor(D::disableTextColor); break;
        case Label::Hidden:
            labelHidden_ = true;
            text->SetEnabled(false);
            icon->SetEnabled(false);
            break;
        case Label::IconOnly:
            labelHidden_ = iconOnly_ = true;
            text->SetEnabled(false);
            PlaceLabel();
            break;
        case Label::Unchanged: break;
    }
    if (look.marker != Marker::Unchanged) circel->SetActive(look.marker == Marker::Shown);
    if (look.markerBackground) circelBackground->color = *look.markerBackground;
    if (look.markerImage) circelImage->color = *look.markerImage;
    if (look.fontSize > 0) SetFontSize(look.fontSize);
    if (look.size == CellSize::Huge) {
        rect->SetSize({kHuge, kHuge});
        PlaceLabel();
    }
    if (look.size == CellSize::OpenUI) rect->SetSize({kHuge, kOpenUIHeight});

    switch (look.image) {
        case ImageLook::HalfScale:
            // A cell without a picture shows none, not a blank square.
            image->GetObject().SetActive(bool(image->texture));
            image->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
            break;
        case ImageLook::Dim: image->color = D::disableTextColor; break;
        case ImageLook::White: image->color = kWhite; break;
        case ImageLook::Unchanged: break;
    }

    // Outside the input looks the input must not catch the pointer, or the button's own clicks never arrive; a value
    // that it has shown stays in sight.
    if (look.input != Entry::None) {
        ShowInput();
        inputField->content = ContentOf(look.input);
        inputField->label->bestFit = look.input == Entry::Integer ? Text::SizeRange{kSmallestText, kFont} : kInputFit;
    }
    inputField->SetEnabled(look.input != Entry::None);

    if (look.remembered) curView = newView;
}

void BaseButtonView::SetName(const std::string& name) {
    inputField->SetTextSilently(name);
    ShowLabel(name);
}

void BaseButtonView::ShowLabel(const std::string& label) {
    // The rows' tables mark a gap with the label "." (with trailing spaces where a row has several, to keep their
    // names apart), which a few rows also give a quiet use of its own. A button that a row puts out of use in its
    // place, such as the edit of a self-made item for anything else, reads "·" and is a gap too.
    spacer_ = Trim(label) == "." || Trim(label) == "·";
    if (spacer_) background->color = Color{0, 0, 0, 0};
    text->SetText(spacer_ ? std::string() : label);
    const std::optional<std::string_view> named = Icons::ForLabel(label);
    icon->SetText(named ? Icons::Glyph(*named).value_or("") : "");
    PlaceLabel();
}

void BaseButtonView::ShowInput() {
    inputShown_ = true;
    inputField->GetObject().SetActive(true);
    inputField->SetEnabled(true);
    text->SetEnabled(false);
    icon->SetEnabled(false);
}

void BaseButtonView::ShowDragHint(bool show) { hint->SetEnabled(show); }

void BaseButtonView::ShortenLabel() {
    labelShortened_ = true;
    // A name too long for one line takes a second before it is cut, so that more of it can be read.
    text->wrap = true;
    text->shortened = true;
    PlaceLabel();
}

void BaseButtonView::HideInput() {
    ShowDragHint(false);
    inputShown_ = false;
    inputField->GetObject().SetActive(false);
    text->SetEnabled(!labelHidden_);
    PlaceLabel();
}

std::string BaseButtonView::GetText() const { return text->GetText(); }

void BaseButtonView::SetText(int fontSize, Color fontColor) {
    if (curView != ButtonView::Setting) return;
    SetFontSize(fontSize);
    text->color = fontColor;
}

void BaseButtonView::SetBackGround(Color color) {
    if (curView == ButtonView::Setting) background->color = color;
}

void BaseButtonView::SetImage(Shared<Texture> tex, bool isAutoSize) {
    if (!tex) {
        image->GetObject().SetActive(false);
        return PlaceLabel();
    }
    image->texture = tex;
    image->GetObject().SetActive(true);
    texturePoor().push_back(tex);
    pictureAutoSize_ = isAutoSize;
    if (isAutoSize) {
        image->GetRect().SetAnchors({0.5f, 0.5f});
        image->SetNativeSize();
    }
    PlaceLabel();
}

void BaseButtonView::SetVideo(const std::string& path) {
    if (!videoRT) videoRT = RenderTarget::Take({.size = {256, 256}}, "button video");
    if (!videoPlayer) videoPlayer = image->GetObject().AddComponent<VideoPlayer>();
    videoPlayer->target = videoRT;
    videoPlayer->url = "file:///" + path;
    // Started before the image shows it: a file that cannot be played leaves the image as it was.
    videoPlayer->Play();
    image->GetObject().SetActive(true);
    image->texture = videoRT;
}

void BaseButtonView::SetImageColor(Color color) { image->color = color; }

void BaseButtonView::StartFeedBack() {
    feedBackCoroutine.Stop();
    background->color = D::pressedColor;
    feedBackCoroutine = StartRoutine([this]() -> Routine {
        co_await Seconds(D::feedBackTime);
        SwitchView(curView);
    });
}

void BaseButtonView::OnPointerEnter(const PointerEvent&) {
    // Only the mouse hovers: a finger that arrives is pressing already.
    if (Input::Touches().empty() && !spacer_) hover->SetEnabled(true);
}

void BaseButtonView::OnPointerExit(const PointerEvent&) { hover->SetEnabled(false); }

void BaseButtonView::OnDestroy() {
    if (image && image->texture) {
        std::erase(texturePoor(), image->texture);
        image->texture = nullptr;
    }
    videoRT = nullptr;
}

void BaseButtonView::SetLabelColor(Color color) {
    text->color = color;
    icon->color = color;
    inputField->label->color = color;
    hint->color = {color.r, color.g, color.b, color.a * Style::kDimTextColor.a};
}

void BaseButtonView::SetFontSize(int size) {
    text->fontSize = size;
    text->bestFit = Text::SizeRange{std::min(kSmallestText, size), size};
}

void BaseButtonView::PlaceLabel() {
    const bool withIcon = !icon->GetText().empty() && (!labelHidden_ || iconOnly_) && !inputShown_;
    icon->SetEnabled(withIcon);
    // A picture with a name, such as a library item's: the picture above, the name on the strip below it.
    const bool withPicture = !withIcon && !labelHidden_ && !inputShown_ && !pictureAutoSize_ && image->texture &&
                             image->GetObject().IsActive() && !text->GetText().empty();
    if (withPicture) {
        const Vec2 cell = rect->Size();
        const float side = std::max(std::min(cell.x, cell.y * 0.58f) - 12, 16.0f);
        RectTransform& picture = image->GetRect();
        picture.SetAnchors({0.5f, 0.71f});
        picture.SetAnchoredPosition({0, 0});
        picture.SetSizeDelta({side, side});
    }
    RectTransform& label = text->GetRect();
    // Most labels keep clear of the cell's rim; one that is shortened may use the whole cell before it is cut, so that
    // a name which only reaches into the rim is drawn whole.
    const float inset = labelShortened_ ? 0 : 4;
    if (withIcon || withPicture) {
        label.SetAnchors({0, 0}, {1, 0.42f});
        label.SetOffsets({inset, inset}, {-inset, 0});
    } else {
        label.SetAnchors({0, 0}, {1, 1});
        label.SetOffsets({inset, inset}, {-inset, -inset});
    }
}

}  // namespace KuvoLab
