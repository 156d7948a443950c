#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "messages/Common.pb.h"
#include "platform/base/ordered_map.h"
#include "ui/panels/channel_box/channel_box_cells.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/helpers/parameter_text.h"

namespace platform {
class RectTransform;
class ScrollView;
}  // namespace platform

namespace KuvoLab {

class ButtonGroup;

/// One area of the channel box: a list of rows with a column of buttons on its left and a row of buttons on top. The
/// window shows one area at a time and hands it the selection and data events while it shows.
///
/// Each area sets its keys and binds its listeners when it is made; they last as long as the area.
class ChannelBoxAreaBase : public Component {
public:
    /// The rows' place: the k-th row (from 1) lies at (2.71, -78.83 × k) in the content.
    static constexpr float kRowX = 2.71f;
    static constexpr float kRowStep = 78.83f;

    std::string resouceName;  ///< Whose data the area shows.
    Ref<RectTransform> area;
    Ref<RectTransform> content;
    Ref<ButtonGroup> leftGroup;
    Ref<ButtonGroup> topGroup;
    Ref<ScrollView> scrollRect;
    std::string insideKey, valueKey, beginKey, endKey, addValueKey, outsideKey;
    bool isMultiSelect = false;
    std::optional<std::string> curSelectedName;
    std::vector<std::string> multiSelectedNameList;  ///< In the order chosen.
    OrderedMap<std::string, Ref<ChannelBoxComponentBase>> buttonDic;

    virtual void RefreshRight() = 0;
    virtual void RefreshLeft() = 0;
    virtual void RefreshTop() = 0;
    virtual void UpdateSelect() = 0;
    virtual void UpdateData() = 0;
    virtual void Resize() = 0;
    virtual void SwitchSelectMode(bool isMulti) = 0;
    virtual void OnBtnClick(const std::any& parameter, int index) = 0;
    virtual void OnOutsideBtnClick(bool isOn, const std::any& parameter) = 0;
    virtual void OnValueChange(float value, const std::any& parameter, int index) = 0;
    virtual void OnSwitchScrollView(bool) {}
    virtual void Show();
    virtual void Hide();
    virtual bool IsShowing() const;

    /// How much wider than one column the left column stands, in canvas units: 0 where it has the room for one.
    float ColumnWidening() const { return columnWidening_; }
    /// Stacks the left column again for the height that it has now, as after the window's height changed.
    void RestackColumn();

    /// The rows of the channel service's record, with this area's keys; also takes the record's name.
    std::vector<ChannelBoxNodeData> DecodeData(const pb::EditChannelBoxNode& node);

    static std::optional<std::string> DecodeNodeName(pb::ChannelAxis axis);
    /// The channel's name in the animation.
    static std::optional<std::string> DecodeNodeName2(pb::ChannelAxis axis);
    static ChannelBoxTips::Tips DecodeNodeTips(pb::ChannelBoxNode::ChannelBoxState state);
    /// `Active` for any text that names no channel.
    static pb::ChannelAxis DecodeNodeAxis(std::string_view name);

    /// A button of a top row or a left column, posting `event` with `parameter`.
    static ButtonParams Button(std::string label, ButtonType type, ButtonState state, const ButtonViews* look,
                               std::string_view event, std::any parameter, std::string refreshID = {});
    /// Packs the message under that method and queues it, as the host would.
    static void Send(pb::Command::Method method, const google::protobuf::Message& message);

protected:
    /// Destroys every row and forgets them.
    void DestroyRows();
    /// Stacks the left column's elements from its top down. `extents` gives, for each element, how far it reaches above
    /// and below the point where it is placed; a plain button reaches half a cell each way. A column too low for them
    /// all goes on in a further column at its right, and the list moves right by as much: the window then widens by
    /// `ColumnWidening`, so that every button shows whole and the rows keep their width.
    void StackColumn(const std::vector<std::pair<float, float>>& extents = {});
    /// Told after each stacking how far the further columns moved the list's left edge, in canvas units.
    virtual void OnColumnWidened(float widening);
    /// Puts `rows` one under the other in the content; `resizeContent` makes the content as tall as they are.
    void PlaceRows(const std::vector<Ref<RectTransform>>& rows, bool resizeContent);

private:
    std::vector<std::pair<float, float>> columnExtents_;
    float columnWidening_ = 0;
    /// The right edge of the column and the left edge of the list, as the template places them for one column.
    std::optional<std::pair<float, float>> oneColumn_;
};

}  // namespace KuvoLab
