#pragma once

#include <any>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"
#include "platform/canvas/ui_events.h"
#include "ui/widgets/buttons/button_params.h"

namespace platform {
class Picture;
class RawImage;
class RectTransform;
class RenderTarget;
class Text;
class TextInput;
class Texture;
class VideoPlayer;
}  // namespace platform

namespace KuvoLab {

class BaseButtonView;

/// The behaviour of one kind of button: its state, label parts, look preset and the events that it posts. A plain
/// object that its `CommonButton` owns until a refresh with a type replaces it or `Clear` drops it.
class BaseButton {
public:
    virtual ~BaseButton() = default;

    Ref<BaseButtonView> view;
    std::vector<std::string> names;  ///< The label split at "/", empty parts kept.
    const ButtonViews* buttonViews;  ///< The look preset in force; a shared preset, compared by identity.
    /// The keys that it posts, in the order they were added, each with its parameter or none.
    OrderedMap<std::string, std::optional<std::any>> eventDic;
    ButtonType type = ButtonType::None;
    ButtonState curState = ButtonState::None;
    bool isSelected = false;  ///< Kept by the toggle kinds; true while on.
    /// Set by `Clear`: a cleared kind reports nothing more, also when a listener cleared it while it was reporting.
    bool cleared = false;

    BaseButton();

    /// Takes the view of the button's object.
    virtual void Init(SceneObject& gameObject);
    /// Posts every key in insertion order: (isOn, parameter), or (isOn) for a key without one.
    virtual void OnClick(bool isOn);
    virtual void OnPressBegin() {}
    virtual void OnPress() {}
    virtual void OnPressEnd() {}
    virtual void SwitchState(ButtonState newState) { curState = newState; }
    /// False, and nothing changes, when the key is there already.
    virtual bool AddEvent(const std::string& e);
    virtual bool AddEvent(const std::string& e, std::any parmas);
    virtual bool RemoveEvent(const std::string& e);
    virtual void Refresh(const ButtonParams&) {}
    /// Drops the event set; the behaviour is not used again.
    virtual void Clear();
    virtual void Enable() = 0;
    virtual void Disable() = 0;

protected:
    /// Posts `value` to every key, as the kinds report: (value, parameter) or (value). The row's
    /// CURRENT_SELETCED_ROW_BOTTOM key always receives (true, parameter) from the value kinds.
    template <class Value>
    void Report(const Value& value, bool valueKind);
};

/// Makes the behaviour of a record's type; none for `ButtonType::None`.
std::unique_ptr<BaseButton> MakeButtonKind(ButtonType type);

/// Draws a button: background, label, a small circle marker, an image, a text input and a video surface. A label that
/// names an icon (icons.h) shows the icon above it. Under the mouse the cell lightens.
class BaseButtonView : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    ButtonView curView = ButtonView::UnSelectedA;  ///< The last remembered look.
    Ref<SceneObject> circel;
    Ref<Picture> circelImage;  ///< The marker's own dot, above its background.
    Ref<Text> icon;            ///< The glyph above the label, when the label names one.
    Ref<Picture> hover;        ///< Laid over the cell while the mouse is on it.
    Ref<Text> hint;            ///< A faint sign, under a value, that dragging sideways changes it.
    RoutineHandle feedBackCoroutine;
    Ref<Text> text;
    Ref<TextInput> inputField;
    Ref<Picture> background;
    Ref<Picture> circelBackground;
    Ref<RawImage> image;
    Ref<RectTransform> rect;
    Shared<RenderTarget> videoRT;
    Ref<VideoPlayer> videoPlayer;
    /// The textures that buttons made from image bytes, shared by all views.
    static std::vector<Shared<Texture>>& texturePoor();

    void SwitchView(ButtonView newView);
    /// Sets the input's text without reporting it, and the label's.
    void SetName(const std::string& name);
    /// Shows another text on the label (a toggle's other part), with its icon.
    void ShowLabel(const std::string& label);
    /// Puts the text input up in place of the label, for the kinds that edit a value in it.
    void ShowInput();
    /// Gives the place back to the label, for a kind without a value.
    void HideInput();
    void ShowDragHint(bool show);
    /// From now on a label too long for the cell takes the lines that the whole cell has, and then ends in an
    /// ellipsis inside it; the text stays whole.
    void ShortenLabel();
    std::string GetText() const;
    /// Only in the `Setting` look.
    void SetText(int fontSize, Color fontColor);
    void SetBackGround(Color color);
    /// None hides the image.
    void SetImage(Shared<Texture> tex, bool isAutoSize);
    void SetVideo(const std::string& path);
    void SetImageColor(Color color);
    void StartFeedBack();

    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

private:
    void OnDestroy() override;
    void SetLabelColor(Color color);
    void SetFontSize(int size);
    /// Lays the label out beside its icon, or alone.
    void PlaceLabel();

    bool labelHidden_ = false;      // A hiding look has been applied; nothing shows the label again.
    bool spacer_ = false;           // Labelled "." or "·": a gap in its row, drawn as nothing, that still takes a tap.
    bool iconOnly_ = false;         // The hiding look keeps the label's icon.
    bool pictureAutoSize_ = false;  // The picture keeps its own size and place.
    bool inputShown_ = false;       // An input look has put the text input up in place of the label.
    bool labelShortened_ = false;   // The label ends in an ellipsis where it would leave the cell.
};

/// One button of the kit, on a copy of "Prefab/UIPrefabs/ButtonView": applies records, owns its kind, and turns a
/// press into the kind's press calls, once a frame while it lasts.
class CommonButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    std::string refreshID;
    Ref<RectTransform> rect;
    std::unique_ptr<BaseButton> button;
    Ref<BaseButtonView> view;
    RoutineHandle pressCoroutine;

    /// Makes a button from its template under `parent`. `events` and `parameters` are the row's extra pairs, used only
    /// when both are given with one length.
    static Ref<CommonButton> Create(Ref<Transform> parent, const ButtonParams& parms,
                                    std::span<const std::string> events = {},
                                    std::span<const std::any> parameters = {});

    void Init(const ButtonParams& parms, std::span<const std::string> events = {},
              std::span<const std::any> parameters = {});
    /// Applies a record to the existing button.
    void Refesh(const ButtonParams& parms);

    /// Throws for a cleared button, as the event operations do.
    void SwitchState(ButtonState state);
    /// A cleared button answers `None`, and is not selected.
    ButtonState CurrentState() const;
    ButtonType Type() const;
    bool IsSelected() const;

    /// With no parameter when `parmas` is empty.
    void AddEvent(const std::string& e, std::any parmas);
    void AddEvent(const std::string& e);
    void AddEvents(std::span<const std::string> events);
    void RemoveEvent(const std::string& e);
    void RemoveEvents(std::span<const std::string> events);
    void Clear();

    float GetWidth() const;
    float GetHeight() const;
    Ref<RectTransform> GetRect() const { return rect; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

private:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Ends the press that is held, if any, on the kind that took it.
    void EndPress();
    /// The kind, or an error for a cleared button.
    BaseButton& Kind() const;
    /// Plays a video file that is there; one that cannot be played is logged and left out.
    void ShowVideo(const std::string& videoPath);
    /// Keeps a replaced kind until the end of the frame: a listener of its report may have replaced it.
    void Retire(std::unique_ptr<BaseButton> kind);

    std::vector<std::unique_ptr<BaseButton>> retired_;
    RoutineHandle releasing_;
    BaseButton* pressed_ = nullptr;  // The kind that a held press began on, until the press ends.
};

}  // namespace KuvoLab
