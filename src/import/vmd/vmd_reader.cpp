/*
 * Groups a motion's keys by bone and by morph, finds the keys around a frame, and blends them into
 * a position or a rotation. `ReadVMD` fills the groups with pointers into the motion that the
 * reader owns. A bone group's `GetKeyFrame` then moves its cursor, by a full search or, one frame
 * on from the last look-up, by reusing what it already holds. The two blending methods only read
 * that cursor, so `GetKeyFrame` has to be called first for the same bone and frame.
 */
#include "import/vmd/vmd_reader.h"

#include <algorithm>

namespace Kuvo3 {
namespace {

using Group = VMDReader::BoneKeyFrameGroup;
using Curve = VMD::BoneKeyFrame::BezierCurveNames;

// The sort must be stable: keys on one frame stay in the file's order, and the look-ups below rely
// on that to let the later one stand.
template <class Key>
void SortByFrame(std::vector<const Key*>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key* a, const Key* b) { return a->FrameNumber < b->FrameNumber; });
}

// Strictly after, in a list sorted by frame: with keys at 10, 10 and 20, frame 5 gives the first
// key at 10 and frame 10 gives the one at 20. Null when no key is later.
template <class Key>
const Key* FirstAfter(const std::vector<const Key*>& keys, int frame) {
    // A face key's frame is unsigned. Compared directly, frame -1 would turn into 4294967295 and
    // count as later than a key at 5; widening to 64 bits keeps the true order.
    const auto found =
        std::ranges::find_if(keys, [frame](const Key* key) { return static_cast<int64_t>(key->FrameNumber) > frame; });
    return found == keys.end() ? nullptr : *found;
}

// Walks on through equal frames, so the last of them wins. Null when the list is empty or starts
// after the frame.
template <class Key>
const Key* LastAtOrBefore(const std::vector<const Key*>& keys, int frame) {
    const Key* last = nullptr;
    for (const Key* key : keys) {
        if (static_cast<int64_t>(key->FrameNumber) > frame) break;
        last = key;
    }
    return last;
}

/// The key at the frame. Of two keys on one frame the later in the file stands, as it does where an eased pose starts,
/// so that a frame shows one pose whether it is stepped to or jumped to.
const VMD::BoneKeyFrame* KeyAt(const std::vector<const VMD::BoneKeyFrame*>& keys, int frame) {
    const VMD::BoneKeyFrame* found = nullptr;
    for (const VMD::BoneKeyFrame* key : keys) {
        if (static_cast<int64_t>(key->FrameNumber) > frame) break;
        if (key->FrameNumber == frame) found = key;
    }
    return found;
}

/// The eased progress from `begin` to `end`, clamped.
float Eased(const VMD::BoneKeyFrame::Interpolation* curves, Curve curve, int frame, int begin, int end) {
    // The curve needs an end later than its beginning. A bone whose first key is at frame 0 breaks
    // that for an earlier frame, as its beginning is then 0 too: frame -5 gives 0, the start of
    // the move.
    if (!curves || end <= begin) return frame >= end ? 1.0f : 0.0f;
    return Clamp01(curves->GetInterpolationValue(curve, frame, begin, end));
}

/// The rotation as its Euler angles give it again, as the player adds rotations.
Quat RebuiltFromEuler(Quat q) { return Quat::Euler(q.EulerAngles()); }

}  // namespace

// The order must match `BoneNames`, because `ReadVMD` uses a name's index here as the index of its
// group. A name too few would still compile and leave an empty one at the end.
const std::array<std::string_view, Group::kBoneCount>& Group::StringBoneNames() {
    static constexpr std::array<std::string_view, kBoneCount> kNames = {
        "全ての親", "センター", "グルーブ", "左足ＩＫ", "左つま先ＩＫ", "右足ＩＫ", "右つま先ＩＫ", "下半身",
        "上半身",   "上半身2",  "首",       "頭",       "左目",         "右目",     "両目",         "左肩",
        "左腕",     "左腕捩れ", "左ひじ",   "左手首",   "右肩",         "右腕",     "右腕捩れ",     "右ひじ",
        "右手首",   "左足",     "左ひざ",   "左足首",   "左つま先",     "右足",     "右ひざ",       "右足首",
        "右つま先", "左親指１", "左親指２", "左人指１", "左人指２",     "左人指３", "左中指１",     "左中指２",
        "左中指３", "左薬指１", "左薬指２", "左薬指３", "左小指１",     "左小指２", "左小指３",     "右親指１",
        "右親指２", "右人指１", "右人指２", "右人指３", "右中指１",     "右中指２", "右中指３",     "右薬指１",
        "右薬指２", "右薬指３", "右小指１", "右小指２", "右小指３"};
    return kNames;
}

// ---- Bones

const VMD::BoneKeyFrame* Group::GetKeyFrame(int frameNumber) {
    // Only a step of exactly one frame forward is cheap; the same frame again, a step back or a
    // jump searches anew. The sum below is made in 64 bits so that it cannot overflow after the
    // largest int.
    const int previous = frameNumberCash;
    frameNumberCash = frameNumber;
    // A group's first look-up has no cursor to step on from.
    if (hasLookedUp && static_cast<int64_t>(frameNumber) == static_cast<int64_t>(previous) + 1) {
        GetKeyFrameUsingCash(frameNumber);
    } else {
        GetKeyFrameWithoutCash(frameNumber);
    }
    hasLookedUp = true;
    return CurrentKeyFrame;
}

void Group::GetKeyFrameWithoutCash(int frameNumber) {
    CurrentKeyFrame = KeyAt(BoneKeyFrames, frameNumber);
    LastPositionKeyFrame = LastAtOrBefore(BonePositionKeyFrames, frameNumber);
    LastRotationKeyFrame = LastAtOrBefore(BoneRotationKeyFrames, frameNumber);
    NextPositionKeyFrame = FirstAfter(BonePositionKeyFrames, frameNumber);
    NextRotationKeyFrame = FirstAfter(BoneRotationKeyFrames, frameNumber);
    ChooseNextKeyFrame();
}

void Group::GetKeyFrameUsingCash(int frameNumber) {
    CurrentKeyFrame = KeyAt(BoneKeyFrames, frameNumber);
    // The next keys lie after the previous frame, so a step that lands on no key has passed none
    // and the cursor still holds. With keys at 10 and 20, going from 11 to 12 keeps 10 as the last
    // and 20 as the next.
    if (!CurrentKeyFrame && (NextPositionKeyFrame || NextRotationKeyFrame)) return;
    if (CurrentKeyFrame) {
        // `ReadVMD` puts each key in all three lists, so the key found here is the last one for
        // position and for rotation.
        LastPositionKeyFrame = CurrentKeyFrame;
        NextPositionKeyFrame = FirstAfter(BonePositionKeyFrames, frameNumber);
        LastRotationKeyFrame = CurrentKeyFrame;
        NextRotationKeyFrame = FirstAfter(BoneRotationKeyFrames, frameNumber);
    }
    ChooseNextKeyFrame();
}

void Group::ChooseNextKeyFrame() {
    const BoneKeyFrame* position = NextPositionKeyFrame;
    const BoneKeyFrame* rotation = NextRotationKeyFrame;
    // On a tie the position key is chosen. With no next key at all, both `NextKeyFrame` and the
    // curves become null.
    NextKeyFrame = position && rotation ? (rotation->FrameNumber < position->FrameNumber ? rotation : position)
                   : position           ? position
                                        : rotation;
    Interpolation = NextKeyFrame ? &NextKeyFrame->BoneInterpolation : nullptr;
}

// ---- Faces

const VMD::FaceKeyFrame* VMDReader::FaceKeyFrameGroup::GetKeyFrame(int frameNumber) {
    const int previous = frameNumberCash;
    frameNumberCash = frameNumber;
    const auto frameOf = [](const FaceKeyFrame* key) { return static_cast<int64_t>(key->FrameNumber); };
    if (hasLookedUp && static_cast<int64_t>(frameNumber) == static_cast<int64_t>(previous) + 1) {
        if (!NextMorphKeyFrame) return nullptr;
        // The next key is later than the previous frame, so after one step it is either here or
        // still ahead.
        if (frameOf(NextMorphKeyFrame) == frameNumber) {
            // Of two keys on one frame the later in the file stands, as it does when the frame is jumped to.
            LastMorphKeyFrame = CurrentMorphKeyFrame = LastAtOrBefore(FaceKeyFrames, frameNumber);
            NextMorphKeyFrame = FirstAfter(FaceKeyFrames, frameNumber);
        } else {
            CurrentMorphKeyFrame = nullptr;
        }
        return CurrentMorphKeyFrame;
    }
    hasLookedUp = true;
    CurrentMorphKeyFrame = LastMorphKeyFrame = nullptr;
    // Runs through the whole list, so the later of two equal keys overwrites the earlier. With
    // keys at 10, 20, 20 and 30, a jump to 20 makes the second 20 current, 10 the last and 30 the
    // next.
    for (const FaceKeyFrame* key : FaceKeyFrames) {
        if (frameOf(key) == frameNumber) CurrentMorphKeyFrame = key;
        if (frameOf(key) < frameNumber) LastMorphKeyFrame = key;
    }
    NextMorphKeyFrame = FirstAfter(FaceKeyFrames, frameNumber);
    return CurrentMorphKeyFrame;
}

// ---- The reader

VMDReader::VMDReader(const std::filesystem::path& filePath) : VMDReader(VMD(filePath)) {}

// The motion goes to the heap before `ReadVMD` takes pointers to its keys; its key lists must not
// change after that.
VMDReader::VMDReader(VMD motion) : rawVMD_(std::make_unique<VMD>(std::move(motion))) {
    for (int i = 0; i < BoneKeyFrameGroup::kBoneCount; ++i) BoneKeyFrameGroups[i].Name = static_cast<BoneNames>(i);
    ReadVMD();
}

Task<std::shared_ptr<VMDReader>> VMDReader::ReadVMDAsync(std::filesystem::path filePath) {
    return OnWorker([filePath = std::move(filePath)] { return std::make_shared<VMDReader>(filePath); });
}

void VMDReader::ReadVMD() {
    const auto& names = BoneKeyFrameGroup::StringBoneNames();
    for (const BoneKeyFrame& key : rawVMD_->BoneKeyFrames) {
        const auto name = std::ranges::find(names, key.Name);
        // Names are matched exactly. A key of a bone outside the standard list stays in the raw
        // motion but joins no group and does not count towards `FrameCount`.
        if (name == names.end()) continue;
        BoneKeyFrameGroup& group = BoneKeyFrameGroups[name - names.begin()];
        group.BoneKeyFrames.push_back(&key);
        // Every key places its bone, also at the origin: a centre that comes back to stand at a key stands there,
        // rather than passing it on the way between the keys that moved it.
        group.BonePositionKeyFrames.push_back(&key);
        group.BoneRotationKeyFrames.push_back(&key);
    }
    bool hasKeys = false;
    for (BoneKeyFrameGroup& group : BoneKeyFrameGroups) {
        SortByFrame(group.BoneKeyFrames);
        SortByFrame(group.BonePositionKeyFrames);
        SortByFrame(group.BoneRotationKeyFrames);
        if (group.BoneKeyFrames.empty()) continue;
        // The first group with keys replaces the initial -1 instead of being compared with it, so
        // that -1 does not win over keys that all lie at negative frames.
        FrameCount = hasKeys ? std::max(FrameCount, group.BoneKeyFrames.back()->FrameNumber)
                             : group.BoneKeyFrames.back()->FrameNumber;
        hasKeys = true;
    }
    // Faces are grouped also for a file that moves no bone: lip movements and expressions often come in a file of
    // their own, beside the dance.
    for (const FaceKeyFrame& key : rawVMD_->FaceKeyFrames) {
        // The first key of a morph creates its group. The keys are not sorted here, as the motion
        // already holds them by frame.
        FaceKeyFrameGroup& group = FaceKeyFrameGroups[key.MorphName];
        group.MorphName = key.MorphName;
        group.FaceKeyFrames.push_back(&key);
    }
}

Vec3 VMDReader::InterporatePosition(VMDReader& vmdReader, BoneNames boneName, int frameNumber) {
    const BoneKeyFrameGroup& group = vmdReader.GetBoneKeyFrameGroup(boneName);
    const BoneKeyFrame* last = group.LastPositionKeyFrame;
    const BoneKeyFrame* next = group.NextPositionKeyFrame;
    // After its last key a bone stays where that key put it.
    if (!next) return last ? last->Position : Vec3{};
    const Vec3 from = last ? last->Position : Vec3{};
    // Before its first key a bone moves from the default position at frame 0: with that key at 30,
    // frame 15 is half of the time, and the curve turns this into progress.
    const int begin = last ? last->FrameNumber : 0;
    Vec3 position;
    for (int axis = 0; axis < 3; ++axis) {
        // The axes 0 to 2 are the curve numbers of X, Y and Z, so each axis can ease differently.
        // From 0 to 8 with an eased progress of 0.25, an axis stands at 2.
        const float w = Eased(group.Interpolation, static_cast<Curve>(axis), frameNumber, begin, next->FrameNumber);
        position[axis] = from[axis] + w * (next->Position[axis] - from[axis]);
    }
    return position;
}

Quat VMDReader::InterporateRotation(VMDReader& vmdReader, BoneNames boneName, int frameNumber) {
    const BoneKeyFrameGroup& group = vmdReader.GetBoneKeyFrameGroup(boneName);
    const BoneKeyFrame* last = group.LastRotationKeyFrame;
    const BoneKeyFrame* next = group.NextRotationKeyFrame;
    if (!last && !next) return {};
    // The held rotation also goes through Euler angles, as the blended one does, so both come out
    // in the same form.
    if (!next) return RebuiltFromEuler(last->Rotation);
    const Quat from = last ? last->Rotation : Quat{};
    const int begin = last ? last->FrameNumber : 0;
    const float w = Eased(group.Interpolation, Curve::Rotation, frameNumber, begin, next->FrameNumber);
    return RebuiltFromEuler(Slerp(from, next->Rotation, w));
}

}  // namespace Kuvo3
