/*
 * Turns each body slider into a pair of blend shapes or into a matching skeleton. Reshaping works
 * out from the neutral skeleton how far each joint moves and how much the space around it grows,
 * and OffsetAt gives the offset of a point bound to that joint. ReshapedSkeleton applies this to
 * the joints, AddBodyShapes to the vertices by their bone weights. Offsets are proportional to the
 * slider value, so half a blend shape fits the skeleton at 0.5.
 */
#include "content/figures/base_body/body_shapes.h"

namespace content::base_body {
namespace {

using enum HumanBone;

bool IsAtOrBelow(HumanBone bone, HumanBone ancestor) {
    return bone == ancestor || (bone != Hips && IsAtOrBelow(ParentBone(bone), ancestor));
}

bool IsOneOf(HumanBone bone, std::initializer_list<HumanBone> bones) { return std::ranges::count(bones, bone) > 0; }

constexpr BodySlider kSliders[] = {
    {"Foot_Size", "脚大小", [](HumanBone bone) { return kOne * 0.2f * IsAtOrBelow(bone, RightFoot); }},
    {"Leg_Length", "腿部长度",
     [](HumanBone bone) {
         return kUp * 0.14f * IsOneOf(bone, {RightUpperLeg, RightLowerLeg});
     }},
    {"Hand_Size", "手掌尺寸", [](HumanBone bone) { return kOne * 0.2f * IsAtOrBelow(bone, RightHand); }},
    {"Neck_Length", "脖子长度", [](HumanBone bone) { return kUp * 0.22f * (bone == Neck); }},
    {"Torso_Length", "躯干长度",
     [](HumanBone bone) {
         return kUp * 0.2f * IsOneOf(bone, {Hips, Spine, Chest});
     }},
    {"Arm_Length", "手臂长度",
     [](HumanBone bone) {
         return kRight * 0.14f * IsOneOf(bone, {RightUpperArm, RightLowerArm});
     }},
    {"Shoulder_Width", "肩部宽度",
     [](HumanBone bone) {
         return kRight * (0.16f * IsOneOf(bone, {UpperChest, RightShoulder}) + 0.08f * (bone == Chest));
     }},
    // The head keeps its size, as it nearly does between a short person and a tall one.
    {"Body_Size", "身体尺寸", [](HumanBone bone) { return kOne * 0.14f * !IsAtOrBelow(bone, Head); }},
    {"Head_Size", "头部尺寸", [](HumanBone bone) { return kOne * 0.14f * IsAtOrBelow(bone, Head); }},
};

/// What a slider does to the space around each joint.
class Reshaping {
public:
    Reshaping(const BodySlider& slider, float value) {
        const std::vector<int> otherSide = neutral_.OtherSide();
        // Parents must stand before their children in the list, as each pass reads the move and
        // growth stored for the parent.
        for (size_t i = 0; const Joint& joint : neutral_.joints) {
            // A joint left of the centre borrows its partner's bone. The growth needs no
            // mirroring, since it multiplies a distance that has its own sign.
            const HumanBone bone = neutral_.joints[joint.position.x < 0 ? otherSide[i] : i].bone;
            moves_.push_back(joint.parent < 0 ? kZero : OffsetAt(joint.parent, joint.position));
            // A joint marked LastBone copies its parent's growth, so it cannot be the root.
            growths_.push_back(bone == LastBone ? growths_[joint.parent] : slider.growth(bone) * value);
            ++i;
        }
        // Leg_Length at 1 takes an ankle 0.8 m below the hip joint down by 0.112 m; the whole body
        // is then lifted by as much.
        const float sole = OffsetAt(neutral_.Find(RightFoot), kZero).y;
        for (Vec3& move : moves_) move.y -= sole;
    }

    Vec3 OffsetAt(int joint, Vec3 position) const {
        return At(moves_, joint) + (position - neutral_.joints[joint].position) * growths_[joint];
    }

private:
    Skeleton neutral_ = HumanSkeleton();
    std::vector<Vec3> moves_, growths_;
};

}  // namespace

std::span<const BodySlider> BodySliders() { return kSliders; }

Skeleton ReshapedSkeleton(const BodySlider& slider, float value) {
    const Reshaping reshaping(slider, value);
    Skeleton skeleton = HumanSkeleton();
    for (int i = 0; Joint & joint : skeleton.joints) joint.position += reshaping.OffsetAt(i++, joint.position);
    return skeleton;
}

void AddBodyShapes(Mesh& mesh) {
    for (const BodySlider& slider : kSliders) {
        for (const auto& [suffix, value] : {std::pair{"_Pos", 1.0f}, {"_Neg", -1.0f}}) {
            const Reshaping reshaping(slider, value);
            BlendShapeFrame frame;
            for (int vertex = 0; vertex < mesh.VertexCount(); ++vertex) {
                const auto& [bones, weights] = At(mesh.boneWeights, vertex);
                Vec3& offset = frame.positions.emplace_back();
                // A slot of weight 0 is looked up too, so it must still name a real joint.
                for (int i = 0; i < 4; ++i) offset += reshaping.OffsetAt(bones[i], mesh.positions[vertex]) * weights[i];
            }
            mesh.AddBlendShape({std::string(slider.key) + suffix, {std::move(frame)}});
        }
    }
}

}  // namespace content::base_body
