#pragma once

#include <string>
#include <vector>

#include "content/modelling/shape.h"
#include "platform/humanoid/human_bone.h"
#include "platform/rendering/renderer.h"

namespace content {

struct Joint {
    std::string name;
    int parent = -1;  ///< An earlier joint; -1 hangs under the armature root.
    Vec3 position;    ///< In the model's space. No joint is rotated at rest.
    HumanBone bone = HumanBone::LastBone;
};

/// Joints as plain data. A joint's place in the list is its number in `Weights`.
struct Skeleton {
    std::vector<Joint> joints;

    /// Both throw when there is none.
    int Find(HumanBone bone) const;
    int Find(std::string_view name) const;

    Vec3 PositionOf(HumanBone bone) const { return joints[Find(bone)].position; }

    /// For each joint, the one whose name has "Left" for "Right" or the reverse; else itself.
    std::vector<int> OtherSide() const;
};

/// Editable bodies and stored poses are measured against this height of the hips.
inline constexpr float kStandardHipsHeight = 0.8933725f;

/// The neutral body, 1.63 m tall: in T-pose with the palms down, facing +z, so that its right is +x.
///
/// It has all 55 bones, named "J_" and their `BoneName`, and a tip after each finger, such as "J_LeftIndexTip".
/// "ik/STD_SKL" is made from it, so it never changes: another figure moves and adds joints in its own copy.
Skeleton HumanSkeleton();

/// A skeleton as scene objects.
struct Armature {
    Ref<SceneObject> model;
    std::vector<Ref<Transform>> bones;  ///< One per joint.

    /// Makes the model's root, with the armature root "root_grp" below it and the joints below that.
    Armature(std::string modelName, const Skeleton& skeleton);

    /// Shows a mesh whose weights count the joints, on a new object named after it, and gives the mesh its bind poses.
    /// The object hangs under `parent`, or else under the model.
    Ref<SkinnedMeshRenderer> AddSkin(Shared<Mesh> mesh, std::vector<Shared<Material>> materials,
                                     Ref<Transform> parent = nullptr) const;
};

/// Puts an `Animator` with the skeleton's avatar on the model's root. Throws when the avatar is not valid.
void MakeHumanoid(const Armature& armature, const Skeleton& skeleton);

}  // namespace content
