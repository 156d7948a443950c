/*
 * Turns an imported model into a humanoid in three steps: skin weights move from auxiliary to
 * standard bones, the arms and hands are posed, and an avatar is built from the posed skeleton.
 * `Prepare` must come first, as it fills the bone dictionary and the renderer that the steps
 * share. `MakeAvatar` hands the weight remapping and the bone listing to a worker and awaits them,
 * while `MakeAvatarNow` runs the same helpers within the call. Scene objects are touched only
 * outside the worker's functions, which get plain data.
 */
#include "import/mmd/model/avatar_maker.h"

#include <deque>
#include <tuple>
#include <utility>

#include "import/mmd/model/mmd_model.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/worker.h"

namespace Kuvo3 {
namespace {

// A bone slot that keeps its own index.
constexpr int kKeep = -1;

/// In degrees; 0 for a vector without length.
float AngleOf(Vec3 a, Vec3 b) {
    // The clamp matters for parallel vectors: rounding can push the quotient just past 1, where
    // `acos` gives NaN. For (1, 0, 0) and (0, 2, 0) the lengths multiply to 2, the dot product is
    // 0, and the result is 90 degrees.
    const double lengths = std::sqrt(double{Dot(a, a)} * Dot(b, b));
    if (lengths < 1e-15) return 0;
    return static_cast<float>(std::acos(std::clamp(Dot(a, b) / lengths, -1.0, 1.0)) * 57.29578);
}

// Takes away the part of `v` that runs along `up`, which need not have unit length: for v = (3, 4,
// 0) and up = (0, 2, 0) the factor is 8 / 4 = 2, which leaves (3, 0, 0). A vanishing `up` returns
// `v` unchanged instead of dividing by zero.
Vec3 ProjectOnUp(Vec3 v, Vec3 up) {
    const float upUp = Dot(up, up);
    if (upUp < std::numeric_limits<float>::min()) return v;
    return v - up * (Dot(v, up) / upUp);
}

/// Turns a bone about an axis of its own frame.
void Turn(Transform& bone, Vec3 axis, float degrees) {
    bone.SetLocalRotation(bone.LocalRotation() * Quat::AngleAxis(degrees, axis));
}

// Sends each slot through both tables in turn, so the second one sees the result of the first.
// With toMapped[7] = 3 and byName[3] = 5, slot 7 ends as 5; if byName[3] is `kKeep`, it ends as 3.
// Works on its own copy of the weights and on plain indexes, which is what lets it run on a
// worker.
std::vector<BoneWeights> RemapSlots(std::vector<BoneWeights> weights, const std::vector<int>& toMapped,
                                    const std::vector<int>& byName) {
    const auto remap = [&](uint16_t& bone, const std::vector<int>& table) {
        // A slot beyond the table stays as it is, and so does one whose entry is `kKeep`, since
        // that is negative.
        if (bone >= table.size()) return;
        if (const int target = table[bone]; target >= 0) bone = static_cast<uint16_t>(target);
    };
    for (BoneWeights& vertex : weights) {
        for (uint16_t& bone : vertex.bones) remap(bone, toMapped);
        for (uint16_t& bone : vertex.bones) remap(bone, byName);
    }
    return weights;
}

}  // namespace

void AvatarMaker::Prepare(Ref<MMDModel> mmdModel) {
    model_ = mmdModel;
    humanBoneDictionary = MakeHumanBoneDictionary(GetTransform());
    // Without a model the renderer stays empty, and `PrepareRemap` then gives up before it reaches
    // through `model_`.
    skinnedMeshRenderer_ = model_ ? model_->GetSkinnedMeshRenderer() : nullptr;
}

std::map<std::string, Ref<Transform>> AvatarMaker::MakeHumanBoneDictionary(Transform& rootTransform) {
    std::map<std::string, Ref<Transform>> bones;
    std::deque<Ref<Transform>> queue{&rootTransform};
    while (!queue.empty()) {
        const Ref<Transform> next = queue.front();
        queue.pop_front();
        // `emplace` leaves an existing entry alone. Together with the first-in, first-out queue
        // this keeps the shallowest bone of a name; assigning instead would keep the last one
        // found.
        if (MMDModel::IsMappedMMDBone(next->GetName())) bones.emplace(next->GetName(), next);
        for (const Ref<Transform>& child : next->Children()) queue.push_back(child);
    }
    return bones;
}

Routine AvatarMaker::MakeAvatar(bool& succeeded) {
    // `succeeded` belongs to the caller and must outlive the routine. It is cleared first, so that
    // an early return or an exception reads as a failure.
    succeeded = false;
    // The component can go away while the routine waits. `self` is therefore tested after the
    // wait, before any member is used again.
    const Ref<AvatarMaker> self = this;
    bool fixed = false;
    co_await FixBoneWeight(fixed);
    if (!self) co_return;
    if (!fixed) {
        LogError("Failed to fix bone.");
        co_return;
    }
    // Must come before the avatar is built, because the rest skeleton is read from the bones'
    // local placements at that moment.
    EnforceTPose();
    co_await BuildAvatar(succeeded);
}

bool AvatarMaker::MakeAvatarNow() {
    std::optional<RemapJob> job = PrepareRemap();
    if (!job) return false;
    ApplyRemap(RemapSlots(job->weights, job->toMapped, job->byName));
    EnforceTPose();
    return FinishAvatar(ListHumanBones());
}

std::optional<AvatarMaker::RemapJob> AvatarMaker::PrepareRemap() {
    if (!skinnedMeshRenderer_) {
        LogError("No SkinnedMeshRenderer.");
        return std::nullopt;
    }
    const Shared<Mesh> mesh = skinnedMeshRenderer_->mesh;
    if (!mesh) {
        LogError("No SharedMesh.");
        return std::nullopt;
    }
    // The tables as plain indexes, so that the worker touches no scene object.
    const std::vector<Ref<Transform>>& bones = skinnedMeshRenderer_->bones;
    const auto& mappedIndex = model_->OriginalBone_IndexDictionary();
    const auto& altBones = model_->Alt_OriginalBoneDictionary();
    const auto& altNames = MMDModel::Alt_OriginalNameDictionary();
    // The job gets its own copy of the weights, and both tables start with every slot keeping its
    // index, so only bones with a known replacement are redirected.
    RemapJob job{mesh->boneWeights, std::vector<int>(bones.size(), kKeep), std::vector<int>(bones.size(), kKeep)};
    for (size_t b = 0; b < bones.size(); ++b) {
        if (!bones[b]) continue;
        const std::string& name = bones[b]->GetName();
        // The first table goes by object: an auxiliary bone leads to its replacement, and that one
        // to its slot.
        if (const auto alt = altBones.find(bones[b]); alt != altBones.end()) {
            if (const auto index = mappedIndex.find(alt->second); index != mappedIndex.end())
                job.toMapped[b] = index->second;
        }
        // The second table goes by name: the bone's name leads to a standard name, the dictionary
        // gives the model's object for it, and that object gives the slot. A target without a slot
        // leaves the entry at `kKeep`.
        if (const auto target = altNames.find(name); target != altNames.end()) {
            const auto human = humanBoneDictionary.find(target->second);
            // Toes are optional: without its toe, a toe tip keeps its skin, and follows the foot as the toe would.
            if (human == humanBoneDictionary.end()) {
                LogWarning("The skin of \"{}\" stays on it: the model has no \"{}\"", name, target->second);
            } else if (const auto index = mappedIndex.find(human->second); index != mappedIndex.end()) {
                job.byName[b] = index->second;
            }
        }
    }
    return job;
}

void AvatarMaker::ApplyRemap(std::vector<BoneWeights> weights) {
    const Shared<Mesh> mesh = skinnedMeshRenderer_ ? skinnedMeshRenderer_->mesh : nullptr;
    // The mesh is looked up again, since the renderer or its mesh may have changed during the
    // wait. Weights are stored one per vertex, so a list of another length does not fit and is
    // dropped.
    if (!mesh || weights.size() != mesh->boneWeights.size()) return;
    // Changes the shared mesh itself, so whatever else uses this mesh gets the new weights too.
    mesh->boneWeights = std::move(weights);
    mesh->MarkChanged();
}

Routine AvatarMaker::FixBoneWeight(bool& succeeded) {
    succeeded = false;
    std::optional<RemapJob> job = PrepareRemap();
    if (!job) co_return;
    // The job moves into the worker's function, which owns its data and needs nothing from this
    // component while it runs.
    auto remapping = OnWorker([job = std::move(*job)] { return RemapSlots(job.weights, job.toMapped, job.byName); });
    const Ref<AvatarMaker> self = this;
    std::vector<BoneWeights> weights = co_await remapping;
    if (!self) co_return;
    ApplyRemap(std::move(weights));
    succeeded = true;
}

// For bones that the pose cannot do without: a missing one throws, whereas `ModelBoneOf` answers
// with an empty reference.
Ref<Transform> AvatarMaker::HumanBone(std::string_view mmdName) const {
    const auto found = humanBoneDictionary.find(std::string(mmdName));
    if (found == humanBoneDictionary.end() || !found->second) throw Error("The model has no bone \"{}\"", mmdName);
    return found->second;
}

Ref<Transform> AvatarMaker::ModelBoneOf(std::string_view humanoid) const {
    const std::optional<std::string_view> mmdName = MMDModel::MMDBoneOf(humanoid);
    if (!mmdName) return nullptr;
    const auto found = humanBoneDictionary.find(std::string(*mmdName));
    return found == humanBoneDictionary.end() ? nullptr : found->second;
}

// The order of `fingers` is the order of preference.
Ref<Transform> AvatarMaker::PointingFinger(std::span<const std::string_view> fingers) const {
    for (const std::string_view finger : fingers) {
        if (Ref<Transform> bone = ModelBoneOf(finger)) return bone;
    }
    return nullptr;
}

void AvatarMaker::EnforceTPose() {
    const auto bone = [this](std::string_view humanoid) { return HumanBone(*MMDModel::MMDBoneOf(humanoid)); };
    // The six required bones are looked up before the first turn, so a missing one throws while
    // the pose is still untouched. The weights have already been rewritten by then.
    Transform &rightUpperArm = *bone(MMDModel::RightUpperArm), &rightLowerArm = *bone(MMDModel::RightLowerArm),
              &rightHand = *bone(MMDModel::RightHand);
    Transform &leftUpperArm = *bone(MMDModel::LeftUpperArm), &leftLowerArm = *bone(MMDModel::LeftLowerArm),
              &leftHand = *bone(MMDModel::LeftHand);
    // Fingers are optional. The middle finger shows best where a hand points, the other long ones nearly as well;
    // a hand with none keeps the turn that it has from its forearm.
    constexpr std::string_view kLeftFingers[] = {MMDModel::LeftMiddleProximal, MMDModel::LeftIndexProximal,
                                                 MMDModel::LeftRingProximal, MMDModel::LeftLittleProximal};
    constexpr std::string_view kRightFingers[] = {MMDModel::RightMiddleProximal, MMDModel::RightIndexProximal,
                                                  MMDModel::RightRingProximal, MMDModel::RightLittleProximal};
    const Ref<Transform> leftMiddle = PointingFinger(kLeftFingers), rightMiddle = PointingFinger(kRightFingers);
    const Vec3 right = GetTransform().Right(), up = GetTransform().Up();

    // Each upper arm turns by the angle between its direction and the character's side. With right
    // = (1, 0, 0), an arm along (1, -1, 0) gives the axis (0, 0, 1) and 45 degrees, which brings
    // it level.
    Vec3 d = rightLowerArm.Position() - rightUpperArm.Position();
    const Vec3 leftArm = leftLowerArm.Position() - leftUpperArm.Position();
    Turn(rightUpperArm, Cross(d, right), AngleOf(right, d));
    d = leftArm;
    Turn(leftUpperArm, Cross(d, -right), AngleOf(-right, d));

    const auto pointing = [](const Ref<Transform>& finger, Transform& hand) {
        return finger ? std::optional(finger->Position() - hand.Position()) : std::nullopt;
    };
    // The hands are first laid level, then turned to point along the arms.
    std::optional<Vec3> leftDirection = pointing(leftMiddle, leftHand);
    std::optional<Vec3> rightDirection = pointing(rightMiddle, rightHand);
    if (leftDirection) {
        const Vec3 p = ProjectOnUp(*leftDirection, up);
        Turn(leftHand, Cross(*leftDirection, p), AngleOf(*leftDirection, p));
    }
    if (rightDirection) {
        const Vec3 p = ProjectOnUp(*rightDirection, up);
        Turn(rightHand, Cross(*rightDirection, p), AngleOf(*rightDirection, p));
    }

    rightDirection = pointing(rightMiddle, rightHand);
    leftDirection = pointing(leftMiddle, leftHand);
    if (rightDirection) Turn(rightHand, -Cross(*rightDirection, right), AngleOf(right, *rightDirection));
    if (leftDirection) Turn(leftHand, -Cross(*leftDirection, -right), AngleOf(-right, *leftDirection));
}

// Leaves out entries without an MMD name and humanoid names that `FindHumanBone` does not know. It
// reads only the static name table, so `BuildAvatar` can run it on a worker.
AvatarMaker::BoneMap AvatarMaker::ListHumanBones() {
    BoneMap boneMap;
    for (const MMDBoneName& entry : MMDModel::Vexa_MMDBoneNameDictionary()) {
        if (!entry.mmd) continue;
        if (const std::optional<platform::HumanBone> bone = FindHumanBone(entry.humanoid)) {
            boneMap.emplace_back(*bone, std::string(*entry.mmd));
        }
    }
    return boneMap;
}

Routine AvatarMaker::BuildAvatar(bool& succeeded) {
    succeeded = false;
    auto listing = OnWorker([] { return ListHumanBones(); });
    const Ref<AvatarMaker> self = this;
    const BoneMap boneMap = co_await listing;
    if (!self) co_return;
    succeeded = FinishAvatar(boneMap);
}

std::vector<RestNode> AvatarMaker::GetTransforms(Transform& t) {
    std::vector<RestNode> skeleton;
    const auto collect = [&skeleton](const auto& self, Transform& transform, int parent) -> void {
        // The index is taken before the node is added, so it is the node's own place and the
        // parent number for its children. A root with children A and C, and B below A, gives root
        // 0 (parent -1), A 1 (parent 0), B 2 (parent 1), C 3 (parent 0).
        const int index = static_cast<int>(skeleton.size());
        skeleton.push_back({transform.GetName(), parent, transform.Local()});
        for (int i = 0; i < transform.ChildCount(); ++i) self(self, transform.Child(i), index);
    };
    collect(collect, t, -1);
    return skeleton;
}

bool AvatarMaker::FinishAvatar(const BoneMap& boneMap) {
    // Each bone is the object that the dictionary found for its MMD name, by its place in the skeleton's order.
    std::vector<Ref<Transform>> order;
    // Must visit the objects in exactly the order of `GetTransforms`: a bone's position in `order`
    // is used as its index into that skeleton. If only one of the two walks changed, bones would
    // point at the wrong nodes.
    const auto walk = [&order](const auto& self, Transform& transform) -> void {
        order.emplace_back(transform);
        for (int i = 0; i < transform.ChildCount(); ++i) self(self, transform.Child(i));
    };
    walk(walk, GetTransform());
    PerBone<std::optional<int>> nodes;
    for (const auto& [bone, mmdName] : boneMap) {
        const auto found = humanBoneDictionary.find(mmdName);
        // A bone that the model lacks, or that does not lie below this object, leaves its node
        // unset. Whether the avatar can do without it shows in `IsValid`.
        if (found == humanBoneDictionary.end() || !found->second) continue;
        if (const auto at = std::ranges::find(order, found->second); at != order.end())
            nodes[bone] = static_cast<int>(at - order.begin());
    }
    const auto avatar = MakeShared<Avatar>(GetTransforms(GetTransform()), nodes);
    avatar->name = GetName() + std::string(AvatarNameTail);
    if (!avatar->IsValid()) {
        LogError("Error when building avatar: {}", avatar->Problem());
        return false;
    }
    // Reached only with a valid avatar, so a failure adds no animator. One that is already on the
    // object is reused.
    animator_ = GetObject().GetOrAddComponent<Animator>();
    animator_->SetAvatar(avatar);
    return true;
}

}  // namespace Kuvo3
