#include <algorithm>
#include <initializer_list>

#include "import/motion/tolvane_player.h"

namespace Kuvo3 {
namespace {

using Names = TolvanePlayer::BoneNames;

/// Where the ghost of a motion bone hangs: under the ghost of the first of these that the model has.
struct GhostParents {
    Names bone;
    std::initializer_list<Names> candidates;
};

/// The fingers: the first joint hangs under the hand, every further one under the joint before it.
struct FingerRow {
    Names hand;
    std::initializer_list<Names> joints;
};
const FingerRow kFingers[] = {
    {Names::左手首, {Names::左親指１, Names::左親指２}},
    {Names::左手首, {Names::左人指１, Names::左人指２, Names::左人指３}},
    {Names::左手首, {Names::左中指１, Names::左中指２, Names::左中指３}},
    {Names::左手首, {Names::左薬指１, Names::左薬指２, Names::左薬指３}},
    {Names::左手首, {Names::左小指１, Names::左小指２, Names::左小指３}},
    {Names::右手首, {Names::右親指１, Names::右親指２}},
    {Names::右手首, {Names::右人指１, Names::右人指２, Names::右人指３}},
    {Names::右手首, {Names::右中指１, Names::右中指２, Names::右中指３}},
    {Names::右手首, {Names::右薬指１, Names::右薬指２, Names::右薬指３}},
    {Names::右手首, {Names::右小指１, Names::右小指２, Names::右小指３}},
};

std::vector<Names> ParentCandidates(Names bone) {
    static const GhostParents kTable[] = {
        {Names::上半身, {Names::センター}},
        {Names::上半身2, {Names::上半身}},
        {Names::首, {Names::上半身2, Names::上半身}},
        {Names::頭, {Names::首, Names::上半身2, Names::上半身}},
        {Names::左肩, {Names::上半身2, Names::上半身}},
        {Names::右肩, {Names::上半身2, Names::上半身}},
        {Names::左腕, {Names::左肩, Names::上半身2, Names::上半身}},
        {Names::右腕, {Names::右肩, Names::上半身2, Names::上半身}},
        {Names::左ひじ, {Names::左腕}},
        {Names::右ひじ, {Names::右腕}},
        {Names::左手首, {Names::左ひじ}},
        {Names::右手首, {Names::右ひじ}},
        {Names::左足, {Names::センター}},
        {Names::右足, {Names::センター}},
        {Names::左ひざ, {Names::左足}},
        {Names::右ひざ, {Names::右足}},
        {Names::左足首, {Names::左ひざ}},
        {Names::右足首, {Names::右ひざ}},
    };
    for (const GhostParents& row : kTable) {
        if (row.bone == bone) return row.candidates;
    }
    for (const FingerRow& finger : kFingers) {
        Names previous = finger.hand;
        for (const Names joint : finger.joints) {
            if (joint == bone) return {previous};
            previous = joint;
        }
    }
    return {};
}

Ref<Transform> MakeGhost(std::string name, const Pose& pose) {
    Transform& ghost = SceneObject::Create(std::move(name))->GetTransform();
    ghost.SetWorldPose(pose);
    return ghost;
}

int Depth(const Transform& node) {
    int depth = 0;
    for (Ref<Transform> parent = node.Parent(); parent; parent = parent->Parent()) ++depth;
    return depth;
}

}  // namespace

TolvanePlayer::BoneGhost::BoneGhost(const Animator& animator,
                                    const std::vector<std::pair<BoneNames, Ref<Transform>>>& boneDictionary) {
    index_.fill(-1);
    Transform& root = animator.GetTransform();
    const auto boneOf = [&](Names name) -> Ref<Transform> {
        for (const auto& [bone, transform] : boneDictionary) {
            if (bone == name) return transform;
        }
        return nullptr;
    };
    hipsParent_ = boneOf(Names::全ての親);
    if (!hipsParent_) throw Error("{}: the hips have no parent to carry the whole body", root.GetObject().name);

    // The parent-of-all chain: a copy of the hips' parent and of each of its ancestors up to the model's root.
    std::vector<Ref<Transform>> chain;
    for (Ref<Transform> node = hipsParent_;; node = node->Parent()) {
        if (!node) throw Error("{}: the hips do not hang below the model's root", root.GetObject().name);
        chain.push_back(node);
        if (node.Get() == &root) break;
    }
    std::vector<Ref<Transform>> copies;
    for (const Ref<Transform>& node : chain)
        copies.push_back(MakeGhost(node->GetObject().name + "Ghost", node->WorldPose()));
    ParentOfAllGhost = copies.back();
    ParentOfAllGhost->GetObject().name = "ParentOfAllGhost";
    // The copy of the root is sized as the root is, so that a figure scaled down dances as small as it stands, also
    // where the centre's ghost hangs under this copy.
    ParentOfAllGhost->SetParent(root);
    ParentOfAllGhost->SetLocalScale({1, 1, 1});
    for (size_t i = chain.size() - 1; i-- > 0;) copies[i]->SetParent(copies[i + 1]);
    rootGhost = copies.front();

    // The body ghosts, all turned as the model's root is.
    for (const auto& [name, bone] : boneDictionary) {
        if (name == Names::全ての親 || name == Names::左足ＩＫ || name == Names::右足ＩＫ) continue;
        Entry entry;
        entry.bone = bone;
        if (bone)
            entry.ghost = {MakeGhost(bone->GetObject().name + "Ghost", {bone->Position(), root.Rotation()}), true};
        index_[static_cast<int>(name)] = static_cast<int>(entries_.size());
        entries_.push_back(entry);
        order_.push_back(name);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (!entry.ghost.ghost || !entry.ghost.enabled) continue;
        if (order_[i] == Names::センター) {
            // Hips that hang straight under the model's root have no object of their own to carry the parent of
            // all: the centre's ghost carries it instead, so that the root stays where it was put and is never
            // moved to its own child.
            entry.ghost.ghost->SetParent(hipsParent_.Get() == &root ? ParentOfAllGhost : hipsParent_);
            continue;
        }
        Ref<Transform> parent;
        for (const Names candidate : ParentCandidates(order_[i])) {
            const int at = index_[static_cast<int>(candidate)];
            if (at >= 0 && entries_[at].ghost.ghost) {
                parent = entries_[at].ghost.ghost;
                break;
            }
        }
        if (parent) {
            entry.ghost.ghost->SetParent(parent);
        } else {
            entry.ghost.enabled = false;
            strayGhosts_.push_back(entry.ghost.ghost);
        }
    }
    // A ghost that hangs below one that found no parent is outside the body's tree as well: driven, it would hold its
    // bone where the bone stood at set-up however the body moved, as a fingertip whose finger lacks its first joint.
    for (Entry& entry : entries_) {
        if (entry.ghost.enabled && !entry.ghost.ghost->IsChildOf(hipsParent_)) entry.ghost.enabled = false;
    }
    // Those ghosts are never driven, but they belong to the model all the same, and go when it goes.
    for (const Ref<Transform>& stray : strayGhosts_) stray->SetParent(ParentOfAllGhost);
    for (Entry& entry : entries_) {
        if (!entry.ghost.ghost || !entry.ghost.enabled) continue;
        entry.originalLocalPosition = entry.ghost.ghost->LocalPosition();
        entry.originalGhostRotation = entry.ghost.ghost->Rotation();
        entry.originalRotation = entry.bone->Rotation();
    }

    // A bone written before its parent would move again with it, so that one frame's pose would depend on the last.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].ghost.ghost && entries_[i].ghost.enabled) writeOrder_.push_back(static_cast<int>(i));
    }
    std::ranges::stable_sort(writeOrder_, std::less{}, [this](int i) { return Depth(*entries_[i].bone); });
}

const TolvanePlayer::BoneGhost::Ghost& TolvanePlayer::BoneGhost::GhostDictionary(BoneNames bone) const {
    static const Ghost kNone;
    const int at = At(index_, static_cast<int>(bone));
    return at < 0 ? kNone : entries_[at].ghost;
}

Vec3 TolvanePlayer::BoneGhost::OriginalGhostLocalPositionDictionary(BoneNames bone) const {
    const int at = At(index_, static_cast<int>(bone));
    return at < 0 ? Vec3{} : entries_[at].originalLocalPosition;
}

Quat TolvanePlayer::BoneGhost::OriginalGhostRotationDictionary(BoneNames bone) const {
    const int at = At(index_, static_cast<int>(bone));
    return at < 0 || !entries_[at].ghost.enabled ? Quat{} : entries_[at].originalGhostRotation;
}

Quat TolvanePlayer::BoneGhost::OriginalRotationDictionary(BoneNames bone) const {
    const int at = At(index_, static_cast<int>(bone));
    return at < 0 || !entries_[at].ghost.enabled ? Quat{} : entries_[at].originalRotation;
}

void TolvanePlayer::BoneGhost::GhostParentOfAll() {
    if (!rootGhost || !hipsParent_ || rootGhost == ParentOfAllGhost) return;
    hipsParent_->SetPosition(rootGhost->Position());
    const Ref<Transform> parent = hipsParent_->Parent();
    const Quat parentRotation = parent ? parent->Rotation() : Quat{};
    hipsParent_->SetLocalRotation(Inverse(parentRotation) * rootGhost->Rotation());
}

void TolvanePlayer::BoneGhost::GhostAllChildren() {
    for (const int i : writeOrder_) {
        const Entry& entry = entries_[i];
        if (!entry.ghost.ghost || !entry.bone) continue;
        Transform& bone = *entry.bone;
        const Transform& ghost = *entry.ghost.ghost;
        bone.SetPosition(ghost.Position());
        const Ref<Transform> parent = bone.Parent();
        const Quat parentRotation = parent ? parent->Rotation() : Quat{};
        bone.SetLocalRotation(Inverse(parentRotation) * ghost.Rotation() * Inverse(entry.originalGhostRotation) *
                              entry.originalRotation);
    }
}

void TolvanePlayer::BoneGhost::Destroy() {
    const int centre = index_[static_cast<int>(Names::センター)];
    if (ParentOfAllGhost) ParentOfAllGhost->GetObject().DestroyNow();
    if (centre >= 0 && entries_[centre].ghost.ghost) entries_[centre].ghost.ghost->GetObject().DestroyNow();
    for (const Ref<Transform>& ghost : strayGhosts_) {
        if (ghost) ghost->GetObject().DestroyNow();
    }
    strayGhosts_.clear();
}

}  // namespace Kuvo3
