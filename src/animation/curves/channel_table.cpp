/*
 * Describes every animation channel in one constant table: its label, the steps that key, read and
 * apply it, its tangent mode and its range, as far as it has them. A row stands at the position of
 * its channel's number, so a lookup is one array access, and two compile-time checks hold the
 * table to that. Small builder functions shape the groups of rows that have settings in common,
 * and a row may refine what they return. The functions after the table only read it; a channel's
 * present value comes from the read step in its row.
 */
#include "animation/curves/channel_table.h"

#include <algorithm>
#include <array>

#include "animation/keys/channel_steps.h"
#include "common/utils/value_mapping.h"
#include "messages/Common.pb.h"
#include "platform/rendering/light.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using namespace ChannelSteps;
using Mode = AnimTangentMode;

// Starts a row with only the channel and its name. What no later call sets stays at its default,
// so a row without `.Read` has no step to give its present value, and `KeyValuesNow` returns
// nothing for it unless it is made of parts.
constexpr ChannelRow Row(ANIM_CHANEL chanel, std::string_view name) { return {.chanel = chanel, .name = name}; }

/// A light setting that a slider of the light page sets and a key plays.
constexpr ChannelRow LightSlider(ANIM_CHANEL chanel, std::string_view name, std::string_view label, LightFloat field,
                                 ChannelRange range) {
    // One `LightFloat` names the getter and setter of the stored message and the member of the
    // light, so all three stay together in one row. A row can still override a choice afterwards:
    // `light_shadow_strength` follows with its own `.Keyed`, which puts `FirstValue` in place of
    // `FirstOfList`.
    return Row(chanel, name)
        .Labelled(label)
        .Keyed(FirstOfList, Mode::AUTO)
        .Read(LightNow)
        .Applied(ApplyLightSetting)
        .OfLight(field)
        .Ranged(range)
        .BoundTo("Light");
}

/// The weight of one of the constraints on the object's own archive.
constexpr ChannelRow Constraint(ANIM_CHANEL chanel, std::string_view name, std::string_view label,
                                pb::ConstraintType type) {
    // The type set by `.Weighing` is what `ConstraintOf` gives back. It does not identify the
    // channel: `cam_relative_absorb` and `cam_relative_limit_parent` both weigh `CstParent`, so a
    // search from type to channel finds more than one.
    return Row(chanel, name)
        .Labelled(label)
        .Keyed(FirstValue, Mode::AUTO)
        .Read(ConstraintNow)
        .Applied(ApplyConstraintKind)
        .Weighing(type);
}

constexpr ChannelRow Transformed(ANIM_CHANEL chanel, std::string_view name, std::string_view label, ApplyStep apply) {
    // The channel handed to the shared read step tells it which component is meant. The quaternion
    // rows are built without this function because they have a read step but no apply step; among
    // the rotation rows, only those of the Euler angles have both.
    return Row(chanel, name).Labelled(label).Read(TransformNow).Applied(apply);
}

/// A hand or foot channel: the one a panel keys for either side, and the left and right ones that it writes.
constexpr ChannelRow Side(ANIM_CHANEL chanel, std::string_view name, std::string_view label) {
    // The general rows carry the keying step, `SideOfBody`, while the left and right rows get a
    // label and nothing else. Keying `hand_open` therefore has to start from this row.
    return Row(chanel, name).Labelled(label).Keyed(SideOfBody, Mode::AUTO);
}
constexpr ChannelRow SideOf(ANIM_CHANEL chanel, std::string_view name, std::string_view label) {
    // The label is the same as that of the general row, so a label alone does not tell left from
    // right.
    return Row(chanel, name).Labelled(label);
}

// The order matters: `KeyValuesNow` returns the parts as they are listed here, so the value of
// `light_color_r` comes first and that of `light_color_a` fourth.
constexpr ANIM_CHANEL kLightColour[] = {light_color_r, light_color_g, light_color_b, light_color_a};
constexpr ANIM_CHANEL kShadowColour[] = {light_shaodw_color_r, light_shaodw_color_g, light_shadow_color_b,
                                         light_shadow_color_a};

// A new channel needs its row at the position of its number, even where that separates it from
// related rows. The tangent mode suits the value: switches and kinds such as `light_enable` and
// `light_type` use `STEP`, so that they jump from one key to the next, where a blend would pass
// through values in between that mean nothing. The ambient channels use `LINEAR` and the light
// sliders `AUTO`.
constexpr ChannelRow kRows[] = {
    Row(ALL, "ALL"),
    Transformed(localPositionX, "localPositionX", "位移X", ApplyPosition),
    Transformed(localPositionY, "localPositionY", "位移Y", ApplyPosition),
    Transformed(localPositionZ, "localPositionZ", "位移Z", ApplyPosition),
    Row(localRotationX, "localRotationX").Labelled("四元数旋转X").Read(TransformNow),
    Row(localRotationY, "localRotationY").Labelled("四元数旋转Y").Read(TransformNow),
    Row(localRotationZ, "localRotationZ").Labelled("四元数旋转Z").Read(TransformNow),
    Row(localRotationW, "localRotationW").Labelled("四元数旋转W").Read(TransformNow),
    Transformed(localEulerAnglesX, "localEulerAnglesX", "旋转X", ApplyAngle),
    Transformed(localEulerAnglesY, "localEulerAnglesY", "旋转Y", ApplyAngle),
    Transformed(localEulerAnglesZ, "localEulerAnglesZ", "旋转Z", ApplyAngle),
    Transformed(localScaleX, "localScaleX", "缩放X", ApplyScale),
    Transformed(localScaleY, "localScaleY", "缩放Y", ApplyScale),
    Transformed(localScaleZ, "localScaleZ", "缩放Z", ApplyScale),
    Row(m_Enabled, "m_Enabled").Labelled("可见性").Keyed(FirstValue, Mode::STEP).Read(EnabledNow).Applied(ApplyEnabled),
    Row(m_voice_enable, "m_voice_enable"),
    // The intensity slider reaches less far for a directional light, which lights everything.
    LightSlider(light_intensity, "light_intensity", "强度",
                {&pb::LightNode::intensity, &pb::LightNode::set_intensity, &Light::intensity}, {0, 20, 4}),
    // The range slider is one of fall-off: 0 reaches furthest.
    LightSlider(light_range, "light_range", "范围", {&pb::LightNode::range, &pb::LightNode::set_range, &Light::range},
                {0, 9, 0, true}),
    LightSlider(light_inner_angle, "light_inner_angle", "内角",
                {&pb::LightNode::innerspotangle, &pb::LightNode::set_innerspotangle, &Light::innerSpotAngle}, {1, 179}),
    LightSlider(light_outer_angle, "light_outer_angle", "外角",
                {&pb::LightNode::spotangle, &pb::LightNode::set_spotangle, &Light::spotAngle}, {1, 178}),
    Row(light_color, "light_color").BoundTo("Light").Keyed(PartsOfList, Mode::AUTO).Parts(kLightColour),
    Row(light_color_r, "light_color_r").BoundTo("Light").Labelled("颜色R").Read(LightNow).Applied(ApplyLightSetting),
    Row(light_color_g, "light_color_g").BoundTo("Light").Labelled("颜色G").Read(LightNow).Applied(ApplyLightSetting),
    Row(light_color_b, "light_color_b").BoundTo("Light").Labelled("颜色B").Read(LightNow).Applied(ApplyLightSetting),
    Row(light_color_a, "light_color_a").BoundTo("Light").Labelled("颜色A").Read(LightNow).Applied(ApplyLightSetting),
    Row(light_enable, "light_enable")
        .BoundTo("Light")
        .Labelled("开关")
        .Keyed(SwitchOfList, Mode::STEP)
        .Read(LightNow)
        .Applied(ApplyLightSetting),
    Row(light_type, "light_type")
        .BoundTo("Light")
        .Keyed(FirstOfList, Mode::STEP)
        .Read(LightNow)
        .Applied(ApplyLightType),
    Row(light_fog_enable, "light_fog_enable")
        .BoundTo("Light")
        .Keyed(SwitchOfList, Mode::STEP)
        .Read(LightNow)
        .Applied(ApplyLightFog),
    LightSlider(light_shadow_strength, "light_shadow_strength", "阴影硬度",
                {&pb::LightNode::shadowstrength, &pb::LightNode::set_shadowstrength, &Light::shadowStrength}, {0, 1})
        .Keyed(FirstValue, Mode::AUTO),
    Row(light_shadow_color, "light_shadow_color")
        .BoundTo("Light")
        .Keyed(PartsOfValues, Mode::AUTO)
        .Parts(kShadowColour),
    Row(light_shaodw_color_r, "light_shaodw_color_r").BoundTo("Light").Labelled("颜色R"),
    Row(light_shaodw_color_g, "light_shaodw_color_g").BoundTo("Light").Labelled("颜色G"),
    Row(light_shadow_color_b, "light_shadow_color_b").BoundTo("Light").Labelled("颜色B"),
    Row(light_shadow_color_a, "light_shadow_color_a").BoundTo("Light").Labelled("颜色A"),
    Row(light_shadow_enabled, "light_shadow_enabled")
        .BoundTo("Light")
        .Labelled("阴影开关")
        .Keyed(FirstOfList, Mode::STEP)
        .Read(LightNow)
        .Applied(ApplyLightSetting),
    Row(light_shaow_map, "light_shaow_map").BoundTo("Light").Labelled("阴影纹理").Keyed(ShadowMap, Mode::AUTO),
    Constraint(light_relative_absorb, "light_relative_absorb", "关系吸附", pb::CstParent),
    Constraint(light_relative_limit_rot, "light_relative_limit_rot", "约束旋转", pb::CstRot),
    Constraint(light_relative_limit_scale, "light_relative_limit_scale", "约束缩放", pb::CstScale),
    Constraint(light_relative_limit_pos, "light_relative_limit_pos", "约束位置", pb::CstPos),
    Constraint(light_relative_limit_parent, "light_relative_limit_parent", "约束父子", pb::CstParent),
    Row(ambient_angle, "ambient_angle").Keyed(FirstValue, Mode::LINEAR).Read(AmbientNow).Applied(ApplyAmbient),
    Row(ambient_scale, "ambient_scale").Keyed(FirstValue, Mode::LINEAR).Read(AmbientNow).Applied(ApplyAmbient),
    Row(ambient_clolr_r, "ambient_clolr_r").Keyed(FirstValue, Mode::LINEAR).Read(AmbientNow).Applied(ApplyAmbient),
    Row(ambient_clolr_g, "ambient_clolr_g").Keyed(FirstValue, Mode::LINEAR).Read(AmbientNow).Applied(ApplyAmbient),
    Row(ambient_clolr_b, "ambient_clolr_b").Keyed(FirstValue, Mode::LINEAR).Read(AmbientNow).Applied(ApplyAmbient),
    Constraint(cam_relative_absorb, "cam_relative_absorb", "关系吸附", pb::CstParent),
    Constraint(cam_relative_limit_rot, "cam_relative_limit_rot", "约束旋转", pb::CstRot),
    Constraint(cam_relative_limit_scale, "cam_relative_limit_scale", "约束缩放", pb::CstScale),
    Constraint(cam_relative_limit_pos, "cam_relative_limit_pos", "约束位置", pb::CstPos),
    Constraint(cam_relative_limit_parent, "cam_relative_limit_parent", "约束父子", pb::CstParent),
    Row(relative_constraint_weight, "relative_constraint_weight")
        .Labelled("约束权重")
        .Keyed(ConstraintWeight, Mode::AUTO)
        .Read(ConstraintNow)
        .Applied(ApplyConstraintKey),
    Row(cam_rear, "cam_rear")
        .BoundTo("Camera")
        .Labelled("远截面")
        .Keyed(FirstValue, Mode::AUTO)
        .Read(CameraNow)
        .Applied(ApplyCameraFar),
    Row(cam_near, "cam_near")
        .BoundTo("Camera")
        .Labelled("近截面")
        .Keyed(FirstValue, Mode::AUTO)
        .Read(CameraNow)
        .Applied(ApplyCameraNear),
    Row(cam_Tpos_x, "cam_Tpos_x").Read(CameraNow).Applied(ApplyCameraTarget),
    Row(cam_Tpos_y, "cam_Tpos_y").Read(CameraNow).Applied(ApplyCameraTarget),
    Row(cam_Tpos_z, "cam_Tpos_z").Read(CameraNow).Applied(ApplyCameraTarget),
    Row(path_value, "path_value").Keyed(FirstValue, Mode::AUTO).Read(PathNow).Applied(ApplyPath),
    Row(path_weight, "path_weight").Keyed(FirstValue, Mode::AUTO).Read(PathNow).Applied(ApplyPath),
    Row(relative_absorb_weight0, "relative_absorb_weight0"),
    Constraint(relative_limit_pos, "relative_limit_pos", "约束位置", pb::CstPos),
    Constraint(relative_limit_parent, "relative_limit_parent", "约束父子", pb::CstParent),
    Constraint(relative_limit_rot, "relative_limit_rot", "约束旋转", pb::CstRot),
    Constraint(relative_limit_scale, "relative_limit_scale", "约束缩放", pb::CstScale),
    Side(hand_open, "hand_open", "握合度"),
    Side(hand_spread, "hand_spread", "开合度"),
    Side(hand_thumb, "hand_thumb", "拇指"),
    Side(hand_index, "hand_index", "食指"),
    Side(hand_middle, "hand_middle", "中指"),
    // In this scheme the "little" finger is the ring finger and the "last" one the little finger.
    Side(hand_little, "hand_little", "无名指"),
    Side(hand_last, "hand_last", "小指"),
    Side(foot_open, "foot_open", "握合度"),
    Side(foot_spead, "foot_spead", "开合度"),
    Side(foot_heel, "foot_heel", "脚后跟"),
    Side(foot_back, "foot_back", "脚背"),
    Side(foot_top, "foot_top", "脚尖"),
    Side(foot_rot, "foot_rot", "旋转"),
    SideOf(l_hand_open, "l_hand_open", "握合度"),
    SideOf(l_hand_spread, "l_hand_spread", "开合度"),
    SideOf(l_hand_thumb, "l_hand_thumb", "拇指"),
    SideOf(l_hand_index, "l_hand_index", "食指"),
    SideOf(l_hand_middle, "l_hand_middle", "中指"),
    SideOf(l_hand_little, "l_hand_little", "无名指"),
    SideOf(l_hand_last, "l_hand_last", "小指"),
    SideOf(l_foot_open, "l_foot_open", "握合度"),
    SideOf(l_foot_spead, "l_foot_spead", "开合度"),
    SideOf(l_foot_heel, "l_foot_heel", "脚后跟"),
    SideOf(l_foot_back, "l_foot_back", "脚背"),
    SideOf(l_foot_top, "l_foot_top", "脚尖"),
    SideOf(l_foot_rot, "l_foot_rot", "旋转"),
    SideOf(r_hand_open, "r_hand_open", "握合度"),
    SideOf(r_hand_spread, "r_hand_spread", "开合度"),
    SideOf(r_hand_thumb, "r_hand_thumb", "拇指"),
    SideOf(r_hand_index, "r_hand_index", "食指"),
    SideOf(r_hand_middle, "r_hand_middle", "中指"),
    SideOf(r_hand_little, "r_hand_little", "无名指"),
    SideOf(r_hand_last, "r_hand_last", "小指"),
    SideOf(r_foot_open, "r_foot_open", "握合度"),
    SideOf(r_foot_spead, "r_foot_spead", "开合度"),
    SideOf(r_foot_heel, "r_foot_heel", "脚后跟"),
    SideOf(r_foot_back, "r_foot_back", "脚背"),
    SideOf(r_foot_top, "r_foot_top", "脚尖"),
    SideOf(r_foot_rot, "r_foot_rot", "旋转"),
    Row(ik_weight, "ik_weight").Labelled("IK权重").Keyed(IkWeight, Mode::STEP).Read(IkWeightNow).Applied(ApplyIkWeight),
    Row(set_blendshape_value, "set_blendshape_value").Keyed(BlendShape, Mode::AUTO).Read(BlendShapeNow),
    Row(set_cameraNode_value, "set_cameraNode_value")
        .Keyed(CameraSetting, Mode::AUTO)
        .Read(CameraSettingValueNow)
        .Applied(ApplyCameraSetting),
    Row(set_drive_value, "set_drive_value").Read(DriveNow),
    Row(set_ef_timer_value, "set_ef_timer_value")
        .Keyed(FirstValue, Mode::AUTO)
        .Read(EffectTimerNow)
        .Applied(ApplyEffectTimer),
    Row(set_actor_is_rudude_bone, "set_actor_is_rudude_bone").Keyed(FirstValue, Mode::STEP).Applied(ApplyRudeBone),
    Row(set_actor_eye_angle_lx, "set_actor_eye_angle_lx").Keyed(FirstValue, Mode::AUTO).Applied(ApplyGaze),
    Row(set_actor_eye_angle_ly, "set_actor_eye_angle_ly").Keyed(FirstValue, Mode::AUTO).Applied(ApplyGaze),
    Row(set_actor_eye_angle_rx, "set_actor_eye_angle_rx").Keyed(FirstValue, Mode::AUTO).Applied(ApplyGaze),
    Row(set_actor_eye_angle_ry, "set_actor_eye_angle_ry").Keyed(FirstValue, Mode::AUTO).Applied(ApplyGaze),
    Row(set_actor_eye_pos_x, "set_actor_eye_pos_x").Keyed(FirstValue, Mode::AUTO).Applied(ApplyEyePosition),
    Row(set_actor_eye_pos_y, "set_actor_eye_pos_y").Keyed(FirstValue, Mode::AUTO).Applied(ApplyEyePosition),
    Row(set_actor_eye_pos_z, "set_actor_eye_pos_z").Keyed(FirstValue, Mode::AUTO).Applied(ApplyEyePosition),
};

// `ChannelRowOf` checks an index against `kAnimChanelCount` and then reads `kRows`, so equal sizes
// are what keep that read inside the array.
static_assert(std::size(kRows) == kAnimChanelCount, "every channel has its row");
// The count alone would miss two rows that changed places, and a lookup would then return the
// wrong label and steps. The lambda runs while compiling, so such a table does not build.
static_assert(
    [] {
        for (size_t i = 0; i < std::size(kRows); ++i) {
            if (static_cast<size_t>(kRows[i].chanel) != i) return false;
        }
        return true;
    }(),
    "the rows follow the channels' numbers");

// Key names that older files and the relation pages carry without a channel of their own.
constexpr struct {
    // Consulted after the rows, so an entry here takes effect only for a key name that no labelled
    // row claims.
    std::string_view keyName, label;
} kLabelsOfNoChannel[] = {
    {"ikWeight", "IK权重"},
    {"relative_path", "关系路径"},
    {"cam_relative_path", "关系路径"},
    {"light_relative_path", "关系路径"},
    {"relative_absorb", "关系吸附"},
};

}  // namespace

// Turns a slider position from 0 to `kPositions` into a value between `min` and the top for this
// kind of light. A reversed range is mirrored first: `light_range` runs from 0 to 9, so position 0
// becomes `kPositions` and gives the top, while the far end gives 0.
float ChannelRange::ValueAt(float position, bool directional) const {
    return KuvoUtils::ToLerp(reversed ? kPositions - position : position, min, Top(directional));
}

// Pass the same `directional` here as to `ValueAt`, or the value will not come back to its
// position: the intensity slider ends at 20 for one kind of light and at 4 for the other.
float ChannelRange::PositionOf(float value, bool directional) const {
    // The position is a whole number, so a value between two positions moves to one of them, and
    // `ValueAt` may then give a slightly different value. The mirroring comes last here, as it
    // comes first there.
    const auto along = static_cast<float>(KuvoUtils::ToOneHundredInt(value, min, Top(directional)));
    return reversed ? kPositions - along : along;
}

std::span<const ChannelRow> ChannelRows() { return kRows; }

// A negative `constraint` marks a channel that weighs no constraint, so the caller gets no value
// instead of a cast of a meaningless number.
std::optional<pb::ConstraintType> ChannelSteps::ConstraintOf(ANIM_CHANEL chanel) {
    const int type = ChannelRowOf(chanel).constraint;
    if (type < 0) return std::nullopt;
    return static_cast<pb::ConstraintType>(type);
}

const ChannelRow& ChannelRowOf(ANIM_CHANEL chanel) {
    const auto index = static_cast<int32_t>(chanel);
    // An enum can hold a number that names no channel, for instance after a cast from an integer,
    // so both ends are checked before the array is read. `ALL` is row 0 and passes.
    if (index < 0 || index >= kAnimChanelCount) throw Error("{} is no channel", index);
    return kRows[index];
}

// The comparison uses `ChannelKey`, the name under which a node stores the channel's curve, and
// not the row's own `name`. Where several labelled rows match, the first in table order wins. A
// name found in neither list comes back unchanged, so the caller still has a text to show.
std::string ChannelLabel(std::string_view keyName) {
    for (const ChannelRow& row : kRows) {
        if (!row.label.empty() && ChannelKey(row.chanel) == keyName) return std::string(row.label);
    }
    for (const auto& [name, label] : kLabelsOfNoChannel) {
        if (name == keyName) return std::string(label);
    }
    return std::string(keyName);
}

// An empty result means that no value could be read, either because the row has no read step or
// because the step found nothing. A caller must not take it for zero.
std::vector<float> KeyValuesNow(Transform& target, ANIM_CHANEL chanel) {
    const ChannelRow& row = ChannelRowOf(chanel);
    std::vector<float> values;
    // A channel made of parts is read through the rows of its parts, not through a read step of
    // its own. `light_color` yields four values this way.
    if (!row.parts.empty()) {
        for (const ANIM_CHANEL part : row.parts) {
            const ReadStep read = ChannelRowOf(part).read;
            const std::optional<float> value = read ? read(target, part, "") : std::nullopt;
            // One missing part drops the whole result. A shorter list would shift the rest:
            // without the second value, the third would stand in its place and be taken for it.
            if (!value) return {};
            values.push_back(*value);
        }
    } else if (const std::optional<float> value = row.read ? row.read(target, chanel, "") : std::nullopt) {
        values.push_back(*value);
    }
    return values;
}

}  // namespace Kuvo3
