#include "import/motion/tolvane_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "import/mmd/model/mmd_human_bones.h"
#include "import/motion/human_anim_copier.h"
#include "platform/base/engine_local.h"
#include "platform/math/scalar.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/worker.h"

namespace Kuvo3 {
namespace {

using Names = TolvanePlayer::BoneNames;
using enum HumanBone;

/// The motion bones that the player drives, each on the humanoid bone that the shared table gives it. The hips'
/// parent stands in for the parent-of-all bone, and the feet appear twice: under the foot IK bones and under the
/// ankles.
constexpr Names kDrivenBones[] = {
    Names::センター, Names::全ての親, Names::上半身,   Names::上半身2,  Names::頭,       Names::首,
    Names::左肩,     Names::右肩,     Names::左腕,     Names::右腕,     Names::左ひじ,   Names::右ひじ,
    Names::左手首,   Names::右手首,   Names::左親指１, Names::右親指１, Names::左親指２, Names::右親指２,
    Names::左人指１, Names::右人指１, Names::左人指２, Names::右人指２, Names::左人指３, Names::右人指３,
    Names::左中指１, Names::右中指１, Names::左中指２, Names::右中指２, Names::左中指３, Names::右中指３,
    Names::左薬指１, Names::右薬指１, Names::左薬指２, Names::右薬指２, Names::左薬指３, Names::右薬指３,
    Names::左小指１, Names::右小指１, Names::左小指２, Names::右小指２, Names::左小指３, Names::右小指３,
    Names::左足ＩＫ, Names::右足ＩＫ, Names::左足,     Names::右足,     Names::左ひざ,   Names::右ひざ,
    Names::左足首,   Names::右足首,
};

/// One rate for every player of the running engine; the next engine starts again from the default.
struct SharedRate {
    float fps = TolvanePlayer::DefaultFPS;
};
float& SharedFPS() { return EngineLocal<SharedRate>().fps; }

bool IsZero(Vec3 v) { return LengthSquared(v) < 9.99999944e-11f; }

/// The motion frame at which playing ends: the last key of a bone or of a face, whichever comes later. A dance may
/// close on a blink or a smile after its last step, and lip movements and expressions often come in a file of their
/// own, which keys no bone.
int LastFrameOf(const Kuvo3::VMDReader& reader) {
    int64_t last = reader.FrameCount;
    for (const auto& [name, group] : reader.FaceKeyFrameGroups) {
        if (!group.FaceKeyFrames.empty()) last = std::max<int64_t>(last, group.FaceKeyFrames.back()->FrameNumber);
    }
    return static_cast<int>(std::min<int64_t>(last, std::numeric_limits<int>::max()));
}

/// A motion file is outside input, refused here before the figure takes it and loses the dance it had: one that keys
/// neither a standard bone nor a face (a camera motion, say) would leave the figure standing still, and one whose last
/// key lies far past any dance, as a damaged or forged frame number gives, would have the timeline cover every frame
/// up to it.
std::shared_ptr<Kuvo3::VMDReader> CheckedMotion(std::shared_ptr<Kuvo3::VMDReader> reader,
                                                const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (reader->FrameCount < 0 && reader->FaceKeyFrameGroups.empty()) {
        throw RefusedMotion(
            fmt::format("{} has no keys of the standard bones nor of faces: it moves no figure", file.string()),
            fmt::format("动作文件“{}”里没有角色骨骼或表情的关键帧，角色保留原来的动画。镜头动画请在 镜头 里添加",
                        name));
    }
    if (const int last = LastFrameOf(*reader); last > HumanAnimCopier::kMaxFrames) {
        throw RefusedMotion(fmt::format("{} is longer than the {} frames that a motion may have: its last key is at "
                                        "frame {}",
                                        file.string(), HumanAnimCopier::kMaxFrames, last),
                            fmt::format("动作文件“{}”的最后一个关键帧在第{}帧，动画最多{}帧（半小时），文件可能已损坏。"
                                        "角色保留原来的动画",
                                        name, last, HumanAnimCopier::kMaxFrames));
    }
    return reader;
}

}  // namespace

namespace TolvaneQuaternionExtentions {

Quat PlusRotation(Quat q1, Quat q2) { return Quat::Euler(q1.EulerAngles() + q2.EulerAngles()); }
Quat MinusRotation(Quat q1, Quat q2) { return Quat::Euler(q1.EulerAngles() - q2.EulerAngles()); }

}  // namespace TolvaneQuaternionExtentions

TolvanePlayer::TolvanePlayer() = default;
TolvanePlayer::~TolvanePlayer() = default;

Ref<Transform> TolvanePlayer::HumanBoneFor(const Animator& animator, BoneNames name) {
    if (name == Names::左足ＩＫ) return animator.GetBone(LeftFoot);
    if (name == Names::右足ＩＫ) return animator.GetBone(RightFoot);
    if (name == Names::None) return nullptr;
    const std::optional<HumanBone> bone =
        HumanBoneOfMMD(VMDReader::BoneKeyFrameGroup::StringBoneNames().at(static_cast<size_t>(name)));
    if (!bone) return nullptr;
    const Ref<Transform> found = animator.GetBone(*bone);
    // A rig with one chest bone has it play the upper chest.
    return !found && *bone == UpperChest ? animator.GetBone(Chest) : found;
}

float TolvanePlayer::FPS() { return SharedFPS(); }
void TolvanePlayer::SetFPS(int fps) { SharedFPS() = static_cast<float>(fps); }

void TolvanePlayer::OnCreate() {
    if (humanBoneTransformDictionary.empty()) BuildBoneTables();
    startAction_();
}

void TolvanePlayer::BuildBoneTables() {
    animator_ = GetComponent<Animator>();
    transformDictionary.clear();
    humanBoneTransformDictionary.clear();
    Transform& top = animator_ ? animator_->GetTransform() : GetTransform();

    // Depth first, parents before children; a name that is taken hides its whole branch.
    const auto visit = [this](auto& self, Transform& node) -> void {
        if (!transformDictionary.try_emplace(node.GetObject().name, node).second) return;
        for (int i = 0; i < node.ChildCount(); ++i) self(self, node.Child(i));
    };
    visit(visit, top);

    for (const Names name : kDrivenBones) {
        Ref<Transform> bone;
        if (animator_ && animator_->IsHuman()) {
            if (name == Names::全ての親) {
                const Ref<Transform> hips = animator_->GetBone(Hips);
                bone = hips ? hips->Parent() : nullptr;
            } else {
                bone = HumanBoneFor(*animator_, name);
            }
        }
        humanBoneTransformDictionary.emplace_back(name, bone);
    }
}

void TolvanePlayer::Play(std::shared_ptr<Kuvo3::VMDReader> vmdReader, int frameNumber) {
    if (!vmdReader) throw Error("There is no motion to play");
    const Ref<Animator> animator = GetComponent<Animator>();
    if (!animator || !animator->IsHuman()) throw Error("{} has no humanoid to play a motion on", GetName());
    // A figure that is hidden has not been set up yet, and may be given her motion all the same.
    if (humanBoneTransformDictionary.empty()) BuildBoneTables();
    animator_ = animator;
    animator_->SetEnabled(false);
    EnforceInitialPose(animator_.Get(), true);
    vmdReader_ = std::move(vmdReader);
    motionFile_.clear();
    lastFrame_ = LastFrameOf(*vmdReader_);

    // The parts of the last motion hold its ghosts, so they all go before anything new is built. Its faces go back
    // to how they were, as its bones went back to rest above, before the new motion takes them.
    if (morphPlayer_) morphPlayer_->GiveBack();
    morphPlayer_.reset();
    upperBodyAnimation_.reset();
    lowerBodyAnimation_.reset();
    centerAnimation_.reset();
    for (std::unique_ptr<FootIK>* ik : {&leftFootIK, &rightFootIK}) {
        if (*ik) (*ik)->Destroy();
        ik->reset();
    }
    for (std::unique_ptr<ToeIK>* ik : {&leftToeIK, &rightToeIK}) {
        if (*ik) (*ik)->Destroy();
        ik->reset();
    }
    if (boneGhost_) boneGhost_->Destroy();
    boneGhost_.reset();

    boneGhost_ = std::make_unique<BoneGhost>(*animator_, humanBoneTransformDictionary);
    morphPlayer_ = std::make_unique<MorphPlayer>(GetObject(), vmdReader_);
    upperBodyAnimation_ = std::make_unique<UpperBodyAnimation>(*animator_, vmdReader_, *boneGhost_, LeftUpperArmTwist,
                                                               RightUpperArmTwist);
    lowerBodyAnimation_ = std::make_unique<LowerBodyAnimation>(*animator_, vmdReader_, *boneGhost_);
    centerAnimation_ = std::make_unique<CenterAnimation>(vmdReader_, *animator_, *boneGhost_);
    leftFootIK = std::make_unique<FootIK>(vmdReader_, *animator_, *boneGhost_, FootIK::Feet::LeftFoot, LeftFootOffset);
    rightFootIK =
        std::make_unique<FootIK>(vmdReader_, *animator_, *boneGhost_, FootIK::Feet::RightFoot, RightFootOffset);
    // A side without a toes bone has no direction to turn the foot to, so it goes without toe IK.
    if (animator_->GetBone(LeftToes)) {
        leftToeIK = std::make_unique<ToeIK>(vmdReader_, *animator_, *boneGhost_, ToeIK::Toes::LeftToe);
    }
    if (animator_->GetBone(RightToes)) {
        rightToeIK = std::make_unique<ToeIK>(vmdReader_, *animator_, *boneGhost_, ToeIK::Toes::RightToe);
    }

    frameNumber_ = std::max(frameNumber, 0);
    internalFrameNumber = static_cast<float>(frameNumber_);
    lastFrameNumber = -1;
    Play();
}

void TolvanePlayer::Play(const std::filesystem::path& filePath) {
    auto reader = CheckedMotion(std::make_shared<Kuvo3::VMDReader>(filePath), filePath);
    vmdReader_ = reader;
    Play(std::move(reader), 0);
    motionFile_ = filePath;
}

void TolvanePlayer::Play(const std::filesystem::path& filePath, std::function<void()> endAction) {
    SetEndAction(std::move(endAction));
    Play(filePath);
}

void TolvanePlayer::Play(const std::filesystem::path& filePath, bool useParentOfAll) {
    UseParentOfAll = useParentOfAll;
    Play(filePath);
}

void TolvanePlayer::Play(const std::filesystem::path& filePath, bool useParentOfAll, std::function<void()> endAction) {
    SetEndAction(std::move(endAction));
    Play(filePath, useParentOfAll);
}

Routine TolvanePlayer::PlayAsync(std::filesystem::path filePath) {
    // The caller's routine may outlive this player, which can be deleted while the motion is read.
    const Ref<TolvanePlayer> self = *this;
    auto reading = Kuvo3::VMDReader::ReadVMDAsync(filePath);
    std::shared_ptr<Kuvo3::VMDReader> reader = CheckedMotion(co_await reading, filePath);
    if (!self) throw Error("The figure that the motion was read for is gone");
    vmdReader_ = reader;
    Play(std::move(reader), 0);
    motionFile_ = std::move(filePath);
}

Routine TolvanePlayer::PlayAsync(std::filesystem::path filePath, std::function<void()> endAction) {
    SetEndAction(std::move(endAction));
    co_await PlayAsync(std::move(filePath));
}

Routine TolvanePlayer::PlayAsync(std::filesystem::path filePath, bool useParentOfAll) {
    UseParentOfAll = useParentOfAll;
    co_await PlayAsync(std::move(filePath));
}

Routine TolvanePlayer::PlayAsync(std::filesystem::path filePath, bool useParentOfAll, std::function<void()> endAction) {
    SetEndAction(std::move(endAction));
    co_await PlayAsync(std::move(filePath), useParentOfAll);
}

void TolvanePlayer::Play() {
    isEnd_ = false;
    isPlaying_ = true;
}

void TolvanePlayer::Play(std::function<void()> endAction) {
    SetEndAction(std::move(endAction));
    Play();
}

void TolvanePlayer::Pause() { isPlaying_ = false; }

void TolvanePlayer::Stop() {
    isPlaying_ = false;
    isEnd_ = true;
    animator_ = GetComponent<Animator>();
    if (animator_) animator_->SetEnabled(true);
}

void TolvanePlayer::SetStartAction(std::function<void()> startAction) {
    startAction_ = startAction ? std::move(startAction) : [] {};
}

void TolvanePlayer::SetEndAction(std::function<void()> endAction) {
    endAction_ = endAction ? std::move(endAction) : [] {};
}

void TolvanePlayer::EnforceInitialPose(const Animator* animator, bool aPose) {
    if (!animator) {
        Log("EnforceInitialPose");
        Log("Animatorがnullです");
        return;
    }
    Transform& root = animator->GetTransform();
    const Pose before = root.WorldPose();
    root.SetWorldPose({});
    if (const Shared<Avatar>& avatar = animator->GetAvatar()) {
        for (const RestNode& node : avatar->Skeleton()) {
            const auto found = transformDictionary.find(node.name);
            if (found == transformDictionary.end() || !found->second) continue;
            found->second->SetLocalPosition(node.local.position);
            found->second->SetLocalRotation(node.local.rotation);
        }
    }
    root.SetWorldPose(before);

    const Ref<Transform> leftArm = animator->GetBone(LeftUpperArm), rightArm = animator->GetBone(RightUpperArm);
    if (aPose && animator->IsHuman() && leftArm && rightArm) {
        leftArm->Rotate(Quat::AngleAxis(30, root.Forward()), Space::World);
        rightArm->Rotate(Quat::AngleAxis(-30, root.Forward()), Space::World);
    }
}

void TolvanePlayer::AnimateBody(int f) {
    if (UseParentOfAll) {
        AnimateParentOfAll(f);
        InterpolateParentOfAll(f);
    }
    if (upperBodyAnimation_) {
        upperBodyAnimation_->AnimateUpperBody(f);
        upperBodyAnimation_->InterpolateUpperBody(f);
    }
    if (lowerBodyAnimation_) {
        lowerBodyAnimation_->AnimateLowerBody(f);
        lowerBodyAnimation_->InterpolateLowerBody(f);
    }
    if (centerAnimation_) {
        centerAnimation_->AnimateAndInterpolate(f);
        centerAnimation_->Complement(f);
    }
    if (boneGhost_) {
        boneGhost_->GhostParentOfAll();
        boneGhost_->GhostAllChildren();
    }
    for (FootIK* ik : {leftFootIK.get(), rightFootIK.get()}) {
        if (ik) ik->IK(f);
    }
    for (FootIK* ik : {leftFootIK.get(), rightFootIK.get()}) {
        if (ik) ik->InterpolateIK(f);
    }
    for (ToeIK* ik : {leftToeIK.get(), rightToeIK.get()}) {
        if (ik) ik->IK(f);
    }
    for (ToeIK* ik : {leftToeIK.get(), rightToeIK.get()}) {
        if (ik) ik->InterpolateIK(f);
    }
}

void TolvanePlayer::AnimateParentOfAll(int f) {
    if (!boneGhost_ || !boneGhost_->ParentOfAllGhost) return;
    Transform& ghost = *boneGhost_->ParentOfAllGhost;
    if (const auto* key = vmdReader_->GetBoneKeyFrame(Names::全ての親, f)) {
        if (!IsZero(key->Position)) ghost.SetLocalPosition(key->Position * DefaultBoneAmplifier);
        ghost.SetLocalRotation(TolvaneQuaternionExtentions::PlusRotation({}, key->Rotation));
    }
}

void TolvanePlayer::InterpolateParentOfAll(int f) {
    if (!boneGhost_ || !boneGhost_->ParentOfAllGhost) return;
    Transform& ghost = *boneGhost_->ParentOfAllGhost;
    ghost.SetLocalPosition(DefaultBoneAmplifier *
                           Kuvo3::VMDReader::InterporatePosition(*vmdReader_, Names::全ての親, f));
    ghost.SetLocalRotation(Kuvo3::VMDReader::InterporateRotation(*vmdReader_, Names::全ての親, f));
}

void TolvanePlayer::SavePose(std::vector<LocalPose>& pose) const {
    pose.resize(humanBoneTransformDictionary.size());
    for (size_t i = 0; i < humanBoneTransformDictionary.size(); ++i) {
        if (const Ref<Transform>& bone = humanBoneTransformDictionary[i].second)
            pose[i] = {bone->LocalPosition(), bone->LocalRotation()};
    }
}

void TolvanePlayer::BlendPoses(float t) {
    for (size_t i = 0; i < humanBoneTransformDictionary.size() && i < nowPose.size() && i < nextPose.size(); ++i) {
        const Ref<Transform>& bone = humanBoneTransformDictionary[i].second;
        if (!bone) continue;
        bone->SetLocalPosition(Lerp(nowPose[i].position, nextPose[i].position, t));
        bone->SetLocalRotation(Lerp(nowPose[i].rotation, nextPose[i].rotation, t));
    }
}

void TolvanePlayer::Update() {
    if (!isPlaying_ || !vmdReader_) return;
    if (frameNumber_ < lastFrame_) {
        if (frameNumber_ != lastFrameNumber) {
            lastFrameNumber = frameNumber_;
            AnimateBody(frameNumber_);
            SavePose(nowPose);
            AnimateBody(frameNumber_ + 1);
            SavePose(nextPose);
            if (morphPlayer_) morphPlayer_->Morph(frameNumber_);
        }
        BlendPoses(Clamp01(internalFrameNumber - static_cast<float>(frameNumber_)));
        internalFrameNumber += FPS() * Clock::DeltaTime();
        frameNumber_ = ToInt(internalFrameNumber);
    } else if (IsLoop) {
        JumpToFrame(0);
    } else {
        isPlaying_ = false;
        isEnd_ = true;
        endAction_();
    }
}

void TolvanePlayer::JumpToFrame(int frameNumber) {
    lastFrameNumber = -1;
    frameNumber_ = std::max(frameNumber, 0);
    internalFrameNumber = static_cast<float>(frameNumber_);
    if (!vmdReader_) return;
    AnimateBody(frameNumber_);
    if (morphPlayer_) morphPlayer_->Morph(frameNumber_);
}

void TolvanePlayer::ShowMoment(double frame) {
    const double at = std::clamp(frame, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    // A moment a hair short of a whole frame, as a rate conversion gives, is that frame.
    const int whole = ToInt(std::floor(at + 1e-6));
    const double t = at - whole;
    // Past the last frame the motion holds its last pose, as playing ends on it.
    if (!vmdReader_ || t <= 1e-4 || whole >= lastFrame_) {
        JumpToFrame(whole);
        return;
    }
    // The poses of both frames are kept, as playing keeps them, so that playing on from here blends on smoothly.
    frameNumber_ = whole;
    internalFrameNumber = static_cast<float>(at);
    lastFrameNumber = whole;
    AnimateBody(whole);
    SavePose(nowPose);
    AnimateBody(whole + 1);
    SavePose(nextPose);
    if (morphPlayer_) morphPlayer_->Morph(whole);
    BlendPoses(static_cast<float>(t));
}

void TolvanePlayer::ShowFace() {
    if (!morphPlayer_) return;
    morphPlayer_->Forget();
    morphPlayer_->Morph(frameNumber_);
}

std::optional<float> TolvanePlayer::FaceBeforeMotion(const SkinnedMeshRenderer& mesh, int shape) const {
    const MorphPlayer::MorphDriver* driver = morphPlayer_ ? morphPlayer_->DriverOf(mesh, shape) : nullptr;
    return driver ? std::optional(driver->WeightBefore()) : std::nullopt;
}

}  // namespace Kuvo3
