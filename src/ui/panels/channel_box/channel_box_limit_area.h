#pragma once

#include "core/events/event_key.h"
#include "ui/panels/channel_box/channel_box_area_base.h"

namespace KuvoLab {

/// A number of the limit rows: the channel's value, or one of its limits. While the user types, a number within the
/// range is posted at once; at the end of the edit the number is held within the range, shown and posted.
class ChannelBoxLimitValue : public ChannelBoxButtonBase, public ClickHandler {
public:
    std::string valueKey;
    int index = 0;
    Ref<Graphic> bg;
    Ref<TextInput> inputField;
    float curValue = 0;
    float maxValue = 0, minValue = 0;
    bool isLimitMax = false, isLimtiMin = false;
    bool isBanned = false;
    bool isMultiSelect = false;

    void SetEvent(std::string click, std::string value, std::any parameter, int cellIndex);
    void SetBeginValue(float v);
    void SetBan(bool on);
    /// Only while chosen and free; posts nothing, as the area sends the value itself.
    void SetValue(float v);
    void SetMax(float v) { maxValue = v; }
    void SetMin(float v) { minValue = v; }
    void SetLimitMax(bool on) { isLimitMax = on; }
    void SetLimitMin(bool on) { isLimtiMin = on; }
    void SwitchSelectMode(bool isMulti);
    void OnSelected() override;
    void OnUnSelected() override;
    void OnClick(const PointerEvent& event) override;

    void onValueChanged(const std::string& text);
    void OnEndEdit(const std::string& text);
    float Clamp(float v) const;

private:
    void OnDestroy() override;
    void EnableInput(bool on);
    void Show(float v);

    std::optional<float> postedWhileTyping_;
    std::string shown_;  // What the cell showed before the user typed.
};

/// A row of the limit area: the channel's name, its value, and its upper and lower limits, each with the switch that
/// puts it in force.
class ChannelBoxButtonLimitButtons : public ChannelBoxComponentBase {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ChannelBoxButtonLimitButtons";

    Ref<ChannelBoxText> text;
    Ref<ChannelBoxLimitValue> value;
    Ref<ChannelBoxToggle> max;
    Ref<ChannelBoxLimitValue> maxValue;
    Ref<ChannelBoxToggle> min;
    Ref<ChannelBoxLimitValue> minValue;
    bool isMultiSelect = false;
    bool isLimitMax = false, isLimitMin = false;  ///< The switches, kept while in multi mode.

    static Ref<ChannelBoxButtonLimitButtons> Create(Ref<Transform> parent, const ChannelBoxNodeData& record);
    void Init(const ChannelBoxNodeData& record);

    void OnSelected(int index) override;
    void OnUnSelected(int index) override;
    bool IsSelected(int index) const override;
    void SwitchSelectMode(bool isMulti) override;
    void UpdateData(const ChannelBoxNodeData& record) override;
    void SetValue(int index, float v) override;
    void RefeshSelf(const ChannelBoxNodeData& record);

private:
    ChannelBoxButtonBase* Cell(int index) const;
};

/// Sets, per move, rotate and scale channel of the selection, the value, the limits and the switches of the limits.
/// It lies inside the main area, which shows it, fills it and hands it its mode, selection and data events.
class ChannelBoxLimitArea final : public ChannelBoxAreaBase {
public:
    static constexpr EventKey<std::any, int> kInsideKey{"ON_CHANNEL_BOX_LIMIT_AREA_INSIDE_BUTTON_CLICK"};
    static constexpr EventKey<float, std::any, int> kValueKey{"ON_CHANNEL_BOX_LIMIT_AREA_VALUE_KEY"};
    static constexpr std::string_view kRefreshTimer = "LimitAreaRefeshSelf";
    static constexpr std::string_view kMax = "最大值";
    static constexpr std::string_view kMin = "最小值";

    void RefreshRight() override {}
    void RefreshLeft() override {}
    void RefreshTop() override {}
    void UpdateSelect() override {}
    void UpdateData() override;
    void Resize() override;
    void SwitchSelectMode(bool isMulti) override;
    void OnBtnClick(const std::any& parameter, int index) override;
    void OnOutsideBtnClick(bool, const std::any&) override {}
    void OnValueChange(float value, const std::any& parameter, int index) override;
    void OnSwitchScrollView(bool isOn) override;

    /// Rebuilds the rows from decoded records; the visibility, IK weight and effect time channels get none.
    void RefreshRight(std::vector<ChannelBoxNodeData> records);
    /// Reads the values and ranges back after a limit has changed.
    void RefeshSelf();
    Ref<ChannelBoxButtonLimitButtons> Row(const std::string& name) const;

private:
    void OnCreate() override;
};

}  // namespace KuvoLab
