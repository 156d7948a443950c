/*
 * Turns the channel service's record into row data for the channel box and lays out the column of
 * buttons and the list of rows. One table of channels serves the lookups between axis, display
 * name and animation property, and DecodeData builds on them to fill in each row's keys, limits
 * and marker. StackColumn stores the extents that RestackColumn works from, so the column can be
 * stacked again after a height change without passing them anew. Stacking also moves the list's
 * left edge, then tells the derived area and the window how far the column has widened.
 */
#include "ui/panels/channel_box/channel_box_area_base.h"

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/archive/archive_base.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

struct Channel {
    pb::ChannelAxis axis;
    std::string_view name;      // What the channel box shows.
    std::string_view property;  // What the animation calls it.
};

// The display names double as row keys and are what DecodeNodeAxis turns back into an axis, so
// they must stay unique. ChannelBoxButtonCombine::Init compares against 可见性 and IK权重 literally:
// changing either text only here would give that row a number cell instead of a switch.
constexpr Channel kChannels[] = {
    {pb::MoveX, "位移X", "localPosition.x"},      {pb::MoveY, "位移Y", "localPosition.y"},
    {pb::MoveZ, "位移Z", "localPosition.z"},      {pb::RotateX, "旋转X", "localEulerAngles.x"},
    {pb::RotateY, "旋转Y", "localEulerAngles.y"}, {pb::RotateZ, "旋转Z", "localEulerAngles.z"},
    {pb::ScaleX, "缩放X", "localScale.x"},        {pb::ScaleY, "缩放Y", "localScale.y"},
    {pb::ScaleZ, "缩放Z", "localScale.z"},        {pb::Active, "可见性", "m_Enabled"},
    {pb::IKweight, "IK权重", "ik_weight"},        {pb::EfTimer, "特效时间", "ef_timer"},
};

// The result points into the static table, so it outlives the call. Null means that the axis is
// not listed, and DecodeData then leaves the row out.
const Channel* ChannelOf(pb::ChannelAxis axis) {
    for (const Channel& channel : kChannels) {
        if (channel.axis == axis) return &channel;
    }
    return nullptr;
}

bool IsScale(pb::ChannelAxis axis) { return axis == pb::ScaleX || axis == pb::ScaleY || axis == pb::ScaleZ; }

}  // namespace

void ChannelBoxAreaBase::Show() { GetObject().SetActive(true); }
void ChannelBoxAreaBase::Hide() { GetObject().SetActive(false); }
bool ChannelBoxAreaBase::IsShowing() const { return GetObject().IsActiveInHierarchy(); }

std::optional<std::string> ChannelBoxAreaBase::DecodeNodeName(pb::ChannelAxis axis) {
    const Channel* channel = ChannelOf(axis);
    return channel ? std::optional(std::string(channel->name)) : std::nullopt;
}

std::optional<std::string> ChannelBoxAreaBase::DecodeNodeName2(pb::ChannelAxis axis) {
    const Channel* channel = ChannelOf(axis);
    return channel ? std::optional(std::string(channel->property)) : std::nullopt;
}

ChannelBoxTips::Tips ChannelBoxAreaBase::DecodeNodeTips(pb::ChannelBoxNode::ChannelBoxState state) {
    using Tips = ChannelBoxTips::Tips;
    switch (state) {
        case pb::ChannelBoxNode::CurKey: return Tips::CurrentKey;
        case pb::ChannelBoxNode::ChannelKey: return Tips::ChannelKey;
        case pb::ChannelBoxNode::AnimationKey: return Tips::AnimationKey;
        case pb::ChannelBoxNode::ConstraintKey: return Tips::ConstraintKey;
        case pb::ChannelBoxNode::ConstraintRelation: return Tips::Constraint;
        case pb::ChannelBoxNode::PathRelation: return Tips::Path;
        default: return Tips::None;
    }
}

pb::ChannelAxis ChannelBoxAreaBase::DecodeNodeAxis(std::string_view name) {
    for (const Channel& channel : kChannels) {
        if (channel.name == name) return channel.axis;
    }
    return pb::Active;
}

ButtonParams ChannelBoxAreaBase::Button(std::string label, ButtonType type, ButtonState state, const ButtonViews* look,
                                        std::string_view event, std::any parameter, std::string refreshID) {
    ButtonParams button;
    button.name = std::move(label);
    button.type = type;
    button.beginState = state;
    button.buttonViews = look;
    button.newEvent = std::string(event);
    button.eventParms = std::move(parameter);
    button.refreshID = std::move(refreshID);
    return button;
}

void ChannelBoxAreaBase::Send(pb::Command::Method method, const google::protobuf::Message& message) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
}

std::vector<ChannelBoxNodeData> ChannelBoxAreaBase::DecodeData(const pb::EditChannelBoxNode& node) {
    // The name is taken before the early return, so it follows the record even when there are no
    // rows to show.
    resouceName = node.tname();
    if (!node.has_traninfo()) return {};

    // The markers come from the very entry whose record this is, and from its object's own animation.
    const Ref<ChannelBoxCom> channels = World::Com<ChannelBoxCom>();
    const Shared<ObjTranInfo> entry = channels ? channels->GetCurObjTranInfo() : nullptr;
    const Ref<Transform> target = entry ? entry->transform : nullptr;
    const Ref<AnimCom> animation =
        entry && entry->archiveBase ? entry->archiveBase->GetComponent<AnimCom>() : Ref<AnimCom>();
    const Ref<AnimationCom> layers = World::Com<AnimationCom>();

    std::vector<ChannelBoxNodeData> rows;
    for (const pb::ChannelBoxNode& n : node.traninfo().axis()) {
        const std::optional<std::string> name = DecodeNodeName(n.caxis());
        if (!name) continue;
        ChannelBoxNodeData row;
        row.nodeName = *name;
        row.beginValue = n.curvalue();
        row.isLimitMin = n.islimitmin();
        row.minValue = n.minvalue();
        row.isLimitMax = n.islimitmax();
        row.maxValue = n.maxvalue();
        row.eventKey = insideKey;
        row.valueKey = valueKey;
        row.beginKey = beginKey;
        row.endKey = endKey;
        row.addValueKey = addValueKey;
        row.eventParms = *name;
        // A scale row ignores the record's lower limit and stops at 0.01, so neither typing nor
        // dragging can bring it to zero or below. Its upper limit stays the record's.
        if (IsScale(n.caxis())) {
            row.minValue = 0.01f;
            row.isLimitMin = true;
        } else if (n.caxis() == pb::EfTimer) {
            row.minValue = 0;
            row.maxValue = 100;
            row.isLimitMin = row.isLimitMax = true;
        }
        row.tips = DecodeNodeTips(n.state());

        // The layers being edited can replace the marker that the record's state gave. A key at
        // the current frame in one layer is enough for CurrentKey: if layer 0 has keys only
        // elsewhere and layer 2 has one here, hasKeys and keyedHere both end true and the first
        // branch wins. With no keys in these layers, the record's marker stays.
        if (animation && target && layers) {
            // The optional holds a value here, because the same table entry has already given this
            // axis its display name.
            const std::string property = *DecodeNodeName2(n.caxis());
            bool hasKeys = false, keyedHere = false;
            for (const int layer : layers->editingLayers) {
                const auto [has, here] = animation->GetKeyIsInAnimFrame(layer, property, target);
                hasKeys = hasKeys || has;
                keyedHere = keyedHere || here;
            }
            if (keyedHere) {
                row.tips = ChannelBoxTips::Tips::CurrentKey;
            } else if (hasKeys) {
                row.tips = ChannelBoxTips::Tips::ChannelKey;
            }
        }
        // These two come after the key markers because the last assignment wins: a constraint
        // hides the key state, and a forbidden channel overrides both. ChannelBanned is more than
        // a picture, since ChannelBoxButtonCombine::UpdateData bans the number cell by it.
        if (n.state() == pb::ChannelBoxNode::ConstraintRelation) row.tips = ChannelBoxTips::Tips::ConstraintKey;
        if (n.isforbidden()) row.tips = ChannelBoxTips::Tips::ChannelBanned;

        // These two channels take their value from the node itself, not from the axis entry.
        // Visibility becomes 1 or 0, the form in which the switch cell receives its state.
        if (n.caxis() == pb::Active) {
            row.beginValue = node.optbool() ? 1.0f : 0.0f;
        } else if (n.caxis() == pb::IKweight) {
            row.beginValue = node.optvalue();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ChannelBoxAreaBase::DestroyRows() {
    for (const auto& [name, row] : buttonDic) {
        if (row) row->GetObject().DestroyNow();
    }
    buttonDic.clear();
}

void ChannelBoxAreaBase::StackColumn(const std::vector<std::pair<float, float>>& extents) {
    columnExtents_ = extents;
    RestackColumn();
}

void ChannelBoxAreaBase::RestackColumn() {
    if (!leftGroup) return;
    constexpr float W = ButtonDefines::buttionWidth;
    constexpr float S = ButtonDefines::buttionSpace;
    ButtonGroup& column = *leftGroup;
    std::vector<Transform*> elements;
    if (column.buttonList) {
        for (const Ref<CommonButton>& button : *column.buttonList) elements.push_back(&button->GetTransform());
    } else if (column.combinesList) {
        for (const Ref<BaseButtonCombine>& combine : *column.combinesList) elements.push_back(&combine->GetTransform());
    }
    // Elements beyond the end of the extents count as plain buttons, so an empty list describes a
    // column of nothing else.
    const auto extent = [&](size_t i) {
        return i < columnExtents_.size() ? columnExtents_[i] : std::pair{W / 2, W / 2};
    };
    RectTransform& rect = column.GetRect();
    const Ref<RectTransform> list = scrollRect ? scrollRect->GetComponent<RectTransform>() : nullptr;
    // Taken once, at the first stacking, while both edges still stand where the template put them.
    // Later stackings add their widening to these values; adding it to the current edges would
    // push the list further right each time.
    if (!oneColumn_) oneColumn_ = std::pair{rect.OffsetMax().x, list ? list->OffsetMin().x : 0.0f};
    // An element that would reach below the column's lower edge begins the next column, unless it is the first of its
    // own: an element taller than the whole column still shows from its top.
    const float room = rect.LocalRect().height;
    const Ref<Transform> window = GetTransform().Parent();
    const Ref<ChannelBoxView> view = window ? window->GetObject().GetComponent<ChannelBoxView>() : nullptr;
    // On a screen too narrow for a wider window the column stays as it is, and what does not fit lies below it.
    const int most = view ? view->MostColumns() : 1;
    int columns = 1;
    float y = -S, height = S;
    std::vector<Vec3> places;
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto [above, below] = extent(i);
        // While y is still -S the element is the first of its column and stays there whatever its
        // height. For example, with W = 100, S = 10, a room of 250 and plain buttons, the first
        // two lie at y = -60 and -170, leaving y at -230. The third would reach -330, below -250,
        // so it opens column two at x = 120, y = -60, and the widening becomes 110.
        if (columns < most && y < -S && y - above - below < -room) {
            ++columns;
            y = -S;
        }
        places.push_back({S + (W + S) * static_cast<float>(columns - 1), y - above, 0});
        y -= above + below + S;
        // The content is as tall as the tallest column, not the last one, which may hold a single
        // button.
        height = std::max(height, -y);
    }
    // The content takes its size first: an element is placed from the content's rectangle as it is then.
    RectTransform& content = *column.content;
    // Anchor and pivot both sit at the top left, so the size set below extends the content to the
    // right and down while its corner stays in place.
    content.SetAnchors({0, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});
    const float widening = (W + S) * static_cast<float>(columns - 1);
    content.SetSizeDelta({W + 2 * S + widening, height});
    for (size_t i = 0; i < elements.size(); ++i) elements[i]->SetLocalPosition(places[i]);
    rect.SetOffsetMax({oneColumn_->first + widening, rect.OffsetMax().y});
    if (list) list->SetOffsetMin({oneColumn_->second + widening, list->OffsetMin().y});
    // Stored before the two calls below, so that ColumnWidening() already answers for this
    // stacking when the area and the window react.
    columnWidening_ = widening;
    OnColumnWidened(widening);
    if (view) view->FollowColumn();
}

void ChannelBoxAreaBase::OnColumnWidened(float) {}

// Counting from 1 leaves one step above the first row's anchor point. Three rows lie at y =
// -78.83, -157.66 and -236.49, and a resized content is 236.49 tall; with no rows its height
// becomes 0. The width is kept either way.
void ChannelBoxAreaBase::PlaceRows(const std::vector<Ref<RectTransform>>& rows, bool resizeContent) {
    int k = 0;
    for (const Ref<RectTransform>& row : rows) {
        ++k;
        row->SetAnchoredPosition({kRowX, -kRowStep * static_cast<float>(k)});
    }
    if (resizeContent && content) {
        content->SetSizeDelta({content->SizeDelta().x, kRowStep * static_cast<float>(k)});
    }
}

}  // namespace KuvoLab
