#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "import/vmd/vmd_reader.h"
#include "platform/humanoid/animator.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace Kuvo3 {

/// Sums of Euler angles, in degrees about z, then x, then y: how motion rotations are layered.
namespace TolvaneQuaternionExtentions {
/// The rotation whose Euler angles are those of `q1` plus those of `q2`.
Quat PlusRotation(Quat q1, Quat q2);
/// The rotation whose Euler angles are those of `q1` minus those of `q2`.
Quat MinusRotation(Quat q1, Quat q2);
}  // namespace TolvaneQuaternionExtentions

/// A motion file that no figure can dance. The message is for the log and the host; `onScreen` tells the person.
class RefusedMotion : public Error {
public:
    RefusedMotion(const std::string& message, std::string onScreen)
        : Error("{}", message), onScreen(std::move(onScreen)) {}
    std::string onScreen;
};

/// Plays an MMD body motion on the humanoid model whose object it sits on, beside the model's animator.
///
/// For each whole motion frame the body is evaluated at that frame and the next, and display frames blend the two
/// captured poses. The motion is carried onto the model through bone ghosts: bare objects in an MMD-like hierarchy
/// that the body parts pose and whose change of orientation is then copied onto the real bones, before foot and toe IK
/// adjust the legs. Main thread only.
class TolvanePlayer final : public Component {
public:
    using BoneNames = VMDReader::BoneNames;
    static constexpr float DefaultFPS = 30.0f;
    static constexpr float DefaultBoneAmplifier = 0.08f;

    class BoneGhost;
    class MorphPlayer;
    class UpperBodyAnimation;
    class LowerBodyAnimation;
    class CenterAnimation;
    class FootIK;
    class ToeIK;

    TolvanePlayer();
    ~TolvanePlayer() override;

    // ---- Settings a template or the editor may give

    bool IsLoop = false;         ///< At the end, jump back to frame 0 and keep playing.
    bool UseParentOfAll = true;  ///< Drive the motion's parent-of-all bone.
    Ref<Transform> LeftUpperArmTwist, RightUpperArmTwist;
    Vec3 LeftFootOffset, RightFootOffset;

    // ---- State

    /// Empty until a motion has been set up. Shared with whoever read it.
    const std::shared_ptr<Kuvo3::VMDReader>& GetVMDReader() const { return vmdReader_; }
    /// The file of the motion that was set up, as it was named; empty for a motion given as a reader.
    const std::filesystem::path& MotionFile() const { return motionFile_; }
    bool IsPlaying() const { return isPlaying_; }
    bool IsEnd() const { return isEnd_; }
    /// The current whole motion frame.
    int FrameNumber() const { return frameNumber_; }
    /// The motion frame at which playing ends: that of its last key, of a bone or of a face; -1 without a motion.
    int LastFrame() const { return lastFrame_; }
    /// Motion frames a second, one value for every player.
    /// The bone of a humanoid that a motion's key of this bone moves, by the shared MMD table; the foot under each foot
    /// IK bone; none for a bone that the humanoid lacks or the table leaves out.
    static Ref<Transform> HumanBoneFor(const Animator& animator, BoneNames name);
    static float FPS();
    static void SetFPS(int fps);
    Ref<Animator> GetAnimator() const { return animator_; }
    /// The bones of the motion that are driven, with the model's bone for each (empty where it has none), in the
    /// order in which every pass over them goes.
    const std::vector<std::pair<BoneNames, Ref<Transform>>>& HumanBoneTransforms() const {
        return humanBoneTransformDictionary;
    }
    /// Empty before the first motion.
    BoneGhost* GetBoneGhost() const { return boneGhost_.get(); }
    /// The weight that this blend shape had before the motion drove it, which the figure's own face keeps; none for a
    /// shape that the motion does not drive.
    std::optional<float> FaceBeforeMotion(const SkinnedMeshRenderer& mesh, int shape) const;

    // ---- Playback

    /// Sets the model up for this motion and starts at `frameNumber` (negative counts as 0). Nothing is posed until
    /// the next update or `JumpToFrame`.
    void Play(std::shared_ptr<Kuvo3::VMDReader> vmdReader, int frameNumber = 0);
    /// Reads the motion file at once; a file that cannot be read throws and changes nothing, and so does one that keys
    /// neither a standard bone nor a face, or whose last key lies past `HumanAnimCopier::kMaxFrames`, with
    /// `RefusedMotion`.
    void Play(const std::filesystem::path& filePath);
    void Play(const std::filesystem::path& filePath, std::function<void()> endAction);
    void Play(const std::filesystem::path& filePath, bool useParentOfAll);
    void Play(const std::filesystem::path& filePath, bool useParentOfAll, std::function<void()> endAction);
    /// For a routine to await: reads the file on a worker and sets the motion up on the main thread. A failed read, a
    /// motion refused as above, or a player deleted while the file is read, fails the routine and sets nothing up.
    Routine PlayAsync(std::filesystem::path filePath);
    Routine PlayAsync(std::filesystem::path filePath, std::function<void()> endAction);
    Routine PlayAsync(std::filesystem::path filePath, bool useParentOfAll);
    Routine PlayAsync(std::filesystem::path filePath, bool useParentOfAll, std::function<void()> endAction);
    /// Resumes from the current frame.
    void Play();
    void Play(std::function<void()> endAction);
    void Pause();
    /// Ends playback and hands the model back to its animator; `JumpToFrame` still poses it.
    void Stop();
    /// Poses the model exactly at that whole frame (negative counts as 0), at once.
    void JumpToFrame(int frameNumber);
    /// Poses the model at a moment of the motion's clock (negative counts as 0) as playing passes it: the whole frame
    /// at or before it blended towards the next one. `FrameNumber` and the face are those of that whole frame.
    void ShowMoment(double frame);
    /// Shows the motion's face at the current frame again, over whatever has set the blend shapes since.
    void ShowFace();

    void SetStartAction(std::function<void()> startAction);
    void SetEndAction(std::function<void()> endAction);

    /// Puts the model into its rest pose; with `aPose` the upper arms are lowered by 30 degrees.
    void EnforceInitialPose(const Animator* animator, bool aPose);

private:
    void OnCreate() override;
    void Update() override;
    /// The model's objects by name and the bones that the motion drives, from the animator as it stands.
    void BuildBoneTables();

    void AnimateBody(int frameNumber);
    void AnimateParentOfAll(int frameNumber);
    void InterpolateParentOfAll(int frameNumber);
    struct LocalPose {
        Vec3 position;
        Quat rotation;
    };
    void SavePose(std::vector<LocalPose>& pose) const;
    /// Poses the bones `t` of the way from the captured pose of the current frame to that of the next.
    void BlendPoses(float t);

    Ref<Animator> animator_;
    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    std::filesystem::path motionFile_;
    bool isPlaying_ = false;
    bool isEnd_ = false;
    int frameNumber_ = 0;
    int lastFrameNumber = -1;
    int lastFrame_ = -1;
    float internalFrameNumber = 0;
    std::function<void()> startAction_ = [] {}, endAction_ = [] {};

    std::unordered_map<std::string, Ref<Transform>> transformDictionary;
    std::vector<std::pair<BoneNames, Ref<Transform>>> humanBoneTransformDictionary;
    std::vector<LocalPose> nowPose, nextPose;  // One per row of `humanBoneTransformDictionary`.

    std::unique_ptr<BoneGhost> boneGhost_;
    std::unique_ptr<MorphPlayer> morphPlayer_;
    std::unique_ptr<UpperBodyAnimation> upperBodyAnimation_;
    std::unique_ptr<LowerBodyAnimation> lowerBodyAnimation_;
    std::unique_ptr<CenterAnimation> centerAnimation_;
    std::unique_ptr<FootIK> leftFootIK, rightFootIK;
    std::unique_ptr<ToeIK> leftToeIK, rightToeIK;
};

/// The retargeting layer: a ghost object per driven motion bone, hung as the MMD skeleton hangs, and a chain that
/// carries the parent-of-all bone. The body parts pose the ghosts; `GhostAllChildren` moves the real bones to them.
class TolvanePlayer::BoneGhost {
public:
    struct Ghost {
        Ref<Transform> ghost;  ///< Empty where the model lacks the bone.
        bool enabled = false;  ///< Only enabled ghosts are driven.
    };

    /// Throws when the hips' parent does not lead up to the animator's object.
    BoneGhost(const Animator& animator, const std::vector<std::pair<BoneNames, Ref<Transform>>>& boneDictionary);

    /// The ghost of a motion bone; an empty `ghost` for a bone that has no entry.
    const Ghost& GhostDictionary(BoneNames bone) const;
    /// The ghost's local position right after set-up; zero for bones that are not driven.
    Vec3 OriginalGhostLocalPositionDictionary(BoneNames bone) const;
    /// The ghost's world rotation right after set-up; the identity for bones that are not driven.
    Quat OriginalGhostRotationDictionary(BoneNames bone) const;
    /// The world rotation of the ghost's model bone right after set-up; the identity for bones that are not driven.
    Quat OriginalRotationDictionary(BoneNames bone) const;
    /// The motion bones that have entries, in the player's order.
    const std::vector<BoneNames>& Entries() const { return order_; }

    Ref<Transform> ParentOfAllGhost;  ///< Under the animator's object.
    /// What the parent of all moves, and the foot and toe IK hang under: the hips' parent, or the root's ghost where
    /// the hips hang straight under the model's root.
    Ref<Transform> ParentOfAllCarrier() const { return rootGhost == ParentOfAllGhost ? ParentOfAllGhost : hipsParent_; }

    /// Moves the hips' parent to the root ghost; nothing when that parent is the model's root, whose body the centre's
    /// ghost then carries.
    void GhostParentOfAll();
    /// Moves every driven bone to its ghost, parents before children.
    void GhostAllChildren();
    /// Removes every ghost object.
    void Destroy();

private:
    struct Entry {
        Ghost ghost;
        Ref<Transform> bone;
        Vec3 originalLocalPosition;
        Quat originalGhostRotation, originalRotation;
    };
    std::array<int, VMDReader::BoneKeyFrameGroup::kBoneCount + 1> index_{};  // Into `entries_`, -1 for none.
    std::vector<Entry> entries_;
    std::vector<BoneNames> order_;
    std::vector<int> writeOrder_;  // `entries_` with each bone after its ancestors.
    Ref<Transform> hipsParent_, rootGhost;
    std::vector<Ref<Transform>> strayGhosts_;
};

/// Shows the motion's face keys on the model's blend shapes of matching names.
class TolvanePlayer::MorphPlayer {
public:
    /// One blend shape of one mesh, driven by weights from 0 to 1.
    class MorphDriver {
    public:
        static constexpr float MorphAmplifier = 100.0f;
        MorphDriver(Ref<SkinnedMeshRenderer> mesh, int morphIndex);
        const Ref<SkinnedMeshRenderer>& SkinnedMesh() const { return mesh_; }
        int MorphIndex() const { return morphIndex_; }
        void Morph(float weightRate);
        /// Sets the blend shape back to the weight that it had when the driver was made.
        void GiveBack();
        float WeightBefore() const { return weightBefore_; }

    private:
        Ref<SkinnedMeshRenderer> mesh_;
        int morphIndex_;
        float weightBefore_ = 0;
    };

    MorphPlayer(SceneObject& model, std::shared_ptr<Kuvo3::VMDReader> vmdReader);
    /// Sets every driven blend shape to its weight at that frame. A weight depends only on the frame and the keys
    /// around it.
    void Morph(int frameNumber);
    /// Gives every driven blend shape back the weight that it had before this motion drove it, as a new motion is set
    /// up: a face that the new one does not key then shows as it was, not as the last motion left it.
    void GiveBack();
    /// The driver of that blend shape; null for one that is not driven.
    const MorphDriver* DriverOf(const SkinnedMeshRenderer& mesh, int shape) const;
    /// Shows the frame again on the next `Morph`, even the one shown last.
    void Forget() { frameNumber_ = -1; }
    /// The blend-shape names that are driven, with the morph that drives each.
    const std::vector<std::pair<std::string, std::string>>& MorphNames() const { return morphNames_; }

private:
    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    std::vector<std::pair<MorphDriver, const Kuvo3::VMDReader::FaceKeyFrameGroup*>> morphDrivers;
    std::vector<std::pair<std::string, std::string>> morphNames_;
    int frameNumber_ = -1;
};

/// Poses the ghosts of the trunk, head, arms, hands, fingers and toes.
class TolvanePlayer::UpperBodyAnimation {
public:
    UpperBodyAnimation(const Animator& animator, std::shared_ptr<Kuvo3::VMDReader> vmdReader, BoneGhost& boneGhost,
                       Ref<Transform> leftUpperArmTwist, Ref<Transform> rightUpperArmTwist);
    void AnimateUpperBody(int frameNumber);
    void InterpolateUpperBody(int frameNumber);

private:
    struct Row {
        BoneNames name;
        Ref<Transform> bone;
        float amplifier;
    };
    std::vector<Row> upperBoneTransformDictionary;  // In the order of every pass.
    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    BoneGhost& boneGhost_;
};

/// Poses the ghosts of both legs.
class TolvanePlayer::LowerBodyAnimation {
public:
    LowerBodyAnimation(const Animator& animator, std::shared_ptr<Kuvo3::VMDReader> vmdReader, BoneGhost& boneGhost);
    void AnimateLowerBody(int frameNumber);
    void InterpolateLowerBody(int frameNumber);

private:
    struct Row {
        BoneNames name;
        Ref<Transform> bone;
        float amplifier;
    };
    std::vector<Row> lowerBoneTransformDictionary;  // In the order of every pass.
    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    BoneGhost& boneGhost_;
};

/// Moves the body as a whole from the centre and groove bones, and puts the MMD lower-body bone on the legs alone.
class TolvanePlayer::CenterAnimation {
public:
    static constexpr BoneNames centerBoneName = BoneNames::センター;
    static constexpr BoneNames grooveBoneName = BoneNames::グルーブ;

    CenterAnimation(std::shared_ptr<Kuvo3::VMDReader> vmdReader, const Animator& animator, BoneGhost& boneGhost);
    /// Poses the centre ghost afresh from the centre and the groove.
    void AnimateAndInterpolate(int frameNumber);
    /// Adds the lower-body bone to the centre ghost, turning the legs about the waist, and keeps the upper body where
    /// it stands; after `AnimateAndInterpolate`.
    void Complement(int frameNumber);

private:
    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    Ref<Transform> hips_;
    BoneGhost& boneGhost_;
};

/// Which IK switch of the motion is on at a frame: the latest switch key at or before it that names the bone; on
/// without one.
class IKSwitch {
public:
    IKSwitch(const VMD& motion, std::string_view ikName);
    bool EnabledAt(int frame) const;

private:
    std::vector<std::pair<int, bool>> keys_;  // By frame; equal frames keep the file's order.
};

/// Bends one leg so that its foot reaches the target that the motion's foot IK bone moves.
class TolvanePlayer::FootIK {
public:
    enum class Feet { LeftFoot = 0, RightFoot = 1 };
    static constexpr std::string_view TargetName = "IKTarget";

    FootIK(std::shared_ptr<Kuvo3::VMDReader> vmdReader, const Animator& animator, const BoneGhost& boneGhost, Feet foot,
           Vec3 offset);
    void IK(int frameNumber);
    void InterpolateIK(int frameNumber);
    void SetIKEnable(int frame);
    void Destroy();

    bool Enable = true;
    Feet Foot;
    Vec3 Offset;
    Ref<Transform> HipTransform, KneeTransform, FootTransform, Target;

private:
    void IK();

    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    BoneNames footBoneName;
    IKSwitch switch_;
    struct LegRotations {
        Quat hip, knee, foot;
    };
    LegRotations boneOriginalRotationDictionary, boneOriginalLocalRotationDictionary;  // At construction.
    Vec3 firstLocalPosition, firstHipRight;
    Vec3 restHipToFoot;  // From the hip to the foot at construction, in the hip's own axes.
    float upperLegLength = 0, lowerLegLength = 0, legLength = 0, targetDistance = 0;
    /// A leg that rests bent, at construction in world axes: hip to knee, knee to foot, and the hip's right, about
    /// which the solver bends. None for a leg that rests straight.
    struct RestBend {
        Vec3 thigh, shin, axis;
    };
    std::optional<RestBend> restBend;
};

/// Orients one foot from the ankle bone, the toe IK bone and the turn of the foot IK bone.
class TolvanePlayer::ToeIK {
public:
    enum class Toes { LeftToe = 0, RightToe = 1 };
    static constexpr std::string_view ToeIKParentName = "IKParent", FootRotatorName = "FootRotator",
                                      ToeIKTargetName = "ToeIKTarget", FootGhostName = "FootGhost";

    /// The model must have the side's toes bone.
    ToeIK(std::shared_ptr<Kuvo3::VMDReader> vmdReader, const Animator& animator, const BoneGhost& boneGhost, Toes toe);
    void IK(int frameNumber);
    void InterpolateIK(int frameNumber);
    void SetIKEnable(int frame);
    void Destroy();

    bool FootIKEnable = true, ToeIKEnable = true;
    Toes Toe;
    Ref<Transform> FootTransform, ToeTransform, ParentOfAll;
    Ref<Transform> ToeIKParent, FootRotator, ToeIKTarget, FootGhost;

private:
    void IK();
    void TurnFoot(Quat rotation);

    std::shared_ptr<Kuvo3::VMDReader> vmdReader_;
    BoneNames footIKBoneName, toeIKBoneName, footBoneName;
    IKSwitch footSwitch_, toeSwitch_;
    Vec3 footToeOriginalVector;
};

}  // namespace Kuvo3
