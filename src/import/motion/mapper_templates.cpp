#include "import/motion/mapper_templates.h"

#include <algorithm>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"
#include "import/motion/human_anim_copier.h"
#include "import/motion/tolvane_player.h"
#include "platform/assets/resources.h"
#include "platform/humanoid/animator.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

struct FigureOptions {
    bool upperChest = false;  ///< MMD figures have one chest bone.
    bool eyes = false;
    bool fingerTips = false;  ///< A joint after each last finger joint, as the rig binds them.
};

/// From the joint of its parent to the joint of a left or central bone, in metres: a figure 1.6 m tall.
Vec3 BoneOffset(HumanBone bone, const FigureOptions& options) {
    if (bone >= LeftThumbProximal && bone <= LeftLittleDistal) {
        const auto [finger, joint] = std::div(static_cast<int>(bone) - static_cast<int>(LeftThumbProximal), 3);
        if (finger == 0) return joint == 0 ? Vec3{-0.02f, -0.01f, 0.03f} : Vec3{-0.025f, 0, 0.012f};
        return joint == 0 ? Vec3{-0.08f, 0, 0.03f - 0.02f * static_cast<float>(finger - 1)} : Vec3{-0.03f, 0, 0};
    }
    switch (bone) {
        case Hips: return {0, 0.86f, 0};
        case LeftUpperLeg: return {-0.08f, -0.05f, 0};
        case LeftLowerLeg: return {0, -0.38f, 0};
        case LeftFoot: return {0, -0.36f, 0};
        case LeftToes: return {0, -0.05f, 0.12f};
        case Spine: return {0, 0.06f, 0};
        case Chest: return {0, 0.12f, 0};
        case UpperChest: return {0, 0.1f, 0};
        case Neck: return {0, options.upperChest ? 0.12f : 0.22f, 0};
        case Head: return {0, 0.08f, 0};
        case LeftShoulder: return {-0.03f, options.upperChest ? 0.08f : 0.18f, 0};
        case LeftUpperArm: return {-0.1f, 0, 0};
        case LeftLowerArm: return {-0.22f, 0, 0};
        case LeftHand: return {-0.21f, 0, 0};
        case LeftEye: return {-0.03f, 0.06f, 0.08f};
        default: return kZero;
    }
}

bool Wanted(HumanBone bone, const FigureOptions& options) {
    if (bone == Jaw) return false;
    if (bone == UpperChest) return options.upperChest;
    if (bone == LeftEye || bone == RightEye) return options.eyes;
    return true;
}

/// The rig's names for the joint after each last finger joint, by the finger's place among the humanoid's.
constexpr BonePath kTips[2][5] = {
    {BonePath::LeftHandThumb4, BonePath::LeftHandIndex4, BonePath::LeftHandMiddle4, BonePath::LeftHandRing4,
     BonePath::LeftHandPincky4},
    {BonePath::RightHandThumb4, BonePath::RightHandIndex4, BonePath::RightHandMiddle4, BonePath::RightHandRing4,
     BonePath::RightHandPincky4},
};

/// Joints named by their `BoneName`, unturned, below `parent`; and an animator with their avatar on `root`.
void BuildFigure(SceneObject& root, Transform& parent, const FigureOptions& options) {
    PerBone<Vec3> positions;
    PerBone<Ref<Transform>> carriers;  // The bone itself, or the nearest one above a bone that is left out.
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        const HumanBone left = std::min(bone, MirroredBone(bone));
        const Vec3 start = bone == Hips ? kZero : positions[ParentBone(bone)];
        positions[bone] = start + BoneOffset(left, options) * Vec3{bone == left ? 1.0f : -1.0f, 1, 1};
        const Ref<Transform> above = bone == Hips ? Ref<Transform>(parent) : carriers[ParentBone(bone)];
        if (!Wanted(bone, options)) {
            carriers[bone] = above;
            continue;
        }
        Transform& joint = SceneObject::Create(std::string(BoneName(bone)), above)->GetTransform();
        joint.SetPosition(positions[bone]);
        carriers[bone] = joint;
    }
    if (options.fingerTips) {
        for (int side = 0; side < 2; ++side) {
            for (int finger = 0; finger < 5; ++finger) {
                const auto last = static_cast<HumanBone>(
                    static_cast<int>(side == 0 ? LeftThumbDistal : RightThumbDistal) + 3 * finger);
                Transform& tip = SceneObject::Create(EnumName(kTips[side][finger]), carriers[last])->GetTransform();
                tip.SetPosition(positions[last] + Vec3{side == 0 ? -0.02f : 0.02f, 0, 0});
            }
        }
    }
    const Shared<Avatar> avatar = Avatar::Build(root.GetTransform());
    if (!avatar->IsValid()) throw Error("The mapper figure is no humanoid: {}", avatar->Problem());
    root.AddComponent<Animator>()->SetAvatar(avatar);
}

void BuildKuvoMapper(SceneObject& root) {
    BuildFigure(root, root.GetTransform(), {.upperChest = true, .eyes = true, .fingerTips = true});
    root.AddComponent<HumanAnimCopier>();
}

void BuildMMDMapper(SceneObject& root) {
    Transform& armature = SceneObject::Create("Armature", root.GetTransform())->GetTransform();
    BuildFigure(root, armature, {});
    root.AddComponent<TolvanePlayer>();
}

}  // namespace

void RegisterMotionMapperTemplates() {
    Resources::RegisterTemplate(kKuvoMapperTemplate, BuildKuvoMapper);
    Resources::RegisterTemplate(kMMDMapperTemplate, BuildMMDMapper);
}

}  // namespace Kuvo3
