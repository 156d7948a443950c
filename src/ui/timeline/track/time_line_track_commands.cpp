// The buttons under the tracks: what each one sends for the selected row or clip.

#include <algorithm>

#include "animation/commands/animation_com.h"
#include "animation/curves/anim_chanel.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/models/layer_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/names.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "platform/base/text.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/panels/anim_panels/animation_layer_ban_view.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/track/time_line_track.h"
#include "ui/timeline/track/time_line_track_elements.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

using Clip = pb::TimelineClipOperation;

// The press handlers choose their branch by the text in eventParms, not by the button. An empty
// parameter makes the label that text, so changing a label here also changes what the handler must
// compare against.
ButtonParams Plain(std::string label, const EventKey<bool, std::any>& key, std::string parameter = {}) {
    ButtonParams button;
    button.name = label;
    button.type = ButtonType::SingleButton;
    button.beginState = ButtonState::Enable;
    button.newEvent = std::string(key.text);
    button.eventParms = parameter.empty() ? label : parameter;
    return button;
}

// Builds on Plain and then overrides its type and start state, so the event and parameter rules
// are the same. With toggleLook false, buttonViews keeps its default and the caller's button type
// decides the look.
ButtonParams Toggle(std::string label, const EventKey<bool, std::any>& key, bool on, std::string parameter,
                    ButtonType type = ButtonType::SingleToggle, bool toggleLook = true) {
    ButtonParams button = Plain(std::move(label), key, std::move(parameter));
    button.type = type;
    button.beginState = on ? ButtonState::Selected : ButtonState::UnSelected;
    if (toggleLook) button.buttonViews = &ButtonDefines::mainUIToggleColor;
    return button;
}

/// The playhead in seconds, to the frame: a clip pasted at frame 30 starts at 1.25 s.
float CurrentTime() { return static_cast<float>(TimeLine::curFrame()) / static_cast<float>(AnimCom::frameRate()); }

// A clip is addressed by object index, clip index and track type together. The kind is an argument
// of its own because some actions fix it instead of taking the clip's trackType. Callers add the
// key and clip data that their operation needs.
Clip Operation(Clip::Opertype type, const TimeLineClipElementBase& clip, pb::KuvoTimelineTrackType kind) {
    Clip request;
    request.set_opertype(type);
    request.set_objindex(clip.objIndex);
    request.set_clipindex(clip.clipIndex);
    request.set_tracktype(kind);
    return request;
}

}  // namespace

// Matching is exact, so "旋转Y" gives RotationY. A name outside the table gives PositionX, which a
// caller can't tell from a real match; pass only names made of one of the three titles and X, Y or
// Z.
pb::AnimationClipExt::RootTransformType TimeLineTrack::GetTypeByName(std::string_view name) {
    using T = pb::AnimationClipExt;
    constexpr std::pair<std::string_view, T::RootTransformType> kTypes[] = {
        {"位移X", T::PositionX}, {"位移Y", T::PositionY}, {"位移Z", T::PositionZ},
        {"旋转X", T::RotationX}, {"旋转Y", T::RotationY}, {"旋转Z", T::RotationZ},
        {"缩放X", T::ScaleX},    {"缩放Y", T::ScaleY},    {"缩放Z", T::ScaleZ},
    };
    for (const auto& [label, type] : kTypes) {
        if (label == name) return type;
    }
    return T::PositionX;
}

// Builds the whole button bar anew from curSelectedType: 0 for no selection, 1 for a row, and
// otherwise a clip. The key given to each button decides its handler: trackKey leads to
// OnTrackClick and clipKey to OnClipBtnClick.
void TimeLineTrack::RefreshBottom() {
    if (!buttons) return;
    std::vector<ButtonParams> records;
    if (curSelectedType == 0) {
        for (const char* label : {"轨道列表", "自动显示", "自动延伸", "新建轨道"})
            records.push_back(Plain(label, eventKey));
        // Both dots show the same label, so each needs its own parameter to stay distinct.
        records.push_back(Plain("·", eventKey, "·1"));
        records.push_back(Plain("长按操作", eventKey));
        records.push_back(Plain("·", eventKey, "·2"));
        records.push_back(Plain("曲线编辑", eventKey));
        records.push_back(Plain("动画层", eventKey));
        // These two use trackKey although no row is selected, because OnTrackClick handles them.
        // Neither needs a timeline selection: one works on the objects selected in the scene, the
        // other on the whole scene.
        records.push_back(Plain("生成片段", trackKey));
        records.push_back(Plain("烘焙动画", trackKey));
        buttons->RefeshButtons(records);
        return;
    }
    if (curSelectedType == 1) {
        // The type can say "row" while the element is gone, for example after a row is destroyed
        // and before Refresh sets the type back to 0. The bar is emptied meanwhile, so no button
        // acts on a missing row.
        if (!curSelectElement) {
            buttons->RefeshButtons(std::span<const ButtonParams>{});
            return;
        }
        // The first two are not settled: they read as the lock and disable buttons and do nothing yet.
        records.push_back(Plain("锁定轨道", trackKey, "轨道列表"));
        records.push_back(Plain("禁用轨道", trackKey, "自动显示"));
        for (const char* label : {"自动延伸", "新建轨道", "锁定轨道", "禁用轨道", "合并动画", "长按操作"})
            records.push_back(Plain(label, trackKey));
        records.push_back(Plain("·", trackKey, "·2"));
        records.push_back(Plain("曲线编辑", trackKey));
        records.push_back(Plain("动画层", trackKey));
        // The row's buttons go in as one combined widget, while the other two cases hand over
        // separate records.
        const std::vector<Ref<BaseButtonCombine>> widgets{ManyButton::Create(records, 0, {}, {}, true)};
        buttons->RefeshButtons(widgets);
        return;
    }
    // If the selected clip has been destroyed, the cast gives null and the bar stays as it was.
    const Ref<TimeLineClipElementBase> clip = curSelectElement.As<TimeLineClipElementBase>();
    if (!clip) return;
    for (const char* label : {"编辑片段", "复制片段", "粘贴片段", "剪切片段", "删除片段", "分割片段", "重置片段"})
        records.push_back(Plain(label, clipKey));
    // The shared clip buttons are followed by ones that depend on the track type: a sound clip can
    // be bound to actors, an animation clip has properties and a ban list.
    if (clip->trackType == pb::SoundTrack) {
        records.push_back(Plain("绑定角色", clipKey));
        records.push_back(Plain("生成驱动", clipKey));
    } else if (clip->trackType == pb::AnimationTrack) {
        records.push_back(Toggle("片段属性", clipKey, false, "片段属性", ButtonType::ExtendToggle, false));
        records.push_back(Toggle("动作设置", clipKey, false, "动作设置"));
        records.push_back(Plain("生成动画", clipKey));
    } else {
        // A face-drive clip keeps whatever row was there.
        return;
    }
    records.push_back(Plain("撤销", clipKey));
    records.push_back(Plain("重做", clipKey));
    buttons->RefeshButtons(records);
}

// Dispatches on the button's text. A branch that finds no suitable object, and a text with no
// branch, return before the bar is rebuilt at the end.
void TimeLineTrack::OnTrackClick(bool /*isOn*/, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (label == "生成片段") {
        // The loop doesn't stop at the first match, so the last selected entry with an archive
        // object wins: with objects 3, 5 and 8 selected, the clip is requested for 8.
        Ref<ArchiveBase> target;
        for (const Shared<ObjTranInfo>& entry : selection->selectTranList) {
            if (entry && entry->archiveBase) target = entry->archiveBase;
        }
        if (!target) return;
        pb::AnimationOperation request;
        request.set_index(target->index);
        request.set_type(pb::AnimationOperation::ToTimelineClip);
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AnimationOperation, request));
        // The new clip isn't drawn here. ArmRefresh re-reads the timeline a little later and also
        // has the ruler refresh its marks.
        ArmRefresh();
    } else if (label == "烘焙动画") {
        // The bake poses every frame itself: playback must not tick in between.
        if (AnimModel::Instance().isPlaying) {
            if (const Ref<TimelineRuler> ruler = FindEditorPanel<TimelineRuler>()) ruler->PlayOnTimelineUI(false);
        }
        pb::TimelineAssetOperation request;
        request.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::TimelineAssetOperation, request));
    } else if (label == "合并动画") {
        if (selection->selectTranList.empty() || !selection->selectTranList.front()->archiveBase) return;
        const Ref<ArchiveBase> object = selection->selectTranList.front()->archiveBase;
        // An object without an animation component has nothing to combine and is left alone. The
        // object tested is the first in the selection, not the last as for clip generation.
        if (!object->GetObject().GetComponent<AnimCom>()) return;
        AnimationCom::Get()->CombineAnimations(object->index);
    } else {
        return;
    }
    RefreshBottom();
}

// Acts on the selected clip in one of two ways. Branches that fall through reach ArmRefresh, which
// reloads the rows after the command. Branches that return early have updated the element's own
// fields, or only opened or closed a row or panel, and need no reload.
void TimeLineTrack::OnClipBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    const Ref<TimeLineClipElementBase> c = curSelectElement.As<TimeLineClipElementBase>();
    if (!c) return;
    // Null for sound and face-drive clips. The play-mode and inherit branches test it because they
    // read or write fields that only an animation clip has.
    const Ref<TimeLineAnimaitonClipElement> animation = c.As<TimeLineAnimaitonClipElement>();
    // Every clip action names the clip's own track, so that a sound clip's reach its sound.
    const pb::KuvoTimelineTrackType kind = c->trackType;
    if (label == "编辑片段") {
        SendClip(Operation(Clip::Edit, *c, kind));
        // Only an animation clip opens its keys.
        if (kind == pb::AnimationTrack) {
            // The Edit command goes out first and the event that switches the panel follows by
            // timer, so the two don't happen in the same call.
            GlobalTimeCom::RunOnce(std::string("TimeLineEditMode"), 50,
                                   [] { EventManager::Post(UIEvent::TIME_LINE_TRACK_EDIT_CLIP, true); });
        }
    } else if (label == "复制片段" || label == "粘贴片段" || label == "剪切片段") {
        // All three carry the playhead as the clip's begin; at 24 frames per second, frame 36 is
        // sent as 1.5. Pasting also needs a selected clip, since the object and clip indices come
        // from it.
        const Clip::Opertype type = label == "复制片段" ? Clip::Copy : label == "粘贴片段" ? Clip::Paste : Clip::Cut;
        Clip request = Operation(type, *c, kind);
        request.mutable_clipdata()->set_begin(CurrentTime());
        SendClip(request);
    } else if (label == "删除片段") {
        SendClip(Operation(Clip::Delete, *c, kind));
    } else if (label == "分割片段") {
        SendClip(Operation(Clip::Split, *c, kind));
    } else if (label == "生成动画") {
        // This and the next branch send the same operation type. Only the track kind separates
        // them, so it is fixed here and not taken from the clip.
        SendClip(Operation(Clip::AnimationClipToFrame, *c, pb::AnimationTrack));
    } else if (label == "生成驱动") {
        SendClip(Operation(Clip::AnimationClipToFrame, *c, pb::SoundTrack));
    } else if (label == "绑定角色") {
        ShowBindingRow();
    } else if (label == "片段属性") {
        ShowClipProperties(isOn);
        return;
    } else if (label == "播放模式" && animation) {
        // Loop becomes Stop, and any other mode becomes Loop, so one press always leaves the clip
        // in one of these two.
        const int mode =
            animation->playMode == pb::AnimationClipExt::Loop ? pb::AnimationClipExt::Stop : pb::AnimationClipExt::Loop;
        pb::AnimationClipExt ext;
        ext.set_playmode(static_cast<pb::AnimationClipExt::PlayMode>(mode));
        // A Set changes one setting: the extension holds just that field and the key names it.
        Clip request = Operation(Clip::Set, *c, pb::AnimationTrack);
        request.set_key("PlayMode");
        request.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
        SendClip(request);
        // This branch skips the reload, so the element must record the new mode itself. The next
        // press reads it to choose the opposite.
        animation->playMode = mode;
        ButtonParams relabel;
        relabel.name = mode == pb::AnimationClipExt::Loop ? "循环" : "暂停";
        if (extrabuttons) extrabuttons->RefeshButtonByID("播放模式", relabel);
        return;
    } else if (label == "继承片段" && animation) {
        pb::AnimationClipExt ext;
        // On is sent as Hips and off as None. The axes are a separate setting, sent by ToggleAxis
        // under another key.
        ext.set_mode(isOn ? pb::AnimationClipExt::Hips : pb::AnimationClipExt::None);
        Clip request = Operation(Clip::Set, *c, pb::AnimationTrack);
        request.set_key("RootTransFormMode");
        request.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
        SendClip(request);
        animation->rootTransformMode = ext.mode();
        return;
    } else if (label == "编辑继承") {
        if (isOn) {
            ShowAxisRow();
        } else if (extrabuttons2) {
            extrabuttons2->GetObject().SetActive(false);
        }
    } else if (label.size() == std::string_view("位移X").size() &&
               (label.starts_with("位移") || label.starts_with("旋转") || label.starts_with("缩放"))) {
        // Sizes are in bytes: in UTF-8 "位移X" is 3 + 3 + 1 = 7, and the nine axis names share that
        // size. The size test keeps longer labels with the same opening characters out of this
        // branch.
        ToggleAxis(label, isOn);
        return;
    } else if (label == "动作设置") {
        OpenBanPanel(isOn);
        return;
    }
    ArmRefresh();
}

// Fills the first extra row with the animation clip's play mode and inherit controls. For a clip
// of another kind the row is shown but emptied, so it can't keep controls from an earlier
// selection.
void TimeLineTrack::ShowClipProperties(bool show) {
    if (!extrabuttons) return;
    if (!show) {
        extrabuttons->GetObject().SetActive(false);
        return;
    }
    extrabuttons->GetObject().SetActive(true);
    const Ref<TimeLineAnimaitonClipElement> c = curSelectElement.As<TimeLineAnimaitonClipElement>();
    if (!c) {
        extrabuttons->RefeshButtons(std::span<const ButtonParams>{});
        return;
    }
    ButtonParams mode = Plain(c->playMode == pb::AnimationClipExt::Loop ? "循环" : "暂停", clipKey, "播放模式");
    // RefeshButtonByID finds the button by this text when the play mode changes, so it must match
    // the text used in OnClipBtnClick. The inherit toggle's ID is tied to ToggleAxis in the same
    // way.
    mode.refreshID = "播放模式";
    ButtonParams inherit = Toggle("关/开", clipKey, c->rootTransformMode != 0, "继承片段");
    inherit.refreshID = "继承片段";
    const ButtonParams edit = Toggle("编辑", clipKey, false, "编辑继承");
    const std::vector<Ref<BaseButtonCombine>> groups{
        GroupButton::Create("播放模式", std::vector<ButtonParams>{mode}),
        GroupButton::Create("继承片段", std::vector<ButtonParams>{inherit, edit}),
    };
    extrabuttons->RefeshButtons(groups);
}

// Shows nine toggles in three groups. A button displays only "Y", but its parameter is title plus
// axis, such as "旋转Y", the form that GetTypeByName looks up and that comes back to ToggleAxis.
void TimeLineTrack::ShowAxisRow() {
    const Ref<TimeLineAnimaitonClipElement> c = curSelectElement.As<TimeLineAnimaitonClipElement>();
    if (!extrabuttons2 || !c) return;
    std::vector<Ref<BaseButtonCombine>> groups;
    for (const char* title : {"位移", "旋转", "缩放"}) {
        std::vector<ButtonParams> axes;
        for (const char* axis : {"X", "Y", "Z"}) {
            const std::string parameter = std::string(title) + axis;
            const bool on =
                std::ranges::find(c->rootTransformTypes, GetTypeByName(parameter)) != c->rootTransformTypes.end();
            axes.push_back(Toggle(axis, clipKey, on, parameter));
        }
        groups.push_back(GroupButton::Create(title, axes));
    }
    extrabuttons2->GetObject().SetActive(true);
    extrabuttons2->RefeshButtons(groups);
}

// Updates the element's axis list first and then sends the whole list, not the one change. With
// PositionX and RotationY on, turning PositionX off sends only RotationY; turning that off too
// empties the list and sends the mode None instead.
void TimeLineTrack::ToggleAxis(const std::string& parameter, bool isOn) {
    const Ref<TimeLineAnimaitonClipElement> c = curSelectElement.As<TimeLineAnimaitonClipElement>();
    if (!c) return;
    const auto type = GetTypeByName(parameter);
    auto& types = c->rootTransformTypes;
    if (isOn) {
        types.push_back(type);
    } else if (const auto found = std::ranges::find(types, type); found != types.end()) {
        types.erase(found);
    }
    pb::AnimationClipExt ext;
    for (const auto axis : types) ext.add_types(axis);
    Clip request = Operation(Clip::Set, *c, pb::AnimationTrack);
    if (types.empty()) {
        // No axis carried over is no carrying over: an empty list would read back as every axis.
        ext.set_mode(pb::AnimationClipExt::None);
        request.set_key("RootTransFormMode");
        c->rootTransformMode = pb::AnimationClipExt::None;
        // The inherit toggle in the first extra row would still show on, so it is set to
        // unselected to agree with the mode just stored.
        ButtonParams off;
        off.beginState = ButtonState::UnSelected;
        if (extrabuttons) extrabuttons->RefeshButtonByID("继承片段", off);
    } else {
        request.set_key("RootTransFormType");
    }
    // Packing serializes the extension as it stands now, so this must come after both the axis
    // list and the mode have been filled in.
    request.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
    SendClip(request);
}

// Offers one toggle for each actor found in the ring, on when the clip's list already holds its
// index. The actor's index travels in the parameter, for example "绑定_12", so the displayed name
// plays no part in the binding.
void TimeLineTrack::ShowBindingRow() {
    const Ref<TimeLineAudioClipElement> c = curSelectElement.As<TimeLineAudioClipElement>();
    if (!extrabuttons || !c) return;
    std::vector<ButtonParams> toggles;
    for (const Ref<ArchiveActor>& actor : Ring::Get().Collect<ArchiveActor>()) {
        const bool on = std::ranges::find(c->bindedActors, actor->index) != c->bindedActors.end();
        toggles.push_back(Toggle(KuvoStringUtils::GetArchiveNodeName(actor->GetObject().name, actor->index), audioKey,
                                 on, "绑定_" + std::to_string(actor->index), ButtonType::SingleToggle, false));
    }
    extrabuttons->GetObject().SetActive(true);
    extrabuttons->RefeshButtons(toggles);
}

// Takes apart the parameter made by ShowBindingRow: "绑定_12" splits at the first underscore into
// the prefix and the number 12. Text without that prefix is ignored quietly, while a bad number
// after it is logged.
void TimeLineTrack::OnAudioClipBtnClick(bool isOn, const std::any& parameter) {
    const std::string text = StringParameter(parameter);
    const size_t split = text.find('_');
    if (split == std::string::npos || text.substr(0, split) != "绑定") return;
    const Ref<TimeLineAudioClipElement> c = curSelectElement.As<TimeLineAudioClipElement>();
    if (!c) return;
    const std::optional<int> parsed = platform::TryParse<int>(std::string_view(text).substr(split + 1));
    if (!parsed) return LogError("The sound's binding \"{}\" names no figure by its number", text);
    const int index = *parsed;
    auto& bound = c->bindedActors;
    // An index is added only when absent and removed only when present, so a repeated press event
    // can't create duplicates. The list is a reference into the element, so a reopened binding row
    // shows the change without a reload.
    const auto found = std::ranges::find(bound, index);
    if (isOn && found == bound.end()) bound.push_back(index);
    if (!isOn && found != bound.end()) bound.erase(found);
    // The full list replaces the previous one. Unbinding the last actor sends an empty list under
    // the same key.
    pb::AudioClipExt ext;
    for (const int actor : bound) ext.add_bindingindex(actor);
    Clip request = Operation(Clip::Set, *c, pb::SoundTrack);
    request.set_key("BindingIndex");
    request.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
    SendClip(request);
}

// OnElementSelect also calls this with true when an animation clip is selected while the panel is
// open, which makes the panel follow the selection.
void TimeLineTrack::OpenBanPanel(bool isOn) {
    if (!isOn) {
        // Closing is requested through the panel's own event, and banView isn't reset here.
        EventManager::Post(AnimationLayerBanView::eventKey, true, std::any(std::string(AnimationLayerBanView::kClose)));
        return;
    }
    const Ref<TimeLineAnimaitonClipElement> c = curSelectElement.As<TimeLineAnimaitonClipElement>();
    if (!c) return;
    // An open panel is given the new clip's indices and ban list, so a second panel is never
    // created over it.
    if (banView) {
        banView->UpdataData(c->objIndex, c->clipIndex, c->banList);
        return;
    }
    banView = AnimationLayerBanView::Create(LayerModel::Instance().GetLayer(KVUILayer::UI), c->objIndex, c->clipIndex,
                                            c->banList);
    Log("动作设置: {} banned", c->banList.size());
}

// Stores the list on whichever animation clip is selected when the event arrives, so the panel
// reopens with current values. It sends no command itself, and with no animation clip selected the
// list is dropped.
void TimeLineTrack::UpdateBanList(const std::vector<pb::AnimationClipExt::BanBodyPart>& list) {
    if (const Ref<TimeLineAnimaitonClipElement> c = curSelectElement.As<TimeLineAnimaitonClipElement>())
        c->banList = list;
}

}  // namespace KuvoLab
