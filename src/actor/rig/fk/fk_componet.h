#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "actor/rig/fk/eye_aim_cst.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_config.h"
#include "core/events/event_key.h"
#include "core/layers.h"
#include "platform/base/ordered_map.h"
#include "platform/humanoid/human_pose.h"
#include "platform/math/shapes.h"

namespace platform {
class Animator;
class BoneCloth;
}  // namespace platform

namespace Kuvo3 {
class KuvoActor;
}

namespace KuvoLab {

class FKPhysic;

/// The groups of bone handles that are shown and hidden together.
enum class FkShowType { None, MainBone, HairBone, ClothBone, OtherBone };
std::span<const std::string_view> NamesOf(FkShowType);

/// The handles of the bones of an actor or of a rigged prop, on its model; and an actor's finger sliders, gaze and
/// swinging bones.
///
/// Whatever a model lacks is passed over. The lists of handles only grow, so the handles of a garment that has been
/// taken off stay in them as empty references.
class FKComponet final : public Component {
public:
    // The events that the rig hears while it is bound.
    static constexpr EventKey<> CHANGE_FINGERS_START{"CHANGE_FINGERS_START"};
    static constexpr EventKey<FingerType, float, bool> CHANGE_FINGERS{"CHANGE_FINGERS"};  ///< `OnChangeFinger`
    static constexpr EventKey<> CHANGE_FINGERS_END{"CHANGE_FINGERS_END"};
    static constexpr EventKey<> SAVE_FINGER_MIN{"SAVE_FINGER_MIN"};
    static constexpr EventKey<> SAVE_FINGER_MAX{"SAVE_FINGER_MAX"};

    static constexpr int fkLM = Layer::kFkHandles;

    // ---- Set before `Init`, for an actor

    bool isHuman = true;
    std::map<BonePath, Ref<Transform>> fkNodes;  ///< Those of the IK rig. An empty entry counts as absent.

    Ref<IKComponent> ik;  ///< Empty on a prop.
    std::string actId;
    bool canUpdate = false;  ///< It is bound, as the current actor's is.

    std::map<FkShowType, std::vector<Ref<FKBone>>> allBoneDic;  ///< Every handle is in one group.
    std::vector<Ref<FKBone>> handfoot;                          ///< Hands, fingers, toes and eyes,
    std::vector<Ref<FKBone>> bodyBones;                         ///< and the other bound bones.
    std::vector<Ref<FKBone>> spineBones;                        ///< From the hips upwards.
    std::vector<Ref<FKPhysic>> physics;

    // The T-pose, in the world as the actor stood when it was built.
    std::map<BonePath, Quat> tPoseBoneParentRotation;
    Vec3 tposeHipsWorldPosition, tposeHipsForward, tposeHipsRight, tposeHipsUp;
    Quat tposeHipslocalRotation;

    /// Builds the handles: of an actor's bones, or without `iKComponent` of whatever bones the model's skins have.
    void Init(Ref<IKComponent> iKComponent, const std::string& id);
    /// Gives a handle to a bone outside the bound skeleton, such as one of a garment. It is inactive and in no group.
    FKBone& AddSimHandle(Transform& bone);
    void AddFkBoneToDic(FkShowType ft, Ref<FKBone> fb);

    void BindEvent();
    void UnBindEvent();

    Ref<KuvoActor> GetActor() const;
    /// The bones of a model that is no humanoid which get no handle, nor does anything below them.
    const std::vector<std::string>& GetBoneMask();

    // ---- Display

    bool isShow = false;  ///< The argument of the last `Show`.
    int fkShowType = 2;   ///< Has a bit for each `FkShowType` that is displayed.

    /// Also switches the objects of the hands and the toes, with all that hangs on them.
    void Show(bool _isShow);
    /// Activates the handles of the displayed groups, or none, and deactivates the rest.
    void UpdateFkShowByType(bool show);
    void SetAllFKActive(bool show) { UpdateFkShowByType(show); }
    void SetFkShowType(int v);
    /// Shows the active handles of the displayed groups, or none.
    void SetAllFKShow(bool show);
    /// Lets the main handles of bones outside the bound skeleton be shown, or not.
    void SwitchBone(bool canShow);
    /// Shows or hides the handles and the controls of the body, as opposed to those of hands and feet.
    void SetBody(bool canShow);
    /// Switches the watchers of `physics`.
    void SetDectectHandFoot(bool isDectect);
    void OpenGlobalFKLock(bool /*isLimit*/) {}

    // ---- Style: tubes or faceted bones, as the preference `IsAiBone` says at the moment

    Shared<Mesh> BoneModel() const;
    const Shared<Material>& boneMaterial();  ///< This rig's own.
    Shared<Material> select_boneMaterial() const;
    float BoneSize(MeshSize sizeType) const;
    /// Rebuilds the handles in the preferred style, at their natural thickness.
    void UpdateBoneShow();

    // Opacity and thickness, as sliders from 0 to 100.
    int FkAlpha() const;
    void SetFkAlpha(int v);
    int FKSize() const;
    void SetFKSize(int v);
    void UpdateBoneSizeAndAlpha(float scale);

    // ---- Picking and highlighting

    Ref<Transform> nearBone;                     ///< The last result of `GetNearestBone`.
    std::vector<Ref<Transform>> curSelectBones;  ///< The selected bone, then those highlighted with it.

    /// The bone of the nearest handle under a point of the main camera's picture, through whatever else is there. Empty
    /// when there is none, or when that handle may not be shown.
    Ref<Transform> GetNearestBone(Vec3 screenPoint);
    /// The same without touching `nearBone`. `kind` is set when a handle is hit.
    Ref<Transform> GetNearBone2(Vec3 screenPoint, HumanBone& kind) const;

    /// In single selection, earlier highlights go.
    void OnBoneSelected(Ref<Transform> bone, bool isSelect);
    /// For `nearBone`; earlier highlights stay.
    void UpdateSelectShow(bool isSelect);
    void ClearSelect();

    // ---- Looking up. Each is empty, or `None`, when there is no such thing.

    Ref<Transform> GetBone(HumanBone kind) const;
    Ref<FKBone> GetBone(BonePath path) const;
    std::pair<BonePath, Ref<Transform>> GetBonePathByName(std::string_view boneName) const;
    /// Whether some `BonePath` leads to it.
    bool IsBone(Ref<Transform> tran) const;

    // In the world. A hand's box takes in its fingers.
    Bounds GetHeadBounds() const;
    Bounds GetLeftHandBounds() const;
    Bounds GetRightHandBounds() const;
    Bounds GetActorBounds() const;

    /// The tables are read at their first use, which throws when one is missing or malformed.
    static const std::map<BonePath, FK2IKConfig>& GetFKIKConfig();
    static const std::vector<FingerConfig>& GetFingerConfig();
    const BoneLimitData* GetBoneLimit(BonePath path);
    void LoadLimitConfig();

    // ---- Pose

    HumanPose bindPose;  ///< What the finger sliders start from.

    /// Notes the local positions of the bound bones, and puts them back.
    void SaveBonePos(bool includeHips);
    void LoadBonePos();
    /// Lets the typed angles of all handles follow their rotations by the shortest way.
    void UpdateEulerAngles();
    void UpdateBindPose();
    /// Returns all main bones to rest, and the controls with them.
    void ResetOriginpose();

    // ---- Finger sliders, from 0 to 100, where 50 is the bind pose

    bool isExternalUpdate = false;    ///< A slider has been moved.
    std::function<void()> updateDel;  ///< From then on, called after the animation of each frame.

    void OnChangeFinger(FingerType type, float value, bool isrightHand);
    float GetFingerValue(FingerType type, bool isRight) const;
    /// Reads the sliders back from the pose, and tells the editor.
    void UpdateFingerValue();
    static float MapValueToSlider(float muscle) { return (muscle + 1) * 0.5f * 100; }
    /// How far from 50 a slider was when it last moved the muscle.
    float GetDriverHistory(int muscle, FingerType type, bool isRight) const;
    void SetDriverHistory(int muscle, FingerType type, bool isRight, float offset);

    // ---- Gaze. A model without both eye bones has none: it looks straight ahead, and the setters do nothing.

    bool hasEye = false;
    std::optional<EyeAimCst> leftEye, rightEye;
    Ref<Transform> eyeCtrlTran;  ///< The gaze target, which moves with the head.
    Vec3 eyeCtrlOriginPos;
    bool lookAtCamera = false;  ///< The target follows the current camera while the rig is bound.
    bool synchGaze = true;      ///< Setting one eye sets both.

    /// See `EyeAimCst`.
    Vec2 GetEyeCtrlAngle(bool isLeft) const;
    void SetEyeCtrlAngle(bool isLeft, float xPre, float yPre);
    void SetEyeCtrlAngle(bool isLeft, Vec3 offset, float rotateAmount);
    /// The target's place on the head. It cannot be set while it follows the camera.
    Vec3 GetEyeCtrlPos() const;
    void SetEyeCtrlPos(Vec3 p);
    /// Lets the swinging bones follow physics, or holds them still.
    void SetIsRududeBone(bool isOn);
    void UpdateEyeCtrlPos();
    void ResetEyeCtrl();

    // ---- Hair and cloth

    bool isOpenDynamics = true;  ///< This actor's own switch.
    std::vector<Ref<BoneCloth>> cloths;
    std::vector<Ref<FKBone>> simBones;   ///< The handles of the bones of `cloths`,
    std::vector<Ref<FKBone>> dyfkBones;  ///< and of the spring bones.

    /// Whether both the actor's switch and the preference are on.
    bool openSim() const;
    void SetIsSimBone(bool isSim);
    /// Brings all cloth and spring bones in line with `openSim`.
    void UpdateSimBoneState();
    /// Replaces each of `cloths` by one that starts from the present pose.
    void RebuildSims();
    /// The same, for a tool that has just moved the bones of the figure's hair or clothes.
    void RebuildRududeCloth2() { RebuildSims(); }
    void AddClothToDic(Ref<BoneCloth> cloth);

    Ref<FKBone> GetSimBoneByName(std::string_view boneName) const;
    Ref<BoneCloth> GetBoneClothByName(std::string_view bcName) const;

    using SimBoneVisitor = std::function<void(const std::string& name, int depth, bool isLeaf)>;
    /// Lists the swinging bones as trees, parents first. A root never counts as a leaf.
    void GetSimBonesData(const SimBoneVisitor& cb) const;
    static void ScanSimBones(const Transform& root, int depth, const SimBoneVisitor& cb);

private:
    /// The sliders of one hand.
    struct Hand {
        std::map<FingerType, float> values;
        std::map<int, OrderedMap<FingerType, float>> history;  // By muscle.
    };

    void OnCreate() override;
    void Update() override;
    void RunExternalUpdate();

    FKBone& AddHandle(Transform& bone, bool isSim, BonePath path = BonePath::None);
    void BuildHumanHandles();
    void SortHumanHandle(FKBone& handle);
    void RecordTPose();
    void BuildOtherHandles();
    void BuildGenericHandles();
    void InitSim();
    void GenerateEye();

    Ref<Animator> HumanAnimator() const;
    Ref<Transform> Node(BonePath path) const;
    std::span<const Ref<FKBone>> MainBones() const;
    bool IsDisplayed(FkShowType group) const { return (fkShowType >> static_cast<int>(group)) & 1; }
    void Highlight(Transform& bone, bool isSelect);
    Bounds BoundsOfBones(BonePath root, BonePath first, BonePath last) const;

    /// Calls `action(handle, group)` for each handle that is still there.
    template <class Action>
    void ForEachHandle(Action action) const {
        for (const auto& [group, handles] : allBoneDic) {
            for (const Ref<FKBone>& handle : handles) {
                if (handle) action(*handle, group);
            }
        }
    }

    void OnChangeFingerStart();
    void OnChangeFingerEnd();
    void OnSaveFingerMin() { RecordFingerBounds(minDict); }
    void OnSaveFingerMax() { RecordFingerBounds(maxDict); }
    void RecordFingerBounds(std::map<int, float>& bounds) const;
    void ReleaseFingerChains(bool isRight);
    float DriveMuscle(int muscle, FingerType type, float value, bool isRight);

    Shared<Material> aiBoneMat, sysBoneMat;
    float fkAlpha = 1;
    float fkSize = 1;
    std::optional<std::vector<std::string>> boneMask;
    std::optional<std::map<BonePath, BoneLimitData>> limitData;
    std::map<BonePath, Vec3> bonePosDic;
    std::array<Hand, 2> hands_;             // Left, then right.
    std::map<int, float> minDict, maxDict;  // By muscle; -1 and 1 where there is none.
};

}  // namespace KuvoLab
