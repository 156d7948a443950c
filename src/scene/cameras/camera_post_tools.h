#pragma once

#include <optional>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "platform/post/volume_profile.h"

/// Translates between a camera's volume profile and the effect messages, in which numbers are slider positions from 0
/// to 100 and colours run from 0 to 255. Of the 25 kinds of message, 18 have an effect behind them.
namespace Kuvo3::CameraPostTools {

using MsgType = pb::EditCameraPostEffects::MsgType;

/// The profile's override of that effect. One that is missing is added, switched off.
template <class Effect>
Effect& GetVolumeComponet(VolumeProfile& profile) {
    if (!profile.Find<Effect>()) profile.GetOrAdd<Effect>().active = false;
    return profile.GetOrAdd<Effect>();
}

/// The packed message, with every record present; nothing for a kind without an effect. A `cameraNode` supplies the
/// lens type and that lens's intensity.
std::optional<Any> GetVolumeData(VolumeProfile& profile, MsgType mType, pb::CameraNode* cameraNode = nullptr);

/// Ignores a kind without an effect. Throws for a message of another kind, and at the first record that is missing,
/// after applying those before it. The lens also sets the vignette.
void SetVolumeData(VolumeProfile& profile, MsgType mType, const Any& data);

/// What the camera remembers for one lens type. The lenses that its table lacks are first given their defaults.
pb::CameraShot& LensShot(pb::CameraNode& cameraNode, int lens);

}  // namespace Kuvo3::CameraPostTools
