#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/list_rows/channel_box_tips.h"

namespace platform {
class Picture;
class Text;
class TextInput;
class Toggle;
}  // namespace platform

namespace KuvoLab {

class CommonSlider;

/// A control of a panel view. It never calls its view: a click posts the view's key.
class ControlPanelBaseButton : public Component,
                               public ClickHandler,
                               public PointerDownHandler,
                               public PointerUpHandler,
                               public PointerEnterHandler,
                               public PointerExitHandler {
public:
    static constexpr Color unSelectedColor{216 / 255.f, 216 / 255.f, 216 / 255.f, 76 / 255.f};
    static constexpr Color selectedColorGreen{186 / 255.f, 1, 46 / 255.f, 1};
    static constexpr Color selectedColorPink{1, 73 / 255.f, 99 / 255.f, 1};
    static constexpr Color selectedColorYellow{1, 176 / 255.f, 0, 1};
    static constexpr Color disSelectedColor{65 / 255.f, 65 / 255.f, 65 / 255.f, 76 / 255.f};

    Ref<Text> text;
    Ref<SceneObject> bg, insideCircle, outsideCircle;
    Ref<Picture> bgImage, icImage, ocimage;
    Ref<Picture> hover;  ///< Laid over the button while the mouse is on it; may be none.
    ButtonType buttonType = ButtonType::None;
    ButtonState curState = ButtonState::None;
    bool isSelected = false;
    std::string eventKey;
    /// Set once a press has been held long enough to drag: its release is then the end of a drag, not a click.
    bool wasDragged = false;

    /// Fetches the three images; reads nothing of the parameters.
    virtual void Init(const ButtonParams& parms);
    virtual void SwitchState(ButtonState state) = 0;
    /// The rect's width when `isHor`, else its height.
    virtual float GetSize(bool isHor) const;
    virtual void UpdateArrow(bool /*isShow*/, float /*angle*/) {}
    /// Sets the label and the object's name.
    void SetName(const std::string& name);

    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

protected:
    /// Dims the label of a disabled button.
    void ShowLabelEnabled(bool enabled);
};

/// A text button that code puts into the corner grids.
class ControlPanelButton final : public ControlPanelBaseButton {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/ControlPanelButton";

    std::string eventParms;
    Ref<Picture> circelBackground;  ///< The extension mark.
    int index = -1, col = -1;       ///< A bone row's number and depth; -1 in the grids.
    bool isShow = true;
    bool isExtended = false;
    bool isMultiSelect = false;

    static Ref<ControlPanelButton> Create(Ref<Transform> parent, const ButtonParams& parms, int index, int col);

    void Init(const ButtonParams& parms) override;
    void SwitchState(ButtonState state) override;
    void SwitchMultiSelect(bool isMulti) { isMultiSelect = isMulti; }
    void OnExtend();
    void OnStore();

    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
};

/// A round handle placed in a view's template: selected by a click, then pressed and held to drag.
class ControlPanelCircleButton final : public ControlPanelBaseButton {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/ControlPanelCircleButton";

    std::string dragBeginEvent{"CONTROL_PANEL_DRAG"};
    std::string dragEventKey;  ///< Empty unless the template sets it.
    Ref<SceneObject> arrow;
    RoutineHandle dragRoutine;
    Vec2 oldPos;

    /// Instantiates the template with no parent and initialises it.
    static Ref<ControlPanelCircleButton> Create(Ref<Transform> parent, const ButtonParams& parms);

    void Init(const ButtonParams& parms) override;
    void SwitchState(ButtonState state) override;
    void UpdateArrow(bool isShow, float angle) override;

    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
};

/// A square handle placed in a view's template, as the round one, with a drag end and a disabled look.
class ControlPanelQuadButton final : public ControlPanelBaseButton {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/ControlPanelQuadButton";

    std::string dragBeginEvent{"CONTROL_PANEL_DRAG"};
    std::string dragEndEvent;
    std::string dragEventKey;
    Color selectedColor = selectedColorPink;
    Ref<SceneObject> arrow;
    RoutineHandle dragRoutine;
    Vec2 oldPos;

    static Ref<ControlPanelQuadButton> Create(Ref<Transform> parent, const ButtonParams& parms);

    void Init(const ButtonParams& parms) override;
    void SwitchState(ButtonState state) override;
    void UpdateArrow(bool isShow, float angle) override;
    void SetDragEvent(const std::string& key) { dragEventKey = key; }

    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
};

/// The key button of a slider row: its mark shows whether the channel has keys.
class ControlPanelKeyButton final : public ControlPanelBaseButton {
public:
    std::string eventParms;
    Ref<Picture> circelBackground;  ///< The key mark.
    Ref<Text> textField;
    std::function<void()> action;
    bool isMultiSelect = false;
    Color btnColor;  ///< Starts as the kit's unselected colour.

    ControlPanelKeyButton();

    void Init(const ButtonParams& parms) override;
    void SwitchState(ButtonState) override {}
    void OnKey(std::function<void()> callback) { action = std::move(callback); }
    void SwitchMultiSelect(bool isMulti) { isMultiSelect = isMulti; }
    void SetBtnState(ChannelBoxTips::Tips tips);
    void OnExtend() {}
    void OnStore() {}

    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
};

/// A slider row of a panel view: title, slider, typed value, key button and selection toggle. The shown value is the
/// slider's plus `offset`.
class ControlPanelSlider final : public BaseButtonCombine {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/ControlPanelSlider";

    Ref<Text> title;
    Ref<CommonSlider> slider;
    Ref<TextInput> value;
    Ref<ControlPanelKeyButton> keyBtn;
    Ref<Toggle> selectTog;
    std::string keyEvent;     ///< Empty: CONTROL_PANEL_KEY_EVENT, on which nothing listens.
    std::string selectEvent;  ///< Empty: the toggle posts nothing.
    float offset = 0;
    std::string realName;  ///< Free for the owner: the full channel name, for key look-ups.

    static Ref<ControlPanelSlider> Create(Ref<Transform> trans, const ButtonParams& parm,
                                          const std::string& dragBeginEvent, const std::string& dragEndEvent,
                                          float displayOffset, int minV, int maxV);

    void Init(const ButtonParams& parm, const std::string& dragBeginEvent, const std::string& dragEndEvent, int minV,
              int maxV);
    /// Moves the knob and shows `offset` + `v` without reporting it.
    void SetValue(float v);
    void SetBtnState(ChannelBoxTips::Tips tips);
    /// Once per slider.
    void SetSelectEvt(bool isOn, const std::string& evt);
    void RemoveSelectTog();
    /// The key button shows `parms.name` and a click on it posts `parms.newEvent` with `parms.eventParms`.
    void RefreshKeyButton(const ButtonParams& parms);
    void OnKey();

    float GetWidth() override { return 81.56f; }
    float GetHeight() override { return height; }
    void Clear() override {}
    void RefeshButton(const std::string&, const ButtonParams&) override {}
    void RefeshButtonByIndex(int, const ButtonParams&) override {}
    void RefeshButtonByType(ButtonType, const ButtonParams&) override {}
    void RefeshButtonByID(const std::string&, const ButtonParams&) override {}

    float height = 81.56f;  ///< The row's height, set by the template.

private:
    void OnValueTyped(const std::string& typed);
    void OnSelectChanged(bool isOn);

    std::string valueEvent;
    std::any valueParms;
    float shownValue = 0;  ///< The slider value last shown, which a text that cannot be read gives back.
};

}  // namespace KuvoLab
