#pragma once

#include <optional>
#include <string>

#include "animation/curves/channel_table.h"
#include "messages/Common.pb.h"

/// The steps that the channel table names: how a panel's values become keys (the animation component's extra keys),
/// what a channel reads now (the animation tools) and how a sampled value is applied (the sampling pass). Each takes
/// the channel it serves, so that one step serves every row of its kind.
namespace Kuvo3::ChannelSteps {

/// The constraint whose weight a constraint channel keys, as its row says; none for any other channel.
std::optional<pb::ConstraintType> ConstraintOf(ANIM_CHANEL chanel);

// ---- Keying a panel's values

void FirstValue(const KeyCall& call, AnimTangentMode mode);
void FirstOfList(const KeyCall& call, AnimTangentMode mode);
/// On only at exactly 1.
void SwitchOfList(const KeyCall& call, AnimTangentMode mode);
/// One key for each of the row's parts, from the elements of the first value's list.
void PartsOfList(const KeyCall& call, AnimTangentMode mode);
/// One key for each of the row's parts, from that many values.
void PartsOfValues(const KeyCall& call, AnimTangentMode mode);
void ShadowMap(const KeyCall& call, AnimTangentMode mode);
void ConstraintWeight(const KeyCall& call, AnimTangentMode mode);
void SideOfBody(const KeyCall& call, AnimTangentMode mode);
void IkWeight(const KeyCall& call, AnimTangentMode mode);
void BlendShape(const KeyCall& call, AnimTangentMode mode);
void CameraSetting(const KeyCall& call, AnimTangentMode mode);

// ---- Reading what a key made now holds

std::optional<float> TransformNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> EnabledNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> LightNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> AmbientNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> CameraNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> ConstraintNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> PathNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> IkWeightNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> BlendShapeNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> CameraSettingValueNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> DriveNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
std::optional<float> EffectTimerNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);

// ---- Applying a sampled value

void ApplyPosition(NodeApply& apply, const Sample& sample);
void ApplyScale(NodeApply& apply, const Sample& sample);
void ApplyAngle(NodeApply& apply, const Sample& sample);
void ApplyEnabled(NodeApply& apply, const Sample& sample);
/// A setting of the light's record and of the light: its row's field and range, or its colour, switch or shadows.
void ApplyLightSetting(NodeApply& apply, const Sample& sample);
void ApplyLightType(NodeApply& apply, const Sample& sample);
void ApplyLightFog(NodeApply& apply, const Sample& sample);
/// A constraint's weight on the object's own archive, of the kind that the channel drives.
void ApplyConstraintKind(NodeApply& apply, const Sample& sample);
/// A constraint's weight that the key name spells out.
void ApplyConstraintKey(NodeApply& apply, const Sample& sample);
void ApplyAmbient(NodeApply& apply, const Sample& sample);
void ApplyCameraFar(NodeApply& apply, const Sample& sample);
void ApplyCameraNear(NodeApply& apply, const Sample& sample);
void ApplyCameraTarget(NodeApply& apply, const Sample& sample);
void ApplyPath(NodeApply& apply, const Sample& sample);
void ApplyIkWeight(NodeApply& apply, const Sample& sample);
void ApplyCameraSetting(NodeApply& apply, const Sample& sample);
void ApplyEffectTimer(NodeApply& apply, const Sample& sample);
void ApplyRudeBone(NodeApply& apply, const Sample& sample);
void ApplyGaze(NodeApply& apply, const Sample& sample);
void ApplyEyePosition(NodeApply& apply, const Sample& sample);

}  // namespace Kuvo3::ChannelSteps
