#include "actor/rig/ai/pose_sticks.h"

#include "platform/geometry/mesh.h"
#include "platform/humanoid/animator.h"

namespace KuvoLab {
namespace {

constexpr int kSides = 6;
constexpr float kLimbRadius = 0.014f, kFingerRadius = 0.004f, kEyeRadius = 0.008f;

bool IsFinger(HumanBone bone) { return bone >= HumanBone::LeftThumbProximal && bone <= HumanBone::RightLittleDistal; }

/// The nearest bone above `bone` that the model has, as its limb runs; `LastBone` when there is none.
HumanBone PresentParent(const Animator& animator, HumanBone bone) {
    for (HumanBone parent = ParentBone(bone); parent != HumanBone::LastBone; parent = ParentBone(parent)) {
        if (animator.GetBone(parent)) return parent;
    }
    return HumanBone::LastBone;
}

/// A spindle from `from` to `to`, thickest at its middle, in one colour.
void AddSpindle(Mesh& mesh, std::vector<uint32_t>& indices, Vec3 from, Vec3 to, float radius, Color colour) {
    const float length = Distance(from, to);
    if (length <= 0) return;
    const Quat turn = Quat::FromTo(kUp, (to - from) / length);
    // Along the stick and out from it: the profile that is turned about its axis.
    constexpr std::array<std::pair<float, float>, 3> kRings{{{0.12f, 0.7f}, {0.5f, 1}, {0.88f, 0.7f}}};
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    const auto add = [&](Vec3 local) {
        mesh.positions.push_back(from + turn * local);
        mesh.colors.push_back(colour);
    };
    add({0, 0, 0});
    for (const auto& [along, out] : kRings) {
        for (int side = 0; side < kSides; ++side) {
            const float angle = 2 * kPi * static_cast<float>(side) / kSides;
            add({std::cos(angle) * radius * out, along * length, std::sin(angle) * radius * out});
        }
    }
    add({0, length, 0});
    const uint32_t tip = base + 1 + kSides * static_cast<uint32_t>(kRings.size());
    const auto ring = [&](uint32_t r, int side) {
        return base + 1 + r * kSides + static_cast<uint32_t>(side % kSides);
    };
    // Every triangle faces outwards.
    constexpr auto kLast = static_cast<uint32_t>(kRings.size() - 1);
    for (int side = 0; side < kSides; ++side) {
        indices.insert(indices.end(), {base, ring(0, side), ring(0, side + 1)});
        for (uint32_t r = 0; r < kLast; ++r) {
            indices.insert(indices.end(), {ring(r, side), ring(r + 1, side), ring(r, side + 1)});
            indices.insert(indices.end(), {ring(r + 1, side), ring(r + 1, side + 1), ring(r, side + 1)});
        }
        indices.insert(indices.end(), {tip, ring(kLast, side + 1), ring(kLast, side)});
    }
}

}  // namespace

Shared<Mesh> PoseSticks(const Animator& animator) {
    if (!animator.IsHuman()) return nullptr;
    const auto mesh = MakeShared<Mesh>();
    mesh->name = "AIPoseSticks";
    std::vector<uint32_t> indices;
    int limb = 0;
    // Steps of the golden ratio keep neighbouring sticks far apart on the colour wheel.
    const auto nextColour = [&limb] {
        return Color::FromHsv({Repeat(static_cast<float>(limb++) * 0.618034f, 1), 1, 1});
    };
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        const Ref<Transform> joint = animator.GetBone(bone);
        if (!joint || bone == HumanBone::Jaw) continue;
        const HumanBone parent = PresentParent(animator, bone);
        if (parent == HumanBone::LastBone) continue;
        const bool isEye = bone == HumanBone::LeftEye || bone == HumanBone::RightEye;
        const float radius = isEye ? kEyeRadius : IsFinger(bone) ? kFingerRadius : kLimbRadius;
        AddSpindle(*mesh, indices, animator.GetBone(parent)->Position(), joint->Position(), radius, nextColour());
    }
    mesh->subMeshes = {SubMesh{.indices = std::move(indices)}};
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace KuvoLab
