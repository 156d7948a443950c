/*
 * Swings chains of bones behind their posed motion. Each frame Simulate reads the influences and,
 * if transforms have changed, the pose; unless the bones are at rest, it then steps the strands
 * and writes the bends back as local rotations. links_ and bones_ run in parallel: the one ties an
 * entry to its transform, the other holds its simulated state. Each link keeps the pose apart from
 * the rotation last written, so that the swing is never taken for a pose. BoneCloth collects whole
 * trees, SpringBone a single bone that may hang from another component's.
 */
#include "platform/cloth/bone_cloth.h"

#include "platform/base/engine_local.h"
#include "platform/cloth/wind_zone.h"
#include "platform/physics/collider.h"
#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

constexpr float kCalmSpeed = 0.001f;  // Metres per second.
constexpr int kCalmStepsUntilRest = 20;
constexpr int kMaxStepsPerFrame = 6;

struct ClothSwitch {
    bool on = true;
};

int DepthOf(const Transform& transform) { return transform.Parent() ? DepthOf(*transform.Parent()) + 1 : 0; }

/// Whether the object is there only to hold colliders for its parent, as figures often give their bones. A bone that
/// can be picked holds a collider too, beside what shows it, and that one goes on down its chain.
bool OnlyHoldsColliders(const SceneObject& object) {
    // Stays false for an object with nothing but its transform, so a plain empty child still
    // counts as the end of a chain.
    bool holds = false;
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        if (component.Get() == &object.GetTransform()) continue;
        if (!dynamic_cast<const Collider*>(component.Get()) && !dynamic_cast<const ClothCollider*>(component.Get()))
            return false;
        holds = true;
    }
    return holds;
}

/// The children that go on down a chain. A child that only holds colliders for the bone is none of them.
std::vector<Ref<Transform>> ChainChildren(Transform& bone) {
    std::vector<Ref<Transform>> children;
    for (int i = 0; i < bone.ChildCount(); ++i) {
        Transform& child = bone.Child(i);
        // A child with children of its own stays in the chain, whatever it holds.
        if (child.ChildCount() == 0 && OnlyHoldsColliders(child.GetObject())) continue;
        children.emplace_back(child);
    }
    return children;
}

}  // namespace

void SetClothSimulationEnabled(bool enabled) { EngineLocal<ClothSwitch>().on = enabled; }
bool IsClothSimulationEnabled() { return EngineLocal<ClothSwitch>().on; }

// Depth in the hierarchy is the order within the phase, so that the component above, whose pose
// and bones are read here, has its turn first.
void SwingingBones::OnCreate() { RunIn(Phase::Cloth, &SwingingBones::Simulate, DepthOf(GetTransform())); }

void SwingingBones::Rebuild() {
    for (const Link& link : links_) {
        // A bone that still has the rotation written here gets its pose back. One that was rotated
        // since by other code keeps that rotation.
        if (link.bone && link.bone->LocalRotation() == link.written) link.bone->SetLocalRotation(link.posed);
    }
    links_.clear();
    bones_.clear();
    calmSteps_ = 0;
}

bool SwingingBones::IsAtRest() const { return calmSteps_ >= kCalmStepsUntilRest; }

std::optional<Quat> SwingingBones::UnswungRotation(const Transform& bone) const {
    const auto link = std::ranges::find(links_, &bone, [](const Link& each) { return each.bone.Get(); });
    if (link == links_.end()) return std::nullopt;
    // A rotation given since the last swing is the bone's pose already.
    return bone.LocalRotation() == link->written ? link->posed : bone.LocalRotation();
}

void SwingingBones::Simulate() {
    // Turned off, the bones return to their pose and the links are dropped; turned on again, the
    // empty links_ leads to a new Build.
    if (weight <= 0 || !IsClothSimulationEnabled()) return Rebuild();

    bool disturbed = ReadInfluences();
    // With no transform changed since the last run, the pose cannot have changed either, and
    // reading it is skipped.
    if (links_.empty() || seenTransformChanges_ != Transform::ChangeCount()) {
        if (!IsIntact()) Build();
        disturbed |= ReadPose();
    }
    // Movement above carries on down to these bones, so they may not rest before the component
    // they hang from.
    if (disturbed || IsInGusts() || (Above() && !Above()->IsAtRest())) calmSteps_ = 0;
    if (!IsAtRest()) {
        RunSteps();
        WriteBones();
    }
    // Counted after WriteBones, so that the rotations written here do not look like a change next
    // frame.
    seenTransformChanges_ = Transform::ChangeCount();
}

void SwingingBones::Build() {
    // Puts the bones back first, since AddBone takes their current rotation for the pose.
    Rebuild();
    CollectBones();
    ReadPose();
    std::ranges::for_each(bones_, ResetStrandBone);
}

// A parent has to be added before its children: ReadPose goes through the list once and uses the
// parent's result from the same pass. -1 marks a bone without a parent in this list.
int SwingingBones::AddBone(Transform& bone, int parent, Ref<Transform> tail, const BendLimits& limits) {
    Link& link = links_.emplace_back();
    link.bone = bone;
    link.parent = bone.Parent();
    link.posed = link.written = bone.LocalRotation();
    const std::vector<Ref<Transform>> children =
        tail && tail->Parent() == &bone ? std::vector<Ref<Transform>>{tail} : ChainChildren(bone);
    // One child is the tail. With none, the bone's own offset from its parent is turned into its
    // own space as the tip: an unrotated bone 2 from its parent ends 2 further on, stored as 1 if
    // its scale is 2. Several children set neither.
    if (children.size() == 1) link.tail = children.front();
    // The last bone of a chain goes on as the one before it ended.
    if (children.empty()) link.tip = Inverse(link.posed) * bone.LocalPosition() * SafeReciprocal(bone.LocalScale());
    StrandBone& strand = bones_.emplace_back();
    strand.parent = parent;
    strand.limits = limits;
    return static_cast<int>(bones_.size()) - 1;
}

bool SwingingBones::HasBone(Transform& bone) const {
    return std::ranges::find(links_, Ref(bone), &Link::bone) != links_.end();
}

bool SwingingBones::IsIntact() const {
    // A bone that was destroyed or given another parent makes the links useless, and Simulate
    // builds them anew.
    const auto isInPlace = [](const Link& link) { return link.bone && link.bone->Parent() == link.parent; };
    return !links_.empty() && std::ranges::all_of(links_, isInPlace);
}

// One without bones counts as none, because callers go straight to its first bone.
const SwingingBones* SwingingBones::Above() const { return above_ && !above_->bones_.empty() ? above_.Get() : nullptr; }

bool SwingingBones::ReadPose() {
    bool changed = false;
    for (size_t i = 0; i < links_.size(); ++i) {
        Link& link = links_[i];
        StrandBone& bone = bones_[i];
        const Placement& local = link.bone->Local();
        // A rotation other than the one written came from elsewhere, such as an animation, and is
        // the new pose.
        if (local.rotation != link.written) {
            link.posed = link.written = local.rotation;
            changed = true;
        }

        // Built from the pose and not from the current rotation, which contains the swing.
        link.posedToWorld = Mat4::Trs(local.position, link.posed, local.scale);
        Quat rotation = link.posed;
        if (const SwingingBones* owner = bone.parent >= 0 ? this : Above()) {
            // A bone without a parent in this list hangs from the first bone of the component
            // above.
            const int parent = std::max(bone.parent, 0);
            link.posedToWorld = owner->links_[parent].posedToWorld * link.posedToWorld;
            rotation = owner->bones_[parent].posed.rotation * rotation;
        } else if (link.parent) {
            link.posedToWorld = link.parent->LocalToWorld() * link.posedToWorld;
            rotation = link.parent->Rotation() * rotation;
        }
        const Pose posed{link.posedToWorld.Translation(), rotation};
        // World length in the bone's rotated frame: scale stays in, so a tail at distance 1 under
        // a scale of 2 gives a reach of 2.
        const Vec3 reach =
            Inverse(rotation) * link.posedToWorld.TransformVector(link.tail ? link.tail->LocalPosition() : link.tip);
        if (posed == bone.posed && reach == bone.reach) continue;
        PoseStrandBone(bone, posed, reach, settings.inertia);
        changed = true;
    }
    return changed;
}

bool SwingingBones::ReadInfluences() {
    // Last frame's influences are kept for the comparison at the end, and their lists are filled
    // again instead of allocated.
    std::swap(influences_, earlierInfluences_);
    influences_.weight = weight;
    influences_.settings = settings;
    influences_.obstacles.clear();
    for (const Ref<ClothCollider>& collider : colliders) {
        if (collide && collider && collider->IsRunning()) influences_.obstacles.push_back(collider->Shape());
    }
    influences_.winds.clear();
    for (const auto& zone : WindZone::Running()) influences_.winds.push_back(zone->GetWind());
    return influences_ != earlierInfluences_;
}

bool SwingingBones::IsInGusts() const {
    // Gusts vary with time while the wind's values stay equal, so ReadInfluences does not notice
    // them. Bones in a turbulent wind that reaches them are therefore kept awake.
    return std::ranges::any_of(influences_.winds, [this](const Wind& wind) {
        const auto isBlownOn = [&](const StrandBone& bone) { return WindAcceleration(wind, bone.tail, 0) != kZero; };
        return wind.turbulence > 0 && std::ranges::any_of(bones_, isBlownOn);
    });
}

void SwingingBones::RunSteps() {
    StrandSurroundings surroundings{influences_.obstacles, influences_.winds};
    if (Above()) surroundings.above = &Above()->bones_.front();
    // Time beyond six steps is dropped, so a long frame slows the cloth instead of piling up work.
    // 1.4 steps of time run one step and keep 0.4; 1.6 run two and carry over -0.4.
    unspentSeconds_ = std::min(unspentSeconds_ + Clock::DeltaTime(), kMaxStepsPerFrame * kStrandStep);
    // Rounding to the nearest step gives exactly one to each frame that takes about as long.
    for (; unspentSeconds_ > kStrandStep / 2; unspentSeconds_ -= kStrandStep) {
        // Each step gets its own moment, nearing the present as the unspent time shrinks.
        surroundings.seconds = Clock::Time() - unspentSeconds_;
        // Calm steps have to follow one another: a single faster one starts the count again.
        calmSteps_ = StepStrands(bones_, settings, surroundings) < kCalmSpeed ? calmSteps_ + 1 : 0;
    }
}

void SwingingBones::WriteBones() {
    for (size_t i = 0; i < links_.size(); ++i) {
        Link& link = links_[i];
        // A weight below 1 blends from no bend towards the full one, on top of the pose.
        link.bone->SetLocalRotation(link.posed * (weight < 1 ? Slerp(Quat{}, bones_[i].bend, weight) : bones_[i].bend));
        // Read back from the transform, since Rebuild and ReadPose compare it for exact equality.
        link.written = link.bone->LocalRotation();
    }
}

void SwingingBones::Describe(Fields& fields) {
    fields("weight", weight);
    fields("settings", settings);
    fields("collide", collide);
    fields("colliders", colliders);

    // A copy is made with its bones in mid-swing, and must not take that for their pose.
    std::vector<std::pair<Ref<Transform>, std::pair<Quat, Quat>>> swung;
    for (const Link& link : links_) swung.push_back({link.bone, {link.posed, link.written}});
    fields("swung", swung);
    if (!fields.IsLoading()) return;
    // Drops the links from before loading. Then each bone still within the tolerance of its swung
    // rotation gets its pose back; a bone turned otherwise is left alone.
    Rebuild();
    for (const auto& [bone, rotations] : swung) {
        if (bone && Angle(bone->LocalRotation(), rotations.second) < 1e-3f) bone->SetLocalRotation(rotations.first);
    }
}

void BoneCloth::CollectBones() {
    for (const Ref<Transform>& root : rootBones) {
        // A root below another root is reached through that one's tree, and HasBone skips a root
        // listed twice, so no bone is simulated twice.
        const auto covers = [&](const Ref<Transform>& other) {
            return other && other != root && root->IsChildOf(other);
        };
        if (root && !HasBone(*root) && std::ranges::none_of(rootBones, covers)) AddTree(*root, -1);
    }
}

void BoneCloth::AddTree(Transform& bone, int parent) {
    // Added before its children, which need its index as their parent.
    const int index = AddBone(bone, parent);
    for (int child = 0; child < bone.ChildCount(); ++child) AddTree(bone.Child(child), index);
}

void SpringBone::CollectBones() {
    const Ref<Transform> parent = GetTransform().Parent();
    // Looked up at each build, so a changed parent is found. With -1 as parent, the bone then
    // takes its pose from that spring bone, or from the parent transform if there is none.
    HangFrom(parent ? parent->GetComponent<SpringBone>() : nullptr);
    AddBone(GetTransform(), -1, tail, limits);
}

void SpringBone::Describe(Fields& fields) {
    SwingingBones::Describe(fields);
    fields("tail", tail);
    fields("limits", limits);
}

void BoneCloth::Describe(Fields& fields) {
    SwingingBones::Describe(fields);
    fields("rootBones", rootBones);
}

}  // namespace platform
