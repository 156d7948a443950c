#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animation/curves/anim_chanel.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/animation/curve.h"

namespace platform {
class AnimationClip;
}

namespace Kuvo3 {
class ArchiveBase;

/// One key of a front-end frame list: a plain record.
struct KuvoFrame {
    float time = 0;  ///< Seconds.
    float value = 0;
    int index = 0;
};

}  // namespace Kuvo3

/// Translates between channels and the key names that curves are filed under, reads what a channel shows now, and turns
/// stored animations into clips. Stateless; main thread only.
namespace Kuvo3::AnimTools {

/// The key name of a channel: "localPosition.x" and its kin for the transform's channels, the member's own name for
/// the others, and "" for a number that is no channel.
inline std::string GetChanelKey(ANIM_CHANEL chanel) { return ChannelKey(chanel); }

/// The channel that a key name stands for. Names holding "set_blendshape_value" or "relative_constraint_weight"
/// anywhere are those channels; otherwise the name must match exactly, case included. Anything else is `ALL`.
ANIM_CHANEL GetChanelFromStr(std::string_view name);

/// The kind of component whose property every channel's curve is filed under in a clip.
inline std::string GetAnimTransformType(ANIM_CHANEL) { return "Transform"; }

/// The names from just below `root` down to `transform`; empty for `root` itself. When `root` is not above it, the
/// names from just below the top object.
std::vector<std::string> GetRelativePathList(const Transform& transform, const Transform& root);
/// The same joined by "/", which `Transform::Find` on `root` accepts.
std::string GetRelativePath(const Transform& transform, const Transform& root);

/// What a key made now must hold for the channel of the transform. Counts, switches and enumerations read as numbers,
/// colours in 0 to 255. None when the channel has no value there: the component it needs is missing, the key name has
/// the wrong form, or the channel is never read.
std::optional<float> GetChannelValueNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);
/// Whether the object is shown by its own switch, which is what a key of its visibility holds: a hidden display layer
/// switches its members off without hiding them in their own right.
bool IsActiveInItself(const Transform& transform);

/// The camera setting that the key names (a post effect's field, or one of the camera's own), as a key holds it;
/// none for a key that names none or a transform without a camera.
std::optional<float> CameraSettingNow(Transform& camera, const std::string& key);
/// Every key that `CameraSettingNow` reads.
std::vector<std::string> CameraSettingKeys();

/// A new clip of 24 frames a second that plays once, with the keys of each stored curve's list. "root" is the object
/// itself, and "ikcom_root" in a path stands for the object's first child.
Shared<AnimationClip> DecodeAnimToAnimationClip(ArchiveBase& archive, const pb::KuvoAnim& anim);

/// Makes the Euler-angle keys of the selection at the current frame continue the keys before them, so that no turn
/// goes the long way round. The timeline's "修正帧" (mend the frame) button runs it.
void FixCurrentFrame();
/// The Euler angle that continues `reference` the short way to `present`.
float ContinueAngle(float reference, float present);

/// The index and key of the curve's first key at about that time; -1 and a zero key when there is none.
std::pair<int, CurveKey> GeyKeyframe(const Curve& curve, float time);

}  // namespace Kuvo3::AnimTools
