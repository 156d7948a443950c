#include "animation/curves/anim_chanel.h"

#include <algorithm>
#include <array>

namespace Kuvo3 {
namespace {

constexpr std::array<std::string_view, kAnimChanelCount> kNames = {"ALL",
                                                                   "localPositionX",
                                                                   "localPositionY",
                                                                   "localPositionZ",
                                                                   "localRotationX",
                                                                   "localRotationY",
                                                                   "localRotationZ",
                                                                   "localRotationW",
                                                                   "localEulerAnglesX",
                                                                   "localEulerAnglesY",
                                                                   "localEulerAnglesZ",
                                                                   "localScaleX",
                                                                   "localScaleY",
                                                                   "localScaleZ",
                                                                   "m_Enabled",
                                                                   "m_voice_enable",
                                                                   "light_intensity",
                                                                   "light_range",
                                                                   "light_inner_angle",
                                                                   "light_outer_angle",
                                                                   "light_color",
                                                                   "light_color_r",
                                                                   "light_color_g",
                                                                   "light_color_b",
                                                                   "light_color_a",
                                                                   "light_enable",
                                                                   "light_type",
                                                                   "light_fog_enable",
                                                                   "light_shadow_strength",
                                                                   "light_shadow_color",
                                                                   "light_shaodw_color_r",
                                                                   "light_shaodw_color_g",
                                                                   "light_shadow_color_b",
                                                                   "light_shadow_color_a",
                                                                   "light_shadow_enabled",
                                                                   "light_shaow_map",
                                                                   "light_relative_absorb",
                                                                   "light_relative_limit_rot",
                                                                   "light_relative_limit_scale",
                                                                   "light_relative_limit_pos",
                                                                   "light_relative_limit_parent",
                                                                   "ambient_angle",
                                                                   "ambient_scale",
                                                                   "ambient_clolr_r",
                                                                   "ambient_clolr_g",
                                                                   "ambient_clolr_b",
                                                                   "cam_relative_absorb",
                                                                   "cam_relative_limit_rot",
                                                                   "cam_relative_limit_scale",
                                                                   "cam_relative_limit_pos",
                                                                   "cam_relative_limit_parent",
                                                                   "relative_constraint_weight",
                                                                   "cam_rear",
                                                                   "cam_near",
                                                                   "cam_Tpos_x",
                                                                   "cam_Tpos_y",
                                                                   "cam_Tpos_z",
                                                                   "path_value",
                                                                   "path_weight",
                                                                   "relative_absorb_weight0",
                                                                   "relative_limit_pos",
                                                                   "relative_limit_parent",
                                                                   "relative_limit_rot",
                                                                   "relative_limit_scale",
                                                                   "hand_open",
                                                                   "hand_spread",
                                                                   "hand_thumb",
                                                                   "hand_index",
                                                                   "hand_middle",
                                                                   "hand_little",
                                                                   "hand_last",
                                                                   "foot_open",
                                                                   "foot_spead",
                                                                   "foot_heel",
                                                                   "foot_back",
                                                                   "foot_top",
                                                                   "foot_rot",
                                                                   "l_hand_open",
                                                                   "l_hand_spread",
                                                                   "l_hand_thumb",
                                                                   "l_hand_index",
                                                                   "l_hand_middle",
                                                                   "l_hand_little",
                                                                   "l_hand_last",
                                                                   "l_foot_open",
                                                                   "l_foot_spead",
                                                                   "l_foot_heel",
                                                                   "l_foot_back",
                                                                   "l_foot_top",
                                                                   "l_foot_rot",
                                                                   "r_hand_open",
                                                                   "r_hand_spread",
                                                                   "r_hand_thumb",
                                                                   "r_hand_index",
                                                                   "r_hand_middle",
                                                                   "r_hand_little",
                                                                   "r_hand_last",
                                                                   "r_foot_open",
                                                                   "r_foot_spead",
                                                                   "r_foot_heel",
                                                                   "r_foot_back",
                                                                   "r_foot_top",
                                                                   "r_foot_rot",
                                                                   "ik_weight",
                                                                   "set_blendshape_value",
                                                                   "set_cameraNode_value",
                                                                   "set_drive_value",
                                                                   "set_ef_timer_value",
                                                                   "set_actor_is_rudude_bone",
                                                                   "set_actor_eye_angle_lx",
                                                                   "set_actor_eye_angle_ly",
                                                                   "set_actor_eye_angle_rx",
                                                                   "set_actor_eye_angle_ry",
                                                                   "set_actor_eye_pos_x",
                                                                   "set_actor_eye_pos_y",
                                                                   "set_actor_eye_pos_z"};

}  // namespace

std::string_view ChanelName(ANIM_CHANEL chanel) {
    const auto index = static_cast<int32_t>(chanel);
    return index >= 0 && index < kAnimChanelCount ? kNames[index] : std::string_view();
}

std::optional<ANIM_CHANEL> ChanelNamed(std::string_view name) {
    const auto found = std::ranges::find(kNames, name);
    if (found == kNames.end()) return std::nullopt;
    return static_cast<ANIM_CHANEL>(found - kNames.begin());
}

std::string ChannelKey(ANIM_CHANEL chanel) {
    using enum ANIM_CHANEL;
    // The transform's channels are filed under the properties that a clip knows.
    constexpr struct {
        ANIM_CHANEL first, last;
        std::string_view property;
        std::string_view axes;
    } kTransformChannels[] = {
        {localPositionX, localPositionZ, "localPosition.", "xyz"},
        {localRotationX, localRotationW, "localRotation.", "xyzw"},
        {localEulerAnglesX, localEulerAnglesZ, "localEulerAngles.", "xyz"},
        {localScaleX, localScaleZ, "localScale.", "xyz"},
    };
    const auto index = static_cast<int32_t>(chanel);
    for (const auto& group : kTransformChannels) {
        const auto first = static_cast<int32_t>(group.first);
        if (index >= first && index <= static_cast<int32_t>(group.last)) {
            return std::string(group.property) + group.axes[index - first];
        }
    }
    return std::string(ChanelName(chanel));
}

ANIM_CHANEL ChanelOfKey(std::string_view key) {
    if (const auto named = ChanelNamed(key.substr(0, key.find('&')))) return *named;
    for (int number = 1; number <= static_cast<int>(ANIM_CHANEL::localScaleZ); ++number) {
        const auto chanel = static_cast<ANIM_CHANEL>(number);
        if (ChannelKey(chanel) == key) return chanel;
    }
    return ANIM_CHANEL::ALL;
}

}  // namespace Kuvo3
