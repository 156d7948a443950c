/*
 * Makes the standard human skeleton from tables of its right side, and turns any skeleton into
 * scene objects, skinned meshes and an avatar. HumanSkeleton adds the body before the fingers,
 * since parents are looked up as joints are added. An Armature keeps its transforms in the order
 * of the joints, which is what lets mesh weights, bind poses and bones share one numbering. The
 * joints' names join the plain data to the scene: MakeHumanoid maps human bones to objects by
 * name.
 */
#include "content/figures/skeleton.h"

#include "platform/humanoid/animator.h"

namespace content {
namespace {

using enum HumanBone;

/// The centre line and the right side.
constexpr std::pair<HumanBone, Vec3> kBones[] = {
    {Hips, {0, kStandardHipsHeight, 0}},
    {Spine, {0, 0.985f, 0.002f}},
    {Chest, {0, 1.085f, 0.002f}},
    {UpperChest, {0, 1.195f, -0.006f}},
    {Neck, {0, 1.345f, -0.024f}},
    {Head, {0, 1.445f, -0.010f}},
    {Jaw, {0, 1.470f, 0.008f}},
    {RightEye, {0.022f, 1.502f, 0.034f}},
    {RightUpperLeg, {0.082f, 0.850f, 0}},
    {RightLowerLeg, {0.082f, 0.470f, 0.004f}},
    {RightFoot, {0.082f, 0.075f, -0.022f}},
    {RightToes, {0.086f, 0.020f, 0.092f}},
    {RightShoulder, {0.024f, 1.305f, -0.012f}},
    {RightUpperArm, {0.148f, 1.295f, -0.020f}},
    {RightLowerArm, {0.405f, 1.295f, -0.026f}},
    {RightHand, {0.635f, 1.295f, -0.020f}},
};

// One finger of the right hand, as offsets from the hand joint in metres. The two joints after
// `first` are reached by counting on from it, so the enum must list a finger's three bones in a
// row.
struct Finger {
    std::string_view name;
    HumanBone first;
    std::array<Vec3, 4> fromWrist;  ///< Three joints and the tip.
};

constexpr Finger kFingers[] = {
    {"Thumb",
     RightThumbProximal,
     {{{0.018f, -0.006f, 0.016f}, {0.046f, -0.014f, 0.044f}, {0.068f, -0.018f, 0.062f}, {0.089f, -0.021f, 0.078f}}}},
    {"Index",
     RightIndexProximal,
     {{{0.086f, 0, 0.027f}, {0.124f, 0, 0.029f}, {0.147f, 0, 0.030f}, {0.168f, 0, 0.031f}}}},
    {"Middle",
     RightMiddleProximal,
     {{{0.088f, 0, 0.008f}, {0.129f, 0, 0.008f}, {0.154f, 0, 0.008f}, {0.176f, 0, 0.008f}}}},
    {"Ring",
     RightRingProximal,
     {{{0.085f, 0, -0.010f}, {0.123f, 0, -0.012f}, {0.147f, 0, -0.013f}, {0.168f, 0, -0.014f}}}},
    {"Little",
     RightLittleProximal,
     {{{0.079f, 0, -0.027f}, {0.109f, 0, -0.030f}, {0.127f, 0, -0.032f}, {0.146f, 0, -0.034f}}}},
};

constexpr Vec3 kMirror{-1, 1, 1};

void AddBone(Skeleton& skeleton, HumanBone bone, Vec3 position) {
    // Only the hips go without a parent. Any other bone throws here unless its parent has been
    // added, so the tables must list parents first.
    const int parent = bone == Hips ? -1 : skeleton.Find(ParentBone(bone));
    skeleton.joints.push_back({fmt::format("J_{}", BoneName(bone)), parent, position, bone});
}

void AddPair(Skeleton& skeleton, HumanBone right, Vec3 position) {
    // A bone of the centre line is its own mirror image and is added once. Otherwise the left one
    // goes in before the right; this order decides the joint numbers.
    if (MirroredBone(right) != right) AddBone(skeleton, MirroredBone(right), position * kMirror);
    AddBone(skeleton, right, position);
}

void AddFingerPair(Skeleton& skeleton, const Finger& finger) {
    // Needs the hands in place. The index tip, for example, lands at x 0.635 + 0.168 = 0.803, and
    // its left twin at -0.803.
    const Vec3 wrist = skeleton.PositionOf(RightHand);
    const auto bone = [&](int joint) { return static_cast<HumanBone>(static_cast<int>(finger.first) + joint); };
    for (int joint = 0; joint < 3; ++joint) AddPair(skeleton, bone(joint), wrist + finger.fromWrist[joint]);
    const Vec3 tip = wrist + finger.fromWrist[3];
    // Tips are no human bones, so they keep `LastBone` and can only be told apart by name.
    skeleton.joints.push_back(
        {fmt::format("J_Left{}Tip", finger.name), skeleton.Find(MirroredBone(bone(2))), tip * kMirror});
    skeleton.joints.push_back({fmt::format("J_Right{}Tip", finger.name), skeleton.Find(bone(2)), tip});
}

}  // namespace

int Skeleton::Find(HumanBone bone) const {
    const auto found = std::ranges::find(joints, bone, &Joint::bone);
    if (found == joints.end()) throw Error("The skeleton has no {}", BoneName(bone));
    return static_cast<int>(found - joints.begin());
}

int Skeleton::Find(std::string_view name) const {
    const auto found = std::ranges::find(joints, name, &Joint::name);
    if (found == joints.end()) throw Error("The skeleton has no joint \"{}\"", name);
    return static_cast<int>(found - joints.begin());
}

std::vector<int> Skeleton::OtherSide() const {
    std::vector<int> others;
    for (const Joint& joint : joints) {
        std::string name = joint.name;
        // Only one of the two swaps may run, or a name would be turned back again.
        if (const size_t left = name.find("Left"); left != std::string::npos) {
            name.replace(left, 4, "Right");
        } else if (const size_t right = name.find("Right"); right != std::string::npos) {
            name.replace(right, 5, "Left");
        }
        // A name without a side finds its own joint. A sided joint whose twin is missing makes
        // this throw, so joints must be added to both sides, as "J_LeftIndexTip" and
        // "J_RightIndexTip" are.
        others.push_back(Find(name));
    }
    return others;
}

Skeleton HumanSkeleton() {
    Skeleton skeleton;
    for (const auto& [bone, position] : kBones) AddPair(skeleton, bone, position);
    for (const Finger& finger : kFingers) AddFingerPair(skeleton, finger);
    return skeleton;
}

Armature::Armature(std::string modelName, const Skeleton& skeleton) : model(SceneObject::Create(std::move(modelName))) {
    const Ref<Transform> root = SceneObject::Create("root_grp", model->GetTransform())->GetTransform();
    for (const Joint& joint : skeleton.joints) {
        const bool top = joint.parent < 0;
        bones.push_back(SceneObject::Create(joint.name, top ? root : At(bones, joint.parent))->GetTransform());
        // A plain difference is enough because no joint is rotated at rest: the head at 1.445 over
        // the neck at 1.345 gets a local height of 0.1.
        bones.back()->SetLocalPosition(joint.position - (top ? kZero : skeleton.joints[joint.parent].position));
    }
}

Ref<SkinnedMeshRenderer> Armature::AddSkin(Shared<Mesh> mesh, std::vector<Shared<Material>> materials,
                                           Ref<Transform> parent) const {
    mesh->bindPoses.clear();
    // Taken from the bones as they stand now, so skins must be added before the figure is posed or
    // moved. This replaces the mesh's earlier bind poses; a mesh can't serve two armatures that
    // rest differently.
    for (const Ref<Transform>& bone : bones) mesh->bindPoses.push_back(bone->WorldToLocal());
    mesh->MarkChanged();
    if (!parent) parent = model->GetTransform();
    const auto skin = SceneObject::Create(mesh->name, parent)->AddComponent<SkinnedMeshRenderer>();
    skin->mesh = std::move(mesh);
    skin->materials = std::move(materials);
    skin->bones = bones;
    skin->rootBone = At(bones, 0);
    return skin;
}

void MakeHumanoid(const Armature& armature, const Skeleton& skeleton) {
    BoneMap boneMap;
    for (const Joint& joint : skeleton.joints) {
        // Finger tips and added joints such as toes have no human bone and stay out of the avatar,
        // though they still carry skin.
        if (joint.bone != LastBone) boneMap.emplace_back(joint.bone, joint.name);
    }
    const Shared<Avatar> avatar = Avatar::Build(armature.model->GetTransform(), boneMap);
    if (!avatar->IsValid()) throw Error("{} is no humanoid: {}", armature.model->name, avatar->Problem());
    armature.model->AddComponent<Animator>()->SetAvatar(avatar);
}

}  // namespace content
