// The drive mode of the hand and foot views: one slider per drive of the shown side, each keying its channel, and
// the writing of a drive's clip from the figure's keys.

#include <algorithm>

#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/posing/control_panel_limb_view.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

using Kuvo3::ActorDriverCom;
using Kuvo3::AnimCom;
using Kuvo3::DriveInfo;

constexpr float kDisplayOffset = -50;

// Numbers each part from 1 to 4, part by part: "LeftHand" with {"Thumb"} gives LeftHandThumb1 to
// LeftHandThumb4, and five parts give 20 names.
std::vector<std::string> Joined(std::string_view side, std::initializer_list<std::string_view> parts) {
    std::vector<std::string> bones;
    for (const std::string_view part : parts) {
        for (int joint = 1; joint <= 4; ++joint) bones.push_back(fmt::format("{}{}{}", side, part, joint));
    }
    return bones;
}

}  // namespace

// ---- Sliders

void ControlPanelLimbView::RebuildSliders() {
    // The old sliders' objects are destroyed before the map is cleared, since the map is what
    // finds them here. curInfo is emptied with it, so that Reset works on the drives of the side
    // now shown.
    for (const auto& [name, slider] : driveButtons) {
        if (slider) slider->GetObject().Destroy();
    }
    driveButtons.clear();
    curInfo.clear();
    const std::string side = SideWord();
    Ring::Get().Execute<ArchiveActor, SelectedTarget>([&](ArchiveActor& actor, SelectedTarget&) {
        const Ref<ActorDriverCom> drives = World::Com<ActorDriverCom>();
        // The figure's own drives come first, and the default set stands in when it has none. Only
        // when both are empty is a fetch started.
        std::vector<DriveInfo> list = drives->GetAllDriveById("drive_" + actor.id, "", false);
        if (list.empty()) list = drives->GetAllDriveById(ActorDriverCom::drive_default, "", false);
        // fetchedFor keeps this from looping: the callback calls Refresh, which comes back here,
        // and a list that is still empty does not start a second fetch for the same figure. The
        // callback also checks that the view still exists, is in drive mode and is visible,
        // because any of these may have changed while it waited.
        if (list.empty() && fetchedFor != actor.id) {
            // A figure added without its packages gets its sliders once they have arrived.
            fetchedFor = actor.id;
            const Ref<ControlPanelLimbView> self(*this);
            LabAssetsTools::CheckActorExtLoad(actor.id, [self] {
                if (self && !self->isControlMode && self->GetObject().IsActiveInHierarchy()) self->Refresh();
            });
        }
        const Ref<AnimCom> animation = actor.GetComponent<AnimCom>();
        for (const DriveInfo& drive : list) {
            if (drive.type != side) continue;
            // displayName is the key of driveButtons and must be unique within a side. On a repeat
            // the first slider stays and the loop ends, so drives later in the list get no slider.
            if (driveButtons.contains(drive.displayName)) {
                LogError("The drive {} is listed twice for {}", drive.displayName, side);
                break;
            }
            curInfo.push_back(drive);
            ButtonParams parms;
            parms.name = drive.displayName;
            parms.newEvent = std::string(traits.valueKey);
            // The display name comes back as the `key` of the value and drag handlers, which use
            // it to find the slider and to build the channel name.
            parms.eventParms = drive.displayName;
            const Ref<ControlPanelSlider> slider =
                ControlPanelSlider::Create(drivePanelCenter, parms, std::string(traits.beginKey),
                                           std::string(traits.endKey), kDisplayOffset, 0, 100);
            slider->keyEvent = std::string(traits.keyBtnKey);
            // Side and display name joined by "_", as in "LeftHand_拇指". The same form names the
            // channel in selectList, in the stored drive values, in the drive commands and in the
            // animation keys, so a change here must be made in all of them.
            const std::string channel = side + "_" + drive.displayName;
            slider->realName = channel;
            // The selection mark is restored from selectList, which outlives the sliders, so a
            // rebuild does not lose it.
            slider->SetSelectEvt(std::ranges::count(*selectList, channel) > 0, std::string(traits.selectBtnKey));
            if (animation) slider->SetBtnState(GetKeyViews(drive.displayName, animation.Get()));
            driveButtons.emplace(drive.displayName, slider);
        }
    });
    if (drivePanelCenter) FitRowsToWidth(*drivePanelCenter);
    // The new sliders have no stored values yet; UpdateData reads them once all are in the map.
    UpdateData();
}

// Copies the stored drive values into the sliders. It does nothing in control mode or without a
// figure, and a slider whose channel has no stored value keeps what it shows.
void ControlPanelLimbView::UpdateData() {
    const Ref<ArchiveActor>& actor = ControlPanelMainView::curActor();
    if (isControlMode || !actor) return;
    const OrderedMap<std::string, int> values = World::Com<ActorDriverCom>()->GetDriveValuesByIndex(actor->index);
    const std::string side = SideWord();
    for (const auto& [name, slider] : driveButtons) {
        if (const auto found = values.find(side + "_" + name); found != values.end() && slider) {
            slider->SetValue(static_cast<float>(found->second));
        }
    }
}

// Moves the slider at once and queues the value as an integer for the figure. With no current
// figure the slider still moves, but no command is queued.
void ControlPanelLimbView::OnValueChanged(float value, const std::any& key) {
    const std::string name = ParameterText(key);
    if (const auto found = driveButtons.find(name); found != driveButtons.end()) found->second->SetValue(value);
    const Ref<ArchiveActor>& actor = ControlPanelMainView::curActor();
    if (!actor) return;
    pb::ActorDriveOperation op;
    op.set_objindex(actor->index);
    op.set_opername(SideWord() + "_" + name);
    op.set_opervalue(ToInt<int>(value));
    ProtocalTools::QueueProtocal(pb::Command::ActorDriveOperation, op);
}

// The begin and end events bracket a run of value changes. The foot view posts the same finger
// events as the hand view, and the value itself is not used.
void ControlPanelLimbView::OnDragBegin(float, const std::any& key) {
    Log("DragBegin{}", ParameterText(key));
    EventManager::Post(FKComponet::CHANGE_FINGERS_START);
}

void ControlPanelLimbView::OnDragEnd(float, const std::any& key) {
    Log("DragEnd{}", ParameterText(key));
    EventManager::Post(FKComponet::CHANGE_FINGERS_END);
}

// Works through curInfo, the drives that the last RebuildSliders kept, and queues one command for
// each that sets it to its beginFrame. The sliders are not moved here.
void ControlPanelLimbView::Reset() {
    const Ref<ArchiveActor>& actor = ControlPanelMainView::curActor();
    if (!actor) return;
    for (const DriveInfo& drive : curInfo) {
        pb::ActorDriveOperation op;
        op.set_objindex(actor->index);
        op.set_opername(drive.fileName);
        op.set_opervalue(drive.beginFrame);
        ProtocalTools::QueueProtocal(pb::Command::ActorDriveOperation, op);
    }
    // The commands run in a later frame: the sliders read what they stored once they have.
    const Ref<ControlPanelLimbView> self(*this);
    World::Com<GlobalTimeCom>()->AddTimer(std::string("REFRESH_UI"), 200, 1, [self](int) {
        if (self) self->UpdateData();
    });
}

// Shrinks the content until its widest row fits, but does not enlarge it. With a width of 300 and
// a widest row of 400 the scale is 0.75; with a widest row of 200 it stays 1. A width of zero on
// either side also gives 1, which avoids a division by zero.
void FitRowsToWidth(Transform& content) {
    const Ref<RectTransform> rect = content.GetComponent<RectTransform>();
    if (!rect || content.ChildCount() == 0) return;
    float widest = 0;
    for (const Ref<RectTransform>& row : content.GetComponentsInChildren<RectTransform>(Inactive::Skip)) {
        // Only direct children count as rows; the rects nested inside a row would otherwise take
        // part in the measurement.
        if (row && row->GetTransform().Parent() == Ref<Transform>(content))
            widest = std::max(widest, row->SizeDelta().x);
    }
    const float width = rect->Size().x;
    const float scale = widest > 0 && width > 0 ? std::min(1.0f, width / widest) : 1.0f;
    content.SetLocalScale({scale, scale, 1});
}

// ---- Keys

void ControlPanelLimbView::OnKey(const std::string& key, float value) {
    // The view listens from OnCreate to OnDestroy, even while hidden, so a key is taken only when
    // it is visible and a figure is current. The key goes on the node of the figure's own
    // transform with a linear tangent, and the timeline is refreshed once it is added.
    const Ref<ArchiveActor>& actor = ControlPanelMainView::curActor();
    if (!GetObject().IsActiveInHierarchy() || !actor) return;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(actor->GetTransform());
    if (!animation) return;
    AnimationNode* node = animation->GetNode(0, actor->GetTransform());
    if (!node) return;
    animation->AddKeyEx(actor->GetTransform(), *node, ANIM_CHANEL::set_drive_value, SideWord() + "_" + key, "Transform",
                        value, AnimTangentMode::LINEAR);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

ChannelBoxTips::Tips ControlPanelLimbView::GetKeyViews(const std::string& key, AnimCom* animCom) const {
    if (!animCom) return ChannelBoxTips::Tips::None;
    const auto [hasKeys, atFrame] =
        animCom->GetKeyIsInAnimFrame(0, SideWord() + "_" + key, Ref<Transform>(animCom->GetTransform()));
    // A key at the current frame wins over the more general fact that the channel has keys, so
    // this test must come first.
    if (atFrame) return ChannelBoxTips::Tips::CurrentKey;
    return hasKeys ? ChannelBoxTips::Tips::ChannelKey : ChannelBoxTips::Tips::None;
}

void ControlPanelLimbView::UpdateKeyBtnState() {
    const Ref<ArchiveActor>& actor = ControlPanelMainView::curActor();
    if (!GetObject().IsActiveInHierarchy() || !actor) return;
    Ref<AnimCom> animation = actor->GetComponent<AnimCom>();
    // The two limbs differ for a figure without an AnimCom: the hand view falls back on
    // CheckAnimation, while the foot view returns and leaves its key buttons as they are.
    if (!animation && traits.isHand) animation = AnimCom::CheckAnimation(actor->GetTransform());
    if (!animation) return;
    for (const auto& [name, slider] : driveButtons) {
        if (slider) slider->SetBtnState(GetKeyViews(name, animation.Get()));
    }
}

// Adding only when absent and erasing only when present keeps each channel in the list at most
// once, so erasing a single entry is enough to unselect it.
void ControlPanelLimbView::OnSliderSelectChange(bool isOn, const std::string& key) {
    const std::string channel = SideWord() + "_" + key;
    const auto at = std::ranges::find(*selectList, channel);
    if (isOn && at == selectList->end()) selectList->push_back(channel);
    if (!isOn && at != selectList->end()) selectList->erase(at);
    UpdateShowKeys();
}

void ControlPanelLimbView::UpdateShowKeys() {
    // The timeline is handed the shared list itself, which is why OnDestroy can compare pointers
    // to tell whether this view's list is still the one in use. The refresh event follows each
    // change of the list.
    TimeLineController::showKeyNames() = selectList;
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

void ControlPanelLimbView::ClearKeysMask() {
    selectList->clear();
    UpdateShowKeys();
}

// ---- Drive clips

const std::map<std::string, std::vector<std::string>>& FingerBones() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A key is the side mark plus the drive's display name, as OnSaveDrive composes
    // it, for example "左拇指". The bone names are compared whole with humanpath(), so their spelling
    // matters.
    static const auto table = [] {
        std::map<std::string, std::vector<std::string>> bones;
        for (const auto& [mark, side] : {std::pair{"左", "LeftHand"}, std::pair{"右", "RightHand"}}) {
            const std::string m(mark);
            bones[m + "拇指"] = Joined(side, {"Thumb"});
            bones[m + "食指"] = Joined(side, {"Index"});
            bones[m + "中指"] = Joined(side, {"Middle"});
            bones[m + "小指"] = Joined(side, {"Pincky"});
            bones[m + "无名指"] = Joined(side, {"Ring"});
            // These two drives move the whole hand and take the joints of all five fingers, 20
            // bones.
            bones[m + "握合度"] = bones[m + "开合度"] = Joined(side, {"Thumb", "Index", "Middle", "Pincky", "Ring"});
        }
        return bones;
    }();
    return table;
}

const std::map<std::string, std::vector<std::string>>& ToeBones() {
    static const auto table = [] {
        std::map<std::string, std::vector<std::string>> bones;
        for (const auto& [mark, side] : {std::pair{"左", "Left"}, std::pair{"右", "Right"}}) {
            const std::string m(mark), s(side);
            const std::vector<std::string> leg{s + "ToeBase", s + "Leg", s + "UpLeg", s + "Foot"};
            // These four drives share one set of leg bones, named with the bare side
            // ("LeftUpLeg"), while the toe joints below carry the foot's name as well
            // ("LeftFootIndex1").
            for (const char* drive : {"脚尖", "崴脚", "脚后跟", "旋转"}) bones[m + drive] = leg;
            bones[m + "握合度"] = bones[m + "开合度"] =
                Joined(s + "Foot", {"Index", "Middle", "Pincky", "Ring", "ExtraFinger"});
        }
        return bones;
    }();
    return table;
}

// Gives "assets/drive/drive_" plus the id under the data folder. An empty id or one with a slash
// or backslash throws before a path is built.
std::filesystem::path DriveFolderOf(const std::string& id) {
    // The id comes from a scene file: it names one folder of its own, never a path into another figure's.
    if (id.empty() || id.find_first_of("/\\") != std::string::npos) {
        throw Error("\"{}\" cannot name a figure's drive folder", id);
    }
    return ConfinePath(DataFolder() / "assets/drive", "drive_" + id);
}

// Starts from a copy of the whole animation so that its other fields carry over, then rebuilds
// only the node list. IK nodes and bones outside `bones` are dropped, and the rest keep just their
// three Euler rotation curves. A listed bone without such curves still stays, with no curve at
// all.
pb::KuvoAnim ReduceToDriveClip(const pb::KuvoAnim& anim, const std::vector<std::string>& bones,
                               const std::string& channel) {
    constexpr std::string_view kRotations[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
    pb::KuvoAnim clip = anim;
    clip.clear_node_data();
    for (const pb::KuvoTransform& transform : anim.node_data()) {
        if (transform.isik() || std::ranges::count(bones, transform.humanpath()) == 0) continue;
        pb::KuvoTransform& kept = *clip.add_node_data() = transform;
        kept.clear_curve();
        for (const pb::KuvoCurve& curve : transform.curve()) {
            if (std::ranges::count(kRotations, curve.keypath()) > 0) *kept.add_curve() = curve;
        }
    }
    clip.set_animname(channel);
    return clip;
}

// Takes the animation from the selected entity, not from the current figure of the main view. No
// selected object ends it silently, missing animation data is logged, and a drive without a bone
// entry throws before any folder is created.
void ControlPanelLimbView::OnSaveDrive(const std::any& key) {
    const std::string name = ParameterText(key);
    const std::string channel = SideWord() + "_" + name;
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveBase> object = entity ? entity->GetComponent<ArchiveBase>() : nullptr;
    if (!object) return;
    const Ref<AnimCom> animation = entity->GetComponent<AnimCom>();
    if (!animation) return LogError("保存失败，未找到动画数据");
    const std::optional<pb::KuvoAnim> anim = animation->SaveAnim();
    if (!anim) return LogError("保存失败，未找到动画数据");

    const auto& table = traits.isHand ? FingerBones() : ToeBones();
    // The bone table is keyed by 左 or 右, whereas the file and the clip are named by the channel.
    // The thumb drive of the left hand is looked up as "左拇指" and saved as
    // "finger/LeftHand_拇指.bytes" in the figure's folder.
    const auto bones = table.find((isRight ? "右" : "左") + name);
    if (bones == table.end()) throw Error("No drive clip is made for \"{}\"", name);
    const std::filesystem::path file = WithFolderCreated(
        ConfinePath(DriveFolderOf(object->id), fmt::format("{}/{}.bytes", traits.clipFolder, channel)));
    if (!ProtocalTools::WriteMsgToFile(file, ReduceToDriveClip(*anim, bones->second, channel))) {
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存失败 " + channel);
        return;
    }
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存成功 " + channel);
}

}  // namespace KuvoLab
