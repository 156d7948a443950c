#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {

/// What a curve animates. The numbers are stored in files and sent to hosts: never renumber them.
enum class ANIM_CHANEL : int32_t {
    ALL = 0,
    localPositionX = 1,
    localPositionY = 2,
    localPositionZ = 3,
    localRotationX = 4,
    localRotationY = 5,
    localRotationZ = 6,
    localRotationW = 7,
    localEulerAnglesX = 8,
    localEulerAnglesY = 9,
    localEulerAnglesZ = 10,
    localScaleX = 11,
    localScaleY = 12,
    localScaleZ = 13,
    m_Enabled = 14,
    m_voice_enable = 15,
    light_intensity = 16,
    light_range = 17,
    light_inner_angle = 18,
    light_outer_angle = 19,
    light_color = 20,
    light_color_r = 21,
    light_color_g = 22,
    light_color_b = 23,
    light_color_a = 24,
    light_enable = 25,
    light_type = 26,
    light_fog_enable = 27,
    light_shadow_strength = 28,
    light_shadow_color = 29,
    light_shaodw_color_r = 30,
    light_shaodw_color_g = 31,
    light_shadow_color_b = 32,
    light_shadow_color_a = 33,
    light_shadow_enabled = 34,
    light_shaow_map = 35,
    light_relative_absorb = 36,
    light_relative_limit_rot = 37,
    light_relative_limit_scale = 38,
    light_relative_limit_pos = 39,
    light_relative_limit_parent = 40,
    ambient_angle = 41,
    ambient_scale = 42,
    ambient_clolr_r = 43,
    ambient_clolr_g = 44,
    ambient_clolr_b = 45,
    cam_relative_absorb = 46,
    cam_relative_limit_rot = 47,
    cam_relative_limit_scale = 48,
    cam_relative_limit_pos = 49,
    cam_relative_limit_parent = 50,
    relative_constraint_weight = 51,
    cam_rear = 52,
    cam_near = 53,
    cam_Tpos_x = 54,
    cam_Tpos_y = 55,
    cam_Tpos_z = 56,
    path_value = 57,
    path_weight = 58,
    relative_absorb_weight0 = 59,
    relative_limit_pos = 60,
    relative_limit_parent = 61,
    relative_limit_rot = 62,
    relative_limit_scale = 63,
    hand_open = 64,
    hand_spread = 65,
    hand_thumb = 66,
    hand_index = 67,
    hand_middle = 68,
    hand_little = 69,
    hand_last = 70,
    foot_open = 71,
    foot_spead = 72,
    foot_heel = 73,
    foot_back = 74,
    foot_top = 75,
    foot_rot = 76,
    l_hand_open = 77,
    l_hand_spread = 78,
    l_hand_thumb = 79,
    l_hand_index = 80,
    l_hand_middle = 81,
    l_hand_little = 82,
    l_hand_last = 83,
    l_foot_open = 84,
    l_foot_spead = 85,
    l_foot_heel = 86,
    l_foot_back = 87,
    l_foot_top = 88,
    l_foot_rot = 89,
    r_hand_open = 90,
    r_hand_spread = 91,
    r_hand_thumb = 92,
    r_hand_index = 93,
    r_hand_middle = 94,
    r_hand_little = 95,
    r_hand_last = 96,
    r_foot_open = 97,
    r_foot_spead = 98,
    r_foot_heel = 99,
    r_foot_back = 100,
    r_foot_top = 101,
    r_foot_rot = 102,
    ik_weight = 103,
    set_blendshape_value = 104,
    set_cameraNode_value = 105,
    set_drive_value = 106,
    set_ef_timer_value = 107,
    set_actor_is_rudude_bone = 108,
    set_actor_eye_angle_lx = 109,
    set_actor_eye_angle_ly = 110,
    set_actor_eye_angle_rx = 111,
    set_actor_eye_angle_ry = 112,
    set_actor_eye_pos_x = 113,
    set_actor_eye_pos_y = 114,
    set_actor_eye_pos_z = 115,
};
inline constexpr int kAnimChanelCount = 116;

/// How a key's tangents follow from its neighbours. The numbers are those of `pb::KuvoKeyframe::TangentMode`.
enum class AnimTangentMode : int32_t {
    Free = 0,
    AUTO = 1,
    SPLINE = 2,
    CLAMPED = 3,
    LINEAR = 4,
    FLAT = 5,
    STEP = 6,
    PLATEAU = 7
};

/// The kind of object that an animation belongs to.
enum class KuvoAnimationType : int32_t { Camera = 0, Human = 1, Obj = 2, Light = 3 };

enum class RotateType : int32_t { Euler = 0, Rotation = 1, Axis = 2 };

/// Which part of a loaded animation applies.
enum class AnimType : int32_t { FullAnim = 0, BodyAnim = 1, FaceAnim = 2, HandAnim = 3 };

/// The channel's own name, as its member is called; empty for a number that is no channel.
std::string_view ChanelName(ANIM_CHANEL chanel);
/// The channel with that member name.
std::optional<ANIM_CHANEL> ChanelNamed(std::string_view name);

/// The key under which a node files the curve of a channel: "localPosition.x" for the transform's channels, the
/// member's own name for the others, and "" for a number that is no channel.
std::string ChannelKey(ANIM_CHANEL chanel);
/// The channel of a stored key name or channel name: the inverse of `ChannelKey`, and for a built key name
/// ("set_blendshape_value&Smile") the channel before the first "&". `ALL` for a name of no channel.
ANIM_CHANEL ChanelOfKey(std::string_view key);

}  // namespace Kuvo3
