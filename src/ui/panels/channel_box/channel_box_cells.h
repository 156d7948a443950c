#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/text.h"
#include "platform/canvas/ui_events.h"
#include "ui/widgets/list_rows/channel_box_tips.h"

namespace platform {
class Graphic;
class Text;
class TextInput;
}  // namespace platform

namespace KuvoLab {

// The rows and cells of the channel box's tables. They make sense only as one table, and are declared together.

/// One row of a channel list, as the decoders make it from the channel service's record.
struct ChannelBoxNodeData {
    std::string nodeName;  ///< The channel's display name, which is also the row's key.
    float beginValue = 0;
    bool isLimitMin = false;
    float minValue = 0;
    bool isLimitMax = false;
    float maxValue = 0;
    ChannelBoxTips::Tips tips = ChannelBoxTips::Tips::None;
    std::string eventKey, valueKey, beginKey, endKey, addValueKey;
    std::any eventParms;  ///< What the row's cells post; the channel's display name.
};

/// A row of a channel box area. The index names a cell column: in the main area 1 is the name and 2 the value.
class ChannelBoxComponentBase : public Component {
public:
    virtual void OnSelected(int index) = 0;
    virtual void OnUnSelected(int index) = 0;
    virtual bool IsSelected(int index) const = 0;
    virtual void SwitchSelectMode(bool isMulti) = 0;
    virtual void UpdateData(const ChannelBoxNodeData& data) = 0;
    virtual void SetValue(int index, float value) = 0;
};

/// A cell of a row: the keys it posts and the parameter it posts them with.
class ChannelBoxButtonBase : public Component {
public:
    std::string eventKey, beginKey, endKey;
    std::any parms;
    bool isSelected = false;

    virtual void OnSelected() {}
    virtual void OnUnSelected() {}

protected:
    /// (parms, index) under `eventKey`.
    void PostClick(int index) const;
    /// (value, parms, index) under `key`, when the key is not empty.
    void PostValue(const std::string& key, float value, int index) const;

    /// A change of a number cell's text while the user types into it: a number that the cell's limits leave as it is
    /// becomes its value, is kept in `posted` and is posted at once; anything else waits for the end of the edit.
    template <class Cell>
    static void TakeTypedNumber(Cell& cell, const std::string& text, std::optional<float>& posted) {
        if (!cell.inputField || !cell.inputField->IsEditing()) return;
        const std::optional<float> typed = platform::TryParse<float>(text);
        if (!typed || cell.Clamp(*typed) != *typed) return;
        cell.curValue = *typed;
        posted = *typed;
        cell.PostValue(cell.valueKey, *typed, cell.index);
    }
};

/// A cell that shows a name and posts its clicks, but for those made while dragging.
class ChannelBoxNameCell : public ChannelBoxButtonBase, public ClickHandler {
public:
    Ref<Graphic> bg;
    Ref<Text> text;
    int index = 0;

    void SetEvent(std::string key, std::any parameter, int cellIndex);
    void SetName(const std::string& name);
    void OnClick(const PointerEvent& event) override;
};

/// A name cell that shows whether it is chosen.
class ChannelBoxToggle : public ChannelBoxNameCell {
public:
    void OnSelected() override;
    void OnUnSelected() override;
};

/// A plain text cell; clicks are posted, but it has no chosen look.
class ChannelBoxText : public ChannelBoxNameCell {
public:
    std::string GetName() const;
};

/// The multi-input button: a number typed into it goes to every chosen row. Posts (value, "多选输入", 0) under its
/// value key once the edit ends, so a number that passes through other values while typed is applied once.
class ChannelBoxButton : public ChannelBoxButtonBase,
                         public ClickHandler,
                         public PointerDownHandler,
                         public PointerUpHandler {
public:
    static constexpr std::string_view kParameter = "多选输入";

    Ref<Graphic> bg;
    Ref<TextInput> inputField;
    std::string valueKey;

    void SetEvent(std::string value, std::string begin, std::string end);
    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnEndEdit(const std::string& text);

private:
    bool wired_ = false;
};

/// What the number cell and the switch cell share: the input on a child that covers the cell, usable only while the
/// cell is chosen, and a press that turns sideways movement into steps, frame by frame.
class ChannelBoxDragCell : public ChannelBoxButtonBase,
                           public ClickHandler,
                           public PointerDownHandler,
                           public PointerUpHandler {
public:
    /// All cells share it: a second release within 50 ms re-arms it for the cell released last.
    static constexpr std::string_view kReleaseTimer = "ChannelBoxValue";

    std::string valueKey;
    Ref<Graphic> bg;
    Ref<TextInput> inputField;
    float curValue = 0;
    bool isMultiSelect = false;
    bool isSelectedAble = true;  ///< A click counts; false for 50 ms after a drag.
    int index = 0;
    float beginX = 0;

    void SwitchSelectMode(bool isMulti);
    void OnSelected() override;
    void OnUnSelected() override;
    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    /// Whether a press may drag it: chosen, in single mode and free.
    bool CanDrag() const { return isSelected && !isMultiSelect && !Banned(); }
    bool IsDragging() const { return dragging_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual bool Banned() const { return false; }
    /// One frame of the press, with the pointer's sideways movement since the last.
    virtual void Step(float dx) = 0;
    /// The number that the begin and end posts carry; none when the shown text is no number.
    virtual std::optional<float> Shown() const = 0;
    virtual void WireInput() = 0;
    /// Makes the input take typing, or not.
    void EnableInput(bool on);
    void ShowText(const std::string& text);

private:
    RoutineHandle press_;
    bool dragging_ = false;
};

/// A number cell: typed, or dragged sideways, within its limits. Numbers show as "0.00".
class ChannelBoxValue : public ChannelBoxDragCell {
public:
    static inline const std::vector<std::string> movekey{"位移X", "位移Y", "位移Z"};
    static inline const std::vector<std::string> rotatekey{"旋转X", "旋转Y", "旋转Z"};

    std::string addValueKey;
    float maxValue = 0, minValue = 0;
    bool isLimtiMin = false, isLimitMax = false;
    bool isBanned = false;

    void SetEvent(std::string click, std::string value, std::string add, std::string begin, std::string end,
                  std::any parameter, int cellIndex);
    /// Shows `v`, unless the user is typing into the cell.
    void SetBeginValue(float v);
    void SetBan(bool on);
    /// From the multi-input button: only while chosen and free. The value is held within the limits, shown and posted.
    void SetValue(float v);
    void SetMax(float v) { maxValue = v; }
    void SetMin(float v) { minValue = v; }
    void SetLimitMax(bool on) { isLimitMax = on; }
    void SetLimitMin(bool on) { isLimtiMin = on; }

    /// Each change of the text while typed: a number within the limits is posted at once, anything else waits.
    void onValueChanged(const std::string& text);
    /// The end of typing: the number is held within the limits, shown and, if it was not posted yet, posted; a text
    /// that is no number is refused and the last value comes back.
    void OnEndEdit(const std::string& text);
    /// One drag step, cut at the limits; a step that the limits leave at nothing is not posted.
    void AddValue(float step);
    /// Values per pixel of sideways movement for this cell's channel.
    float Speed() const;
    /// The value held within the limits that are on.
    float Clamp(float v) const;

    static std::string Format(float v);

protected:
    bool Banned() const override { return isBanned; }
    void Step(float dx) override { AddValue(dx * Speed()); }
    std::optional<float> Shown() const override;
    void WireInput() override;

private:
    void PostEvent(float before, float step) const;
    void Show(float v);

    std::optional<float> postedWhileTyping_;  // What this edit has posted so far.
    std::string shownBeforeEdit_;             // What the cell showed when the user began to type.
};

/// The on/off cell of the visibility and IK weight rows: "显示" or "隐藏", or the number 1 or 0 for the IK weight.
class ChannelBoxValueSwitch : public ChannelBoxDragCell {
public:
    static constexpr float speed = 0.05f;

    bool isIk = false;

    void SetEvent(std::string click, std::string value, std::string begin, std::string end, std::any parameter,
                  int cellIndex);
    void SetBeginValue(float v);
    /// Only while chosen: 1 and above switch on, 0 and below off; the state is posted in any case.
    void SetValue(float v);
    /// The end of typing: a number switches, anything else posts the state that stays.
    void onValueChanged(const std::string& text);
    void OnEndEdit(const std::string& text);

    std::string OnText() const { return isIk ? "1" : "显示"; }
    std::string OffText() const { return isIk ? "0" : "隐藏"; }

protected:
    void Step(float dx) override;
    std::optional<float> Shown() const override;
    void WireInput() override;

private:
    void ShowState();
};

/// A row of the main area: name cell, value cell (a number, or a switch for visibility and IK weight), marker and
/// the multi-input button, shown on the row chosen last in multi mode.
class ChannelBoxButtonCombine : public ChannelBoxComponentBase {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ChannelBoxButtonCombine";

    Ref<ChannelBoxButton> btn;
    Ref<ChannelBoxTips> tips;
    Ref<ChannelBoxToggle> toggle;
    Ref<ChannelBoxValue> value;
    Ref<ChannelBoxValueSwitch> valueSwitch;
    bool isMultiSelect = false;
    bool isSelected = false;

    static Ref<ChannelBoxButtonCombine> Create(Ref<Transform> parent, const ChannelBoxNodeData& data);
    void Init(const ChannelBoxNodeData& data);

    void OnSelected(int index) override;
    void OnUnSelected(int index) override;
    bool IsSelected(int) const override { return isSelected; }
    void SwitchSelectMode(bool isMulti) override;
    void UpdateData(const ChannelBoxNodeData& data) override;
    void SetValue(int index, float v) override;
    void ShowOrHideButton(int index, bool isShow);
    ChannelBoxTips::Tips GetTips() const;

private:
    ChannelBoxDragCell* ValueCell() const;
};

}  // namespace KuvoLab
