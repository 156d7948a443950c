#include <algorithm>
#include <cmath>
#include <limits>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/layer_offset.h"
#include "animation/timeline/time_line_com.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rotate_extend.h"
#include "core/events/event_param.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

constexpr ANIM_CHANEL kPositionChannels[] = {localPositionX, localPositionY, localPositionZ};
constexpr ANIM_CHANEL kEulerChannels[] = {localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ};
constexpr ANIM_CHANEL kScaleChannels[] = {localScaleX, localScaleY, localScaleZ};

bool IsIn(std::span<const ANIM_CHANEL> set, ANIM_CHANEL chanel) { return std::ranges::find(set, chanel) != set.end(); }

int AxisOf(std::span<const ANIM_CHANEL> set, ANIM_CHANEL chanel) {
    return static_cast<int>(std::ranges::find(set, chanel) - set.begin());
}

/// The channel box's switch for a channel of the transform panel.
std::optional<ANIM_CHANEL> ChannelOfAxis(pb::ChannelAxis axis) {
    switch (axis) {
        case pb::MoveX: return localPositionX;
        case pb::MoveY: return localPositionY;
        case pb::MoveZ: return localPositionZ;
        case pb::RotateX: return localEulerAnglesX;
        case pb::RotateY: return localEulerAnglesY;
        case pb::RotateZ: return localEulerAnglesZ;
        case pb::ScaleX: return localScaleX;
        case pb::ScaleY: return localScaleY;
        case pb::ScaleZ: return localScaleZ;
        default: return std::nullopt;
    }
}

/// Whether the channel box, showing `shown`, shows what `transform` keys: itself, or the IK control that the
/// animation's control on `transform` stands in for.
bool ShowsKeysOf(const Transform& shown, const Transform& transform) {
    if (&shown == &transform) return true;
    const Ref<AnimIkCtrl> standIn = transform.GetComponent<AnimIkCtrl>();
    return standIn && standIn->linkIK && &standIn->linkIK->GetTransform() == &shown;
}

/// The channels that the channel box forbids for the transform, when the channel box shows it.
void AddForbidden(const Transform& transform, std::vector<ANIM_CHANEL>& mask) {
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    const Shared<ObjTranInfo> shown = selection ? selection->GetLastTranInfo() : nullptr;
    if (!shown || !shown->transform || !ShowsKeysOf(*shown->transform, transform) || !shown->archiveBase ||
        !shown->archiveBase->tranInfo) {
        return;
    }
    const pb::TranInfo* info = shown->archiveBase->tranInfo.get();
    if (!shown->pathName.empty()) {
        const auto& childs = info->childs();
        const auto child = std::ranges::find(childs, shown->pathName, &pb::TranInfo::pathname);
        if (child == childs.end()) return;
        info = &*child;
    }
    for (const pb::ChannelBoxNode& axis : info->axis()) {
        if (!axis.isforbidden()) continue;
        if (const auto chanel = ChannelOfAxis(axis.caxis())) mask.push_back(*chanel);
    }
}

/// The kind of component whose property a channel's curve drives.
std::string BoundType(ANIM_CHANEL chanel) {
    const int number = static_cast<int>(chanel);
    if (chanel == cam_rear || chanel == cam_near) return "Camera";
    if (number >= static_cast<int>(light_intensity) && number <= static_cast<int>(light_relative_limit_parent)) {
        return "Light";
    }
    return "Transform";
}

/// The tangent mode in which the panels key an extra channel: steps for switches and choices.
AnimTangentMode PanelMode(ANIM_CHANEL chanel) {
    switch (chanel) {
        case light_enable:
        case light_fog_enable:
        case light_type:
        case light_shadow_enabled:
        case set_actor_is_rudude_bone:
        case ik_weight: return AnimTangentMode::STEP;
        case ambient_angle:
        case ambient_scale:
        case ambient_clolr_r:
        case ambient_clolr_g:
        case ambient_clolr_b: return AnimTangentMode::LINEAR;
        default: return AnimTangentMode::AUTO;
    }
}

/// The layers that auto-record writes into, which the channel box's layer list chooses.
std::vector<int> EditingLayers() {
    const Ref<AnimationCom> commands = AnimationCom::Get();
    return commands ? commands->editingLayers : std::vector<int>{0};
}

bool ApproximatelyEqual(float a, float b) {
    return std::abs(a - b) < std::max(0.000001f * std::max(std::abs(a), std::abs(b)), 8 * 1.401298e-45f);
}

/// 1 while the object's own switch shows it, else 0.
float EnabledNow(Transform& transform) {
    return AnimTools::GetChannelValueNow(transform, m_Enabled, ChannelKey(m_Enabled)).value_or(0);
}

/// The transform whose typed angles stand for the rotation of `transform`.
Transform& EulerSource(Transform& transform) {
    const Ref<AnimIkCtrl> control = transform.GetComponent<AnimIkCtrl>();
    return control && control->linkIK ? control->linkIK->GetTransform() : transform;
}

/// The turn that a layer at 1 / `share` of its weight keys so that it shows the turn `shown`. Sampling takes a layer's
/// turn the short way, so a key turns at most half round: a turn that the layer cannot show is keyed as far towards it
/// as it can, rather than wrapping round to turn the other way.
Quat ShareOfTurn(Quat shown, float share) {
    // Just short of half round, where the short way would still be the way towards what was set.
    constexpr float kWidestKey = 179.9f;
    const AngleAndAxis turn = ToAngleAxis(shown);
    if (turn.degrees * share <= kWidestKey) return SlerpUnclamped(Quat{}, shown, share);
    Log("A layer at {}% shows no more than {} of the {} degrees that it is keyed to turn", 100 / share,
        kWidestKey / share, turn.degrees);
    return Quat::AngleAxis(kWidestKey, turn.axis);
}

}  // namespace

Vec3 AnimCom::TypedEulers(Transform& transform) {
    const Vec3 typed = KuvoUtils::GetInpectorEulers(transform);
    const Quat rotation = transform.LocalRotation();
    // A bone turned by the rig, a pose or a solver keeps the typed angles of its last edit. They still count while
    // they describe the rotation (the turns they went through included); otherwise the key would store an old pose,
    // so the rotation is read anew, each angle as near to its typed one as whole turns allow.
    if (Angle(Quat::Euler(typed), rotation) < kTypedAnglesTolerance) return typed;
    const Vec3 reading = KuvoUtils::CalculateEuler(KuvoUtils::MakePositive(typed), rotation);
    Vec3 nearest;
    for (int axis = 0; axis < 3; ++axis) {
        nearest[axis] = reading[axis] + 360 * std::round((typed[axis] - reading[axis]) / 360);
    }
    RotateExtend& kept = *transform.GetObject().GetOrAddComponent<RotateExtend>();
    kept.inputAngle = nearest;
    kept.realAngle = reading;
    return nearest;
}

// ---- Nodes

AnimationNode* AnimCom::GetNode(int layer, Ref<Transform> transform) {
    if (!transform) return nullptr;
    std::optional<AnimationNode> made = CreateNode(transform);
    AnimationLayer* found = FindLayer(layer);
    if (!found || !made) return nullptr;
    const Ref<Transform> target = made->target;
    auto node = found->node_dict.find(target);
    if (node == found->node_dict.end()) {
        made->layerIndex = layer;
        made->isIk = false;
        made->animIkCtrl = nullptr;
        node = found->node_dict.insert({target, std::move(*made)}).first;
    }
    return &node.value();
}

std::optional<AnimationNode> AnimCom::CreateNode(Ref<Transform> transform) {
    if (!transform) return std::nullopt;
    Ref<Transform> target = transform;
    if (isHuman) {
        if (const Ref<IKCtrl> control = transform->GetComponent<IKCtrl>()) {
            if (const Ref<AnimIkCtrl> standIn = GetIK(control->ikType)) target = standIn->GetTransform();
        }
    }
    AnimationNode node;
    node.target = target;
    node.index = ArchiveIndex();
    node.clip = KeysClip();
    std::vector<std::string> names;
    for (Ref<Transform> step = target; step && step.Get() != &GetTransform(); step = step->Parent()) {
        names.push_back(step->GetName());
    }
    std::ranges::reverse(names);
    node.relative_path = names.empty() ? "root" : fmt::format("{}", fmt::join(names, "/"));
    node.sort = static_cast<int>(names.size());
    if (const Ref<AnimIkCtrl> control = transform->GetComponent<AnimIkCtrl>()) {
        node.animIkCtrl = control;
        node.isIk = true;
    }
    return node;
}

// ---- Writing keys

void AnimCom::OnAddKeyToCurve(AnimationNode& node, ANIM_CHANEL chanel, const std::string& type, float value, int frame,
                              AnimTangentMode mode) {
    OnAddKeyToCurveEx(node, chanel, ChannelKey(chanel), type, value, frame, mode);
}

void AnimCom::OnAddKeyToCurveEx(AnimationNode& node, ANIM_CHANEL chanel, const std::string& keyName,
                                const std::string& type, float value, int frame, AnimTangentMode mode) {
    if (mode == AnimTangentMode::AUTO) mode = oldTangentMode;
    CleanPlaying(true);
    isLegacy = true;
    node.Key(chanel, keyName, type, value, frame, mode);
    ++command_count;
}

// ---- Keying a transform

void AnimCom::KeyObj(int layer, Ref<Transform> transform, int frame, ANIM_CHANEL chanel,
                     std::span<const ANIM_CHANEL> mask) {
    if (!transform) return;
    Log("KeyObj : {} {}", transform->GetName(), ChanelName(chanel));
    AnimationNode* node = GetNode(layer, transform);
    if (!node) {
        LogWarning("{} has no animation layer {} to key into", GetName(), layer);
        return;
    }

    Vec3 euler = TypedEulers(*transform);
    const Vec3 presentPosition = transform->LocalPosition(), presentScale = transform->LocalScale();
    Vec3 position = presentPosition, scale = presentScale;

    // With the timeline holding clips of this object, the other active layers add their offsets on top of what the
    // clips give. The key takes out what they add, so that the object shows what the user set. A track counts from
    // when it is there, played or not, at the frames where its clips pose the object.
    // Sampling turns the clips' rotation by each layer's turn in index order: those mixed below the keyed layer and
    // those mixed above it are taken out on their own sides.
    Quat below{}, above{};
    bool turned = false;
    float ownShare = 1;  // How much further than it shows the keyed layer's own turn goes.
    // Elsewhere, and with the clip layer off, the object plays its base layer alone, and nothing is added to take out.
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    const auto clipLayer = animationLayers.find(-1);
    const bool clipsPlay = clipLayer != animationLayers.end() && clipLayer->second.isActive;
    if (timeline && clipsPlay && timeline->ClipsPoseAt(ArchiveIndex(), frame)) {
        const auto clips = [&](int x, const std::string& key, float value) {
            return timeline->GetMixFrameValue(ArchiveIndex(), x, transform, key, value);
        };
        // The angles that the clips give at the frame, which a layer's turn keeps on the axes it has no curve for.
        Vec3 clipAngles = euler;
        for (int axis = 0; axis < 3; ++axis) {
            clipAngles[axis] = clips(frame, ChannelKey(kEulerChannels[axis]), euler[axis]);
        }
        for (auto& [index, other] : animationLayers) {
            if (index == layer || !other.isActive) continue;
            auto found = other.node_dict.find(transform);
            if (found == other.node_dict.end()) continue;
            // Each layer starts with no offset: a value that no curve of the layer drives stays as it is.
            Vec3 positionOffset{}, scaleOffset{};
            for (AnimationCurveData* each : found.value().GetAllCurveData()) {
                const AnimationCurveData& curve = *each;
                const ANIM_CHANEL c = curve.chanel;
                if (!IsIn(kPositionChannels, c) && !IsIn(kScaleChannels, c)) continue;
                // Exactly what sampling adds there, so that the key leaves the object where it stands.
                const auto plain = [&](int x, float value) { return clips(x, curve.keyName, value); };
                const float offset = LayerOffset(curve, static_cast<float>(frame), plain).value_or(0);
                if (IsIn(kPositionChannels, c)) positionOffset[AxisOf(kPositionChannels, c)] = offset;
                if (IsIn(kScaleChannels, c)) scaleOffset[AxisOf(kScaleChannels, c)] = offset;
            }
            // A layer adds its offsets scaled by its weight, and takes out no more than that.
            const float w = static_cast<float>(GetLayerWeight(index, frame)) / 100;
            position = position - positionOffset * w;
            scale = scale - scaleOffset * w;
            // Its turn at the frame, eased between its keys as sampling eases it.
            const std::optional<Quat> offset = LayerTurn(found.value(), frame, clipAngles, clips);
            if (!offset) continue;
            Quat& side = index < layer ? below : above;
            side = side * (w == 1 ? *offset : Slerp(Quat{}, *offset, w));
            turned = true;
        }
        // The keyed layer shows its own offset scaled by its weight too: the key holds the offset that, so scaled,
        // leaves the object where it stands. A layer at no weight shows nothing of it, and keys the value as it is.
        const AnimationLayer* keyed = FindLayer(layer);
        const float own = keyed && keyed->isActive ? static_cast<float>(GetLayerWeight(layer, frame)) / 100 : 1;
        if (own > 0 && own != 1) {
            for (int axis = 0; axis < 3; ++axis) {
                const float p = clips(frame, ChannelKey(kPositionChannels[axis]), position[axis]);
                position[axis] = p + (position[axis] - p) / own;
                const float s = clips(frame, ChannelKey(kScaleChannels[axis]), scale[axis]);
                scale[axis] = s + (scale[axis] - s) / own;
            }
            // Angles that the clips leave alone play as the layer keys them, whatever its weight. A weight above 100
            // moves further, but turns no further than the layer's whole turn.
            constexpr float kUndriven = std::numeric_limits<float>::quiet_NaN();
            const float turnWeight = std::min(own, 1.0f);
            if (turnWeight != 1 && std::ranges::none_of(kEulerChannels, [&](ANIM_CHANEL c) {
                    return std::isnan(clips(frame, ChannelKey(c), kUndriven));
                })) {
                ownShare = 1 / turnWeight;
                turned = true;
            }
        }
    }

    // A key of one channel takes the same offsets out of the value that it reads below.
    const Vec3 positionShift = position - presentPosition, scaleShift = scale - presentScale;

    const Ref<AnimIkCtrl> control = transform->GetComponent<AnimIkCtrl>();
    if (control) {
        node->animIkCtrl = control;
        node->isIk = true;
        if (control->targetBone) transform->SetPosition(control->targetBone->Position());
        if (control->linkIK) {
            control->linkIK->SyncBone();
            euler = TypedEulers(control->linkIK->GetTransform());
        }
    }
    if (turned) {
        // The rotation that the clips give at the frame, under which the lower layers' turns are applied.
        Vec3 clipEuler = euler;
        for (int axis = 0; axis < 3; ++axis) {
            clipEuler[axis] = timeline->GetMixFrameValue(ArchiveIndex(), frame, transform,
                                                         ChannelKey(kEulerChannels[axis]), euler[axis]);
        }
        const Quat clip = Quat::Euler(clipEuler);
        const Quat shown = Inverse(below) * Inverse(clip) * Quat::Euler(euler) * Inverse(above);
        const Quat key = clip * (ownShare == 1 ? shown : ShareOfTurn(shown, ownShare));
        // The reading nearest the clips' angles, which sampling keeps on the axes that a key of one angle leaves.
        euler = KuvoUtils::CalculateEuler(clipEuler, key);
    }

    std::vector<ANIM_CHANEL> masked(mask.begin(), mask.end());
    AddForbidden(*transform, masked);
    const auto allowed = [&](ANIM_CHANEL c) { return !IsIn(masked, c); };
    const std::string type = "Transform";
    const float enabled = EnabledNow(*transform);

    if (chanel == ALL) {
        for (int axis = 0; axis < 3; ++axis) {
            if (allowed(kPositionChannels[axis]) || control) {
                OnAddKeyToCurve(*node, kPositionChannels[axis], type, position[axis], frame, AnimTangentMode::AUTO);
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (allowed(kEulerChannels[axis])) {
                OnAddKeyToCurve(*node, kEulerChannels[axis], type, euler[axis], frame, AnimTangentMode::AUTO);
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (allowed(kScaleChannels[axis])) {
                OnAddKeyToCurve(*node, kScaleChannels[axis], type, scale[axis], frame, AnimTangentMode::AUTO);
            }
        }
        // A switch holds from its key to the next, as a key of it alone does: eased, it would show the object all the
        // way from a key that hides it to one that shows it.
        if (allowed(m_Enabled)) OnAddKeyToCurve(*node, m_Enabled, type, enabled, frame, AnimTangentMode::STEP);
    } else if (IsIn(kPositionChannels, chanel)) {
        if (allowed(chanel) || control) {
            const int axis = AxisOf(kPositionChannels, chanel);
            const float value = transform->LocalPosition()[axis] + positionShift[axis];
            OnAddKeyToCurve(*node, chanel, type, value, frame, AnimTangentMode::AUTO);
        }
    } else if (IsIn(kEulerChannels, chanel)) {
        if (allowed(chanel)) {
            OnAddKeyToCurve(*node, chanel, type, euler[AxisOf(kEulerChannels, chanel)], frame, AnimTangentMode::AUTO);
        }
    } else if (IsIn(kScaleChannels, chanel)) {
        if (allowed(chanel)) {
            const int axis = AxisOf(kScaleChannels, chanel);
            const float value = transform->LocalScale()[axis] + scaleShift[axis];
            OnAddKeyToCurve(*node, chanel, type, value, frame, AnimTangentMode::AUTO);
        }
    } else if (chanel == m_Enabled) {
        OnAddKeyToCurve(*node, chanel, type, enabled, frame, AnimTangentMode::STEP);
    } else if (const std::optional<float> value =
                   AnimTools::GetChannelValueNow(*transform, chanel, ChannelKey(chanel))) {
        // Any other channel keys what it shows now, in the mode that its panel keys it with; one that cannot be read
        // gets no key rather than a made-up one.
        OnAddKeyToCurve(*node, chanel, BoundType(chanel), *value, frame, PanelMode(chanel));
    }

    if (const Ref<ArchiveCamera> camera = transform->GetComponent<ArchiveCamera>();
        camera && (chanel == ALL || chanel == localPositionX)) {
        const ANIM_CHANEL target[] = {cam_Tpos_x, cam_Tpos_y, cam_Tpos_z};
        for (int axis = 0; axis < 3; ++axis) {
            OnAddKeyToCurve(*node, target[axis], type, camera->tPos[axis], frame, AnimTangentMode::LINEAR);
        }
    }
}

// ---- Entry points

bool AnimCom::IsLockedLayer(int layer) {
    const AnimationLayer* found = FindLayer(layer);
    if (!found || !found->isLock) return false;
    Log("{}: the animation layer {} is locked and takes no edits", GetName(), layer);
    return true;
}

void AnimCom::OnKeyAll(int layer, Ref<Transform> transform, int frame, bool isAuto) {
    command_count = 0;
    // The editor's buttons and the rig's key events come here without asking the layer first.
    if (IsLockedLayer(layer)) return PostCount("动画结果: ");
    if (isHuman) {
        if (transform && IsWholeBody(*transform) && !isAuto) {
            Log("全身动画key");
            FullKey(layer);
        } else {
            Log("单动画key{}", transform ? transform->GetName() : "");
            KeyHuman(layer, transform, frame, ALL);
        }
    } else {
        const std::vector<ANIM_CHANEL> mask =
            isAuto ? CheckKeyObjChannels(layer, transform, frame) : std::vector<ANIM_CHANEL>{};
        KeyObj(layer, transform, frame, ALL, mask);
    }
    MarkKeysChanged();
    PostCount("动画结果: ");
}

void AnimCom::OnKeyAll(int layer, Ref<Transform> transform, int frame) {
    if (transform) OnKeyAll(layer, transform, frame, false);
}

void AnimCom::OnKeyAllEvent(int layer, Ref<Transform> transform, int frame) {
    // Every animated object hears the event; only the one that the transform belongs to keys it.
    if (transform && Owns(*transform)) OnKeyAll(layer, transform, frame);
}

void AnimCom::OnKey(EventParam& param) {
    const Ref<Transform> target = param.Find<Ref<Transform>>("target").value_or(nullptr);
    if (!target || !Owns(*target)) return;
    const ANIM_CHANEL chanel = param.Find<ANIM_CHANEL>("key").value_or(ALL);
    const int frame = param.Find<int>("frame").value_or(AnimModel::Instance().TimeLine_Frame);
    if (IsLockedLayer(0) || !GetNode(0, target)) return;
    if (isHuman) {
        KeyHuman(0, target, frame, chanel);
    } else {
        KeyObj(0, target, frame, chanel);
    }
    MarkKeysChanged();
    param.Dispose();
}

void AnimCom::superKey() {
    const int frame = AnimModel::Instance().TimeLine_Frame;
    std::vector<Ref<Transform>> transforms;
    const std::function<void(Transform&)> walk = [&](Transform& transform) {
        if (!transform.GetObject().IsActiveInHierarchy()) return;
        transforms.push_back(transform);
        for (const Ref<Transform>& child : transform.Children()) walk(*child);
    };
    walk(GetTransform());
    for (auto& [index, layer] : animationLayers) {
        if (layer.isLock || !layer.isActive) continue;
        for (const Ref<Transform>& transform : transforms) KeyObj(index, transform, frame, ALL);
    }
}

// ---- Auto-record

std::vector<ANIM_CHANEL> AnimCom::CheckKeyObjChannels(int layer, Ref<Transform> transform, int frame) {
    std::vector<ANIM_CHANEL> mask = {localPositionX,    localPositionY,    localPositionZ, localEulerAnglesX,
                                     localEulerAnglesY, localEulerAnglesZ, localScaleX,    localScaleY,
                                     localScaleZ,       m_Enabled};
    if (AnimationNode* node = GetNode(layer, transform)) {
        for (AnimationCurveData* each : node->GetAllCurveData()) {
            AnimationCurveData& curve = *each;
            const auto [before, beforeKey] = curve.GetLastKKF(frame);
            const pb::KuvoKeyframe* at = curve.GetCurKKF(frame);
            const bool moved = (beforeKey && !CheckKeyObjChannel(layer, transform, curve.chanel, beforeKey->value())) ||
                               (at && !CheckKeyObjChannel(layer, transform, curve.chanel, at->value()));
            if (moved) std::erase(mask, curve.chanel);
        }
    }
    std::vector<std::string_view> names;
    for (const ANIM_CHANEL c : mask) names.push_back(ChanelName(c));
    Log("auto-record leaves out {}", fmt::join(names, ","));
    return mask;
}

bool AnimCom::CheckKeyObjChannel(int, Ref<Transform> transform, ANIM_CHANEL chanel, float value) {
    if (!transform) return false;
    if (IsIn(kPositionChannels, chanel)) {
        return ApproximatelyEqual(transform->LocalPosition()[AxisOf(kPositionChannels, chanel)], value);
    }
    if (IsIn(kEulerChannels, chanel)) {
        const Vec3 euler = TypedEulers(EulerSource(*transform));
        return ApproximatelyEqual(euler[AxisOf(kEulerChannels, chanel)], value);
    }
    if (IsIn(kScaleChannels, chanel)) {
        return ApproximatelyEqual(transform->LocalScale()[AxisOf(kScaleChannels, chanel)], value);
    }
    if (chanel == m_Enabled) return value == EnabledNow(*transform);
    return false;
}

bool AnimCom::CheckKeyObjChannelAt(int layer, Ref<Transform> transform, ANIM_CHANEL chanel, int frame) {
    bool result = false;
    if (AnimationNode* node = GetNode(layer, transform)) {
        for (AnimationCurveData* each : node->GetAllCurveData()) {
            AnimationCurveData& curve = *each;
            if (curve.chanel != chanel) continue;
            const auto [before, beforeKey] = curve.GetLastKKF(frame);
            if (!beforeKey || CheckKeyObjChannel(layer, transform, chanel, beforeKey->value())) {
                result = true;
                break;
            }
        }
    }
    Log("[{}] {} : {}", ChanelName(chanel), frame, result);
    return result;
}

void AnimCom::OnRecord() {
    AnimModel& model = AnimModel::Instance();
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!model.isAuto || !selection) return;
    const std::vector<int> editing = EditingLayers();
    for (auto& [index, layer] : animationLayers) {
        if (std::ranges::find(editing, index) == editing.end() || layer.isLock || !layer.isActive ||
            layer.node_dict.empty()) {
            continue;
        }
        for (const Shared<ObjTranInfo>& entry : selection->selectTranList) {
            if (!entry || !entry->transform) break;
            // Only this object's own transforms: a companion that follows through a constraint keys itself.
            if (!entry->archiveBase || &entry->archiveBase->GetObject() != &GetObject() || !Owns(*entry->transform)) {
                continue;
            }
            // A control's keys are on the animation's control that stands in for it, or on itself where none does
            // (a thigh, a toe), as keying put them.
            Ref<Transform> looked = entry->transform;
            if (entry->objType == ObjType::IK) {
                const Ref<IKCtrl> control = entry->transform->GetComponent<IKCtrl>();
                if (const Ref<AnimIkCtrl> standIn = control ? GetIK(control->ikType) : nullptr) {
                    looked = standIn->GetTransform();
                }
            }
            auto node = looked ? layer.node_dict.find(looked) : layer.node_dict.end();
            if (node == layer.node_dict.end() || node.value().curves.empty()) continue;
            OnKeyAll(index, entry->transform, model.TimeLine_Frame, true);
            RecordFollowers(index, entry->transform);
        }
    }
}

void AnimCom::RecordFollowers(int layer, Ref<Transform> leader) {
    const Ref<ConstraintCom> constraints = ConstraintCom::Get();
    if (!constraints) return;
    const std::vector<Ref<Transform>> followers = constraints->CheckAddAnimKey(leader);
    std::vector<std::string> names;
    for (const Ref<Transform>& follower : followers) {
        if (follower) names.push_back(follower->GetName());
    }
    Log("补充约束Key OnRecord {}", fmt::join(names, ","));
    // Each follower is keyed by the animation of its own object, where its keys are saved and played.
    for (const Ref<Transform>& follower : followers) {
        if (!follower || follower == leader) continue;
        const Ref<ArchiveBase> owner = follower->GetComponentInParent<ArchiveBase>(Inactive::Include);
        const Ref<AnimCom> animation = follower->GetComponentInParent<AnimCom>(Inactive::Include);
        if (!owner || !animation) continue;
        const AnimationLayer* target = animation->FindLayer(layer);
        if (!target || target->isLock || !target->isActive) continue;
        animation->OnKeyAll(layer, follower, AnimModel::Instance().TimeLine_Frame, true);
    }
}

void AnimCom::RecordSelf() {
    if (!GetComponent<SelectedTarget>() || !AnimModel::Instance().isAuto) return;
    for (auto& [index, layer] : animationLayers) {
        if (layer.node_dict.empty()) continue;
        Log("触发本身自动录制");
        if (layer.isLock || !layer.isActive) continue;
        OnKeyAll(index, GetTransform(), AnimModel::Instance().TimeLine_Frame, true);
    }
}

}  // namespace Kuvo3
