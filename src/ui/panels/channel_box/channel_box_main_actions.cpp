// What the main area's outside buttons do: panel switches, resets, bans, deletions and keys.

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/commands/animation_com.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/event_param.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/channel_box/channel_values.h"
#include "ui/panels/channel_box/channel_box_limit_area.h"
#include "ui/panels/channel_box/channel_box_main_area.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

using enum ANIM_CHANEL;

/// The animation channel of a transform row, and how its present value is read.
struct KeyedChannel {
    // Compared whole with a row's nodeName, so a differing character makes the row count as no
    // transform channel.
    std::string_view row;
    ANIM_CHANEL chanel;
    int part;  // 0 position, 1 angles, 2 scale.
    int axis;
};

// Part and axis are indexes into what ValueOf reads: "旋转Y" holds 1 and 1, which is
// LocalEulerAngles()[1].
constexpr KeyedChannel kTransformChannels[] = {
    {"位移X", localPositionX, 0, 0},    {"位移Y", localPositionY, 0, 1},    {"位移Z", localPositionZ, 0, 2},
    {"旋转X", localEulerAnglesX, 1, 0}, {"旋转Y", localEulerAnglesY, 1, 1}, {"旋转Z", localEulerAnglesZ, 1, 2},
    {"缩放X", localScaleX, 2, 0},       {"缩放Y", localScaleY, 2, 1},       {"缩放Z", localScaleZ, 2, 2},
};

// The pointer leads into the static table and stays valid for good. Null is an ordinary answer,
// given for rows such as "可见性" or "IK权重", and callers branch on it.
const KeyedChannel* TransformChannel(std::string_view row) {
    for (const KeyedChannel& channel : kTransformChannels) {
        if (channel.row == row) return &channel;
    }
    return nullptr;
}

float ValueOf(const Transform& transform, const KeyedChannel& channel) {
    // The order of these three vectors must follow the numbering of part; "缩放Z" with 2 and 2 reads
    // LocalScale()[2].
    const Vec3 values[] = {transform.LocalPosition(), transform.LocalEulerAngles(), transform.LocalScale()};
    return values[channel.part][channel.axis];
}

/// The selected entries that still have a transform, in the order of selection.
std::vector<Shared<ObjTranInfo>> SelectedEntries() {
    // A list of its own, so the callers' loops do not walk selectTranList while the events they
    // post are being handled. Callers may dereference transform without a check.
    std::vector<Shared<ObjTranInfo>> entries;
    for (const Shared<ObjTranInfo>& entry : World::Com<ObjSelectCom>()->selectTranList) {
        if (entry && entry->transform) entries.push_back(entry);
    }
    return entries;
}

/// The "target", "key", "value" and "type" of a request for that row; false when the row has no channel to ask for.
bool FillRequest(EventParam::Table& request, const Transform& target, const std::string& row, bool keyOnlyExtras) {
    // Fills in only key, value and type; the caller adds "target" and "frame" itself. The target
    // passed in serves to read the present value.
    if (const KeyedChannel* channel = TransformChannel(row)) {
        request["key"] = channel->chanel;
        request["value"] = ValueOf(target, *channel);
        request["type"] = std::string("Transform");
        return true;
    }
    if (row == "可见性") {
        // Visibility goes out as a bool under "Renderer", whereas a transform value is a float
        // under "Transform".
        request["key"] = m_Enabled;
        request["value"] = target.GetObject().IsActive();
        request["type"] = std::string("Renderer");
        return true;
    }
    // The rows below have a key but no value or type here. OnDeleteClick asks for them, as a
    // deletion needs just the key; Key sets them by other means and passes false.
    if (!keyOnlyExtras) return false;
    if (row == "特效时间") {
        request["key"] = set_ef_timer_value;
        return true;
    }
    if (row == "IK权重") {
        request["key"] = ik_weight;
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> ChannelBoxMainArea::Chosen() const {
    // In multi mode the list decides, even though curSelectedName is set there too. The result is
    // a copy and may be empty, in which case the loops over it send nothing.
    if (isMultiSelect) return multiSelectedNameList;
    if (curSelectedName) return {*curSelectedName};
    return {};
}

void ChannelBoxMainArea::OnOutsideBtnClick(bool isOn, const std::any& parameter) {
    // The label is the button's parameter, not its caption. The four reset buttons opened by
    // "重置变换" post under the same outside key and so come back through this function.
    const std::string label = StringParameter(parameter);
    const auto sendAll = [](pb::EditCurSelectNodes::OperType type) {
        pb::EditCurSelectNodes edit;
        edit.set_opertype(type);
        Send(pb::Command::EditCurSelectNodes, edit);
    };
    // Addresses one channel by its axis, while sendAll names no channel and acts on the selected
    // nodes.
    const auto sendChannel = [](pb::EditChannelBoxNode::OperType type, pb::ChannelAxis axis, bool on) {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(type);
        edit.set_caxis(axis);
        edit.set_optbool(on);
        Send(pb::Command::EditChannelBoxNode, edit);
    };
    if (label == "多选") {
        // The mode is switched first because RefreshLeft reads isMultiSelect and curSelectedName,
        // both of which the switch changes.
        SwitchSelectMode(isOn);
        RefreshLeft();
    } else if (label == "限制变换") {
        if (!limitArea) return;
        // The top row comes back with "多选" off, so each area leaves multi mode as it hands over.
        if (isOn) {
            // SwitchSelectMode passes to the limit area while that is showing. Called before Show
            // here and after Hide below, it reaches this area's own rows both times.
            SwitchSelectMode(false);
            limitArea->Show();
            limitArea->RefreshRight(DecodeData(World::Com<ChannelBoxCom>()->GetData()));
            if (resetButtons) resetButtons->Hide();
        } else {
            limitArea->Hide();
            SwitchSelectMode(false);
            // Must follow Hide, or it would fill the limit rows instead. It brings in values that
            // changed while the limit area covered this one, without rebuilding the rows.
            UpdateData();
        }
        // Both read LimitShown(), so they run once the limit area has been shown or hidden.
        RefreshLeft();
        RefreshTop();
    } else if (label == "重置变换") {
        OnResetButtonClick(isOn);
    } else if (label == "重置位移") {
        sendAll(pb::EditCurSelectNodes::ResetMove);
    } else if (label == "重置旋转") {
        sendAll(pb::EditCurSelectNodes::ResetRotate);
    } else if (label == "重置缩放") {
        sendAll(pb::EditCurSelectNodes::ResetScale);
    } else if (label == "重置全部") {
        sendAll(pb::EditCurSelectNodes::ResetAll);
    } else if (label == "全部禁用") {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::SetAllForbidden);
        edit.set_optbool(isOn);
        Send(pb::Command::EditChannelBoxNode, edit);
    } else if (label == "全部删除") {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::DeleteAllChannel);
        Send(pb::Command::EditChannelBoxNode, edit);
    } else if (label == "禁用") {
        // One message per chosen channel, all with the same flag: three rows chosen in multi mode
        // give three messages.
        for (const std::string& name : Chosen()) {
            sendChannel(pb::EditChannelBoxNode::SetForbidden, DecodeNodeAxis(name), isOn);
        }
    } else if (label == "删除") {
        OnDeleteClick();
    } else if (label == "Key") {
        OnKeyClick();
    } else if (label == "全部Key") {
        OnKeyAllClick();
    }
}

void ChannelBoxMainArea::OnResetButtonClick(bool isOn) {
    // The row is built on the first call and afterwards only shown, hidden and placed again.
    if (!resetButtons) {
        std::vector<ButtonParams> buttons;
        for (const char* label : {"重置位移", "重置旋转", "重置缩放", "重置全部"}) {
            buttons.push_back(Button(label, ButtonType::SingleButton, ButtonState::Enable,
                                     &ButtonDefines::mainUIToggleColor, outsideKey, std::string(label)));
        }
        // Beside the left column rather than inside it, where the column's mask would hide it.
        resetButtons = ButtonGroup::Create(GetTransform(), buttons, 1);
        resetButtons->GetObject().name = "resetButtons";
    }
    if (!isOn) return resetButtons->Hide();
    resetButtons->Show();
    RectTransform& rect = resetButtons->GetRect();
    // The column's lower left offset is the base: a column at (100, 50) puts the row at (-280.56,
    // 245.727), and with no column the constants stand alone.
    const Vec2 column = leftGroup ? leftGroup->GetRect().OffsetMin() : Vec2{};
    rect.SetAnchors({0, 0});
    rect.SetPivot({0, 0.5f});
    rect.SetAnchoredPosition(column + Vec2{-380.56f, 195.727f});
    // The canvas is refreshed before WorldRect is read, so that the test below judges the place
    // just set.
    if (const Ref<Canvas> canvas = Canvas::Of(*this)) canvas->Refresh();
    // On a narrow screen there is no room left of the window: the row stands on the window's top edge instead.
    if (rect.WorldRect().x < 0) {
        rect.SetAnchors({0, 1});
        // The pivot lies at mid-height, so the offset up from the top edge is measured to the
        // row's centre line, and x 0 puts its left end on the parent's left edge.
        rect.SetAnchoredPosition({0, ButtonDefines::buttionWidth / 2 + ButtonDefines::buttionSpace});
    }
}

void ChannelBoxMainArea::OnDeleteClick() {
    // Works in two steps: key deletions at the current frame for the selected objects, then a
    // DeleteChannel message for each chosen row. With no object selected the first step does
    // nothing and the second still runs.
    const int frame = AnimModel::Instance().TimeLine_Frame;
    for (const Shared<ObjTranInfo>& entry : SelectedEntries()) {
        if (curSelectedName) {
            const Shared<EventParam::Table> request = MakeShared<EventParam::Table>();
            (*request)["target"] = entry->transform;
            // "特效时间" and "IK权重" pass with a key alone; a row that FillRequest does not know posts
            // no deletion.
            if (FillRequest(*request, *entry->transform, *curSelectedName, true)) {
                (*request)["frame"] = frame;
                EventManager::PostParam(AnimEvent::DELETE_KEY, request);
            }
        }
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
    for (const std::string& name : Chosen()) {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::DeleteChannel);
        edit.set_caxis(DecodeNodeAxis(name));
        Send(pb::Command::EditChannelBoxNode, edit);
    }
}

// Each entry is keyed in its own object's animation, found from the entry itself: a member of a group keys into its
// own animation, not the group's.
void ChannelBoxMainArea::Key(const ObjTranInfo& entry, const std::string& row) {
    // Dereferenced unchecked: the entry must have a transform, which SelectedEntries sees to.
    Transform& target = *entry.transform;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(target);
    if (!animation) return;
    if (TransformChannel(row)) {
        const Shared<EventParam::Table> request = MakeShared<EventParam::Table>();
        (*request)["target"] = entry.transform;
        // The result can be ignored, since TransformChannel has just found the row.
        FillRequest(*request, target, row, false);
        (*request)["frame"] = AnimModel::Instance().TimeLine_Frame;
        EventManager::PostParam(AnimEvent::KEY, request);
    } else if (row == "可见性") {
        // A prop that only its display layer hides is keyed as shown, as a key of every channel keys it.
        const std::any shown[] = {AnimTools::IsActiveInItself(target) ? 1.0f : 0.0f};
        // Extra keys take their values as floats in std::any, so visibility is written as 1.0f or
        // 0.0f and not as a bool.
        AnimCom::AddExtraKey(0, entry.transform, nullptr, m_Enabled, shown);
    } else if (row == "特效时间") {
        if (const Ref<KuvoEffect> effect = EffectOf(entry)) {
            const std::any time[] = {effect->GetCurTimer()};
            animation->OnAddExtrakey(0, entry.transform, nullptr, set_ef_timer_value, time);
        }
    } else if (row == "IK权重") {
        const Ref<IKCtrl> control = ControlOf(target);
        // The weight is keyed on the handle that the animation holds for this ikType, not on the
        // selected transform. If the control or the handle is missing, no key is set.
        const Ref<AnimIkCtrl> handle = control ? animation->GetIK(control->ikType) : nullptr;
        if (handle) {
            const std::any weight[] = {control->blendWeight()};
            animation->OnAddExtrakey(0, handle->GetTransform(), nullptr, ik_weight, weight);
        }
    }
}

void ChannelBoxMainArea::OnKeyClick() {
    // Has to come before the first key, so that a waiting edit is recorded ahead of the keys.
    RecordEndedEdit();
    for (const Shared<ObjTranInfo>& entry : SelectedEntries()) {
        if (curSelectedName) Key(*entry, *curSelectedName);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        UpdateData();
    }
}

void ChannelBoxMainArea::OnKeyAllClick() {
    RecordEndedEdit();
    const int frame = AnimModel::Instance().TimeLine_Frame;
    // Copied, so that falling back to layer 0 leaves the shared editingLayers empty as it was.
    std::vector<int> layers = World::Com<AnimationCom>()->editingLayers;
    // Keys always go somewhere: without a chosen layer, into the base layer.
    if (layers.empty()) layers = {0};
    for (const Shared<ObjTranInfo>& entry : SelectedEntries()) {
        AnimCom::CheckAnimation(*entry->transform);
        // One event per object and layer: two objects with layers 1 and 3 chosen post four.
        for (const int layer : layers) EventManager::Post(AnimEvent::KEY_ALL, layer, entry->transform, frame);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        UpdateData();
    }
}

}  // namespace KuvoLab
