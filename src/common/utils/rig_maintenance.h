#pragma once

#include <functional>
#include <vector>

#include "core/prelude.h"

namespace platform {
class Animator;
class BoneCloth;
class SkinnedMeshRenderer;
}  // namespace platform

/// Keeps an actor's rig consistent after many of its bones have changed at once.
namespace Kuvo3::KuvoUtils {

/// Lets the typed angles of one transform follow its rotation by the shortest way.
void FollowRotation(Transform& joint);
/// Turns every humanoid bone to its typed angles.
void SyncChannelBoxValue(const Animator& animator);
/// Takes the typed angles of the humanoid bones, the IK controls, the fingers and the toes afresh from their rotations.
void ResetChannelBoxValue(const Animator& animator);
/// Lets the same typed angles follow their rotations by the shortest way, so that full turns are kept.
void UpdateChannelBoxValue(const Animator& animator);

/// Hands an animated actor's pose to its IK controls, and calls back in the next frame, in the order of the calls. For
/// an object without animated IK it only calls back, at once.
void ResetAnimationIKFK(Transform& actor, std::function<void()> callback = {});

/// Turns the humanoid bones to the avatar's rest pose. False, and nothing changes, for a model that is no humanoid.
bool ForceToTPose(const Animator& animator, bool resetHipsPosition);

/// Gives the renderer a copy of its mesh that is bound to the bones as they stand now.
void RebuildBindposes(SkinnedMeshRenderer& renderer);

/// The cloth on the active objects at and below `root`.
std::vector<Ref<BoneCloth>> GetClothComponents(const Transform& root);
/// Replaces the component by one with the same bones, settings and switch, which starts from the pose.
Ref<BoneCloth> RebuildCloth(BoneCloth& cloth);

}  // namespace Kuvo3::KuvoUtils
