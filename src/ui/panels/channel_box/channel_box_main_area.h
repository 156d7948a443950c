#pragma once

#include "core/events/event_key.h"
#include "ui/panels/channel_box/channel_box_area_base.h"

namespace Kuvo3 {
class EventParam;
class ObjTranInfo;
}  // namespace Kuvo3

namespace KuvoLab {

class ChannelBoxLimitArea;

/// The first area of the channel box: the selected object's channels, one row each, chosen singly or several at once,
/// typed or dragged. The left column closes the box, limits, resets, bans, deletes and keys; the top row switches the
/// area and the selection mode, names the object and keeps or restores its values.
///
/// Every edit leaves as a command. While "限制变换" is on, the limit area lies over the rows and takes the selection,
/// data and mode events.
class ChannelBoxMainArea final : public ChannelBoxAreaBase {
public:
    static constexpr EventKey<std::any, int> kInsideKey{"ON_CHANNEL_BOX_MAIN_AREA_INSIDE_BUTTON_CLICK"};
    static constexpr EventKey<bool, std::any> kOutsideKey{"ON_CHANNEL_BOX_MAIN_AREA_OUTSIDE_BUTTON_CLICK"};
    static constexpr EventKey<float, std::any, int> kValueKey{"ON_CHANNEL_BOX_MAIN_AREA_VALUE_CHANGED"};
    static constexpr EventKey<float, float, std::any, int> kAddValueKey{"ON_CHANNEL_BOX_MAIN_AREA_VALUE_ADD"};
    static constexpr EventKey<float, std::any, int> kBeginKey{"ON_CHANNEL_BOX_MAIN_AREA_VALUE_BEGIN"};
    static constexpr EventKey<float, std::any, int> kEndKey{"ON_CHANNEL_BOX_MAIN_AREA_VALUE_END"};
    static constexpr EventKey<bool, std::any> kHistoryKey{"ChannelBoxMainArea_historyKey"};

    Ref<ButtonGroup> resetButtons;  ///< Made on first use.
    Ref<ChannelBoxLimitArea> limitArea;
    std::string historyKey{kHistoryKey.text};
    int curIndex = 1;  ///< The column chosen last in multi mode: 1 names, 2 values.

    void RefreshRight() override;
    void RefreshLeft() override;
    void RefreshTop() override;
    void UpdateSelect() override;
    void UpdateData() override;
    void Resize() override;
    void SwitchSelectMode(bool isMulti) override;
    void OnBtnClick(const std::any& parameter, int index) override;
    void OnOutsideBtnClick(bool isOn, const std::any& parameter) override;
    void OnValueChange(float value, const std::any& parameter, int index) override;
    void OnSwitchScrollView(bool isOn) override;
    void Show() override;
    void Hide() override;

    void OnValueAdd(float value, float offset, const std::any& parameter, int index);
    void OnValueEnd(float value, const std::any& parameter, int index);
    void OnChanelHistoryBtnClick(bool isOn, const std::any& parameter);
    void OnResetButtonClick(bool isOn);

    bool LimitShown() const;
    /// The object's name as the top row shows it: without "_parent" and "(Clone)", and at most 20 characters, else
    /// "..." and its last 16.
    static std::string ShortName(std::string name);
    /// The row of that channel; none when it is not listed.
    Ref<ChannelBoxButtonCombine> Row(const std::string& name) const;

private:
    void OnCreate() override;
    /// Whether the top row and the left column act: values are not chosen, an object is shown and no limits lie over
    /// the rows.
    bool Active() const;
    /// The chosen channels: the multi-mode list, or the selected row.
    std::vector<std::string> Chosen() const;
    void OnKeyClick();
    void OnKeyAllClick();
    /// Records at once an edit whose record still waits, as a key button does before it keys.
    void RecordEndedEdit();
    void OnDeleteClick();
    void Key(const ObjTranInfo& entry, const std::string& row);
    /// The limits lie over the rows, and move right with them.
    void OnColumnWidened(float widening) override;

    std::optional<float> limitListLeft_;
};

}  // namespace KuvoLab
