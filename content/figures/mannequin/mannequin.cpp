/*
 * Puts a wooden doll together from carved pieces and adds it to a package as an actor.
 * MakeSkeleton moves the joints of the standard human skeleton to the doll's proportions and
 * appends toe joints; AddMannequin has the pieces bound to those joints, brings joints and points
 * from millimetres to metres, and makes the scene objects. Weights refer to joints by number, so
 * once a piece exists the joint list may change its positions but not its order.
 */
#include "content/figures/mannequin/mannequin.h"

#include "content/figures/actor_package.h"
#include "content/figures/mannequin/pieces.h"

namespace content::mannequin {
namespace {

using enum HumanBone;

constexpr float kMetresPerUnit = 0.001f;
constexpr Vec3 kMirror{-1, 1, 1};

/// The centre line and the right side. Knees and elbows are a little bent, which tells a solver which way they fold.
constexpr std::pair<HumanBone, Vec3> kBones[] = {
    {Hips, {0, 945, -8}},
    {Spine, {0, 1035, -4}},
    {Chest, {0, 1145, -4}},
    {UpperChest, {0, 1260, -10}},
    {Neck, {0, 1420, -34}},
    {Head, {0, 1530, -16}},
    {Jaw, {0, 1550, 4}},
    {RightEye, {31, 1588, 62}},
    {RightUpperLeg, {86, 893, -4}},
    {RightLowerLeg, {86, 482, 0}},
    {RightFoot, {86, 76, -26}},
    {RightToes, {91, 17, 102}},
    {RightShoulder, {24, 1388, -16}},
    {RightUpperArm, {168, 1372, -24}},
    {RightLowerArm, {450, 1372, -30}},
    {RightHand, {688, 1372, -24}},
};

/// In the order of `kToeNames`: the base, the middle joint and the tip.
constexpr std::array<Vec3, 3> kToes[] = {
    {{{62, 14, 124}, {62, 12.5f, 149}, {63, 11, 175}}},    {{{84, 11, 127}, {85, 9.5f, 150}, {85, 8, 171}}},
    {{{100, 10, 123}, {101, 9, 144}, {101, 7.5f, 163}}},   {{{128, 9, 107}, {130, 8, 123}, {129, 7, 139}}},
    {{{115, 9.5f, 116}, {116, 8.5f, 135}, {116, 7, 153}}},
};

// Chains three joints for each toe, finding each new one by name to make it the parent of the
// next, so the names must be unique. "J_LeftToeThumb1" hangs under the left toe base and
// "J_LeftToeThumb2" under that. The side in the name lets OtherSide pair the toes.
void AddToes(Skeleton& skeleton, std::string_view side, HumanBone base, Vec3 scale) {
    for (size_t toe = 0; toe < std::size(kToes); ++toe) {
        int parent = skeleton.Find(base);
        for (int joint = 0; joint < 3; ++joint) {
            const std::string name = fmt::format("J_{}Toe{}{}", side, kToeNames[toe], joint + 1);
            skeleton.joints.push_back({name, parent, kToes[toe][joint] * scale});
            parent = skeleton.Find(name);
        }
    }
}

Shared<Material> Varnished(std::string name, Color color, float smoothness) {
    const auto material = MakeShared<Material>("Kuvo/DollSkin");
    material->name = std::move(name);
    material->SetMainColor(color);
    material->SetFloat("_Smoothness", smoothness);
    material->SetFloat("_Scatter", 0.2f);
    return material;
}

}  // namespace

Skeleton MakeSkeleton() {
    constexpr float kHandScale = 1.04f / kMetresPerUnit;
    const Skeleton standard = HumanSkeleton();
    Skeleton skeleton = standard;
    for (size_t i = 0; i < skeleton.joints.size(); ++i) {
        Joint& joint = skeleton.joints[i];
        const Vec3 usual = standard.joints[i].position;
        // The table has no left side, so a left joint matches through its mirrored bone and has
        // its x negated below.
        const auto own = std::ranges::find_if(
            kBones, [&](const auto& row) { return row.first == joint.bone || MirroredBone(row.first) == joint.bone; });
        if (own != std::end(kBones)) {
            joint.position = own->second * (usual.x < 0 ? kMirror : kOne);
        } else {
            // Fingers and their tips have no row. They keep their standard offset from the parent,
            // enlarged: an index tip 0.021 m past its last joint comes to lie 21.84 units past it.
            // The parent has already been moved, because parents come earlier in the list.
            const Vec3 reach = usual - standard.joints[joint.parent].position;
            joint.position = skeleton.joints[joint.parent].position + reach * kHandScale;
        }
    }
    AddToes(skeleton, "Left", LeftToes, kMirror);
    AddToes(skeleton, "Right", RightToes, kOne);
    return skeleton;
}

}  // namespace content::mannequin

namespace content {

void AddMannequin(PackageWriter& package) {
    using namespace mannequin;
    Skeleton skeleton = MakeSkeleton();
    const Shape head = HeadPiece(skeleton);
    Shape body = Trunk(skeleton);
    body += WithMirrorImage(RightArm(skeleton) += RightLeg(skeleton), skeleton.OtherSide());
    // Only now, since the pieces are drawn against millimetre joints; `show` scales their points
    // by the same factor.
    for (Joint& joint : skeleton.joints) joint.position *= kMetresPerUnit;

    const Armature armature("ch_mannequin", skeleton);
    MakeHumanoid(armature, skeleton);
    const Ref<SceneObject> meshes = SceneObject::Create("Meshes", armature.model->GetTransform());
    const auto show = [&](const Shape& shape, std::string name, std::vector<Shared<Material>> materials) {
        const Shape inMetres = Transformed(shape, Mat4::Scale(kOne * kMetresPerUnit));
        return armature.AddSkin(ToMesh(inMetres, std::move(name), 80), std::move(materials), meshes->GetTransform());
    };
    const Shared<Material> maple = Varnished("Maple", {0.89f, 0.78f, 0.64f}, 0.36f);
    const Shared<Material> cherry = Varnished("Cherry", {0.78f, 0.62f, 0.47f}, 0.42f);
    // The materials stand in the order of `Wood`, whose values the pieces are given as material
    // numbers.
    const auto bodyMesh = show(body, "Body", {maple, cherry});
    const auto faceMesh = show(head, "Face", {maple});

    AddAiProxies(armature, skeleton, {meshes, faceMesh, bodyMesh, kBetweenEyes * kMetresPerUnit});
    AddActor(package, *armature.model, {"关节人偶", "Default", ActorMatType::BJD});
}

}  // namespace content
