#pragma once

#include <any>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "platform/math/color.h"
#include "platform/runtime/tween.h"
#include "viewport/bones/bone_point.h"

namespace platform {
class Camera;
class ImmediateBatch;
struct Ray;
}  // namespace platform

namespace KuvoLab {
class IKComponent;
class IKCtrl;
class PoseComponent;
}  // namespace KuvoLab

namespace Kuvo3 {

class CameraCom;
class InputCom;
class LayerCom;
class ModelSublineCom;
class ObjSelectCom;

/// Which handles of the bound actor show and can be picked.
enum class ShowBoneType { FK, IK, BLEND };

/// Shows and picks the posing handles of the one actor bound to it, normally the selected one: a point for each FK
/// bone handle and each IK control, each control drawn as a disc with a ring that faces the view; a centre disc on
/// the rig object and a two-band ring around the actor's root object; "L" and "R" beside the limb handles. It draws
/// on the camera service's `BONE` overlay and owns the touches of the `IKOrFK` control layer.
///
/// Unbound (`ikCom` empty), it draws, picks and changes nothing. After each binding the handles grow from nothing to
/// their full size in 0.1 s.
class OptModelIkCom final : public ComSingleton<OptModelIkCom> {
public:
    static constexpr std::string_view limitSwitchStr = "limitSwitchStr2022729";
    /// The root ring's outer radius, over `bigRadius`.
    static constexpr float kRootRingOuter = 1.1f;
    /// The height above her floor, over the rig's scale, below which a press on a bone is a press on the floor.
    static constexpr float kFloorReach = 0.12f;

    Color32 rootColor{255, 255, 255, 255};    ///< The root ring's outer band.
    Color32 rootRingColor{80, 80, 80, 255};   ///< Its inner band.
    Color32 selectedColor{255, 255, 0, 177};  ///< Selected handles, and the root ring while the gizmo is on the root.
    Color32 hideColor{255, 255, 255, 0};
    Color32 textColor{255, 0, 0, 255};  ///< Of the letters of `RenderText`.

    Ref<PoseComponent> poseCom;
    Ref<IKComponent> ikCom;  ///< The rig of the bound actor.

    std::vector<Shared<BonePoint>> curSelectBones;  ///< In order of selection.
    Shared<BonePoint> curClickBone;                 ///< Found by the last hit test.
    Shared<BonePoint> lastSelectBone;               ///< Selected or operated last.
    std::vector<Shared<BonePoint>> fkPoints;        ///< The FK bone points, then the IK handle points.
    int ikStartIndex = 0;                           ///< The first IK handle point: the number of FK points.
    int mIkStartIndex = 0;
    ShowBoneType curShowBoneType = ShowBoneType::BLEND;
    float ikActualRadius = 0;   ///< Thigh length times the rig's handle size, as of the last frame.
    bool isMove = false;        ///< A one-finger drag of the gizmo is running.
    bool slidesOnDrag = false;  ///< The press chose the root ring, and a drag from it slides the figure.

    Ref<InputCom> inputCom;
    Ref<CameraCom> cameraCom;
    Ref<LayerCom> layerCom;
    Ref<ObjSelectCom> selectCom;
    Ref<ModelSublineCom> modelSublineCom;

    /// The finger and toe tips, which get no FK point.
    static const std::map<BonePath, PoseEffectorType> ikHandAndFootDic;

    Ref<Camera> _renderCamera;   ///< Of the drawing in progress.
    bool isRenderObject = true;  ///< It draws; see `SetActive`.
    float scaleFactor = 0;       ///< Of every handle's radius, while the handles grow in.

    std::vector<Vec3> bigCircleVs, bigCircleRingVs;        ///< The root ring's outer and inner band.
    std::vector<Vec3> littleCircleVs, littleCircleRingVs;  ///< The centre disc and the ring around it.
    float littleRadius = 0, bigRadius = 0;                 ///< Before growing in.
    bool isSelectBigRadius = false, isSelectLittleRadius = false;
    bool isShowLittleCtrl = true;

    // ---- Settings of the posing panel's sliders, from 0 to 100. They need a bound actor and throw without one.

    int IkSize() const;
    void SetIkSize(int value);
    int IkAlpha() const;
    void SetIkAlpha(int value);
    int FKSize() const;
    void SetFKSize(int value);
    int FKAlpha() const;
    void SetFKAlpha(int value);

    /// The stored switch of joint rotation limits. Only the stored text "True" turns it on.
    bool UseRotateLimits() const { return useRotateLimits; }
    void SetUseRotateLimits(bool value);

    // ---- Binding and display

    /// Binds the overlay to the actor's rig, releasing the previous one; with none, or an actor without a rig, it is
    /// unbound.
    void SetTarget(Ref<Transform> actor);
    /// Whether the bound rig is the actor's own.
    bool IsTargetObj(const Transform& actor) const;
    /// Clears the point selection and takes the gizmo off the handle that it holds; an object keeps it.
    void SetCurShowBoneType(ShowBoneType type);
    /// Playback, recording and captures switch the overlay off while they run.
    void SetActive(bool isShow);
    /// Shows the FK handle meshes when the overlay is on and the mode has them or the skin is hidden.
    void UpdateBoneActive();
    /// The slice of `fkPoints` that the mode shows, from `first` up to but without `second`.
    std::pair<int, int> GetShowBoneRange() const;

    // ---- The point selection

    void ClearCurSelectBone();
    /// Selects or deselects the point of a control's own transform, or of a bone; nothing for another transform.
    void SetIsSelectTran(Ref<Transform> tran, bool isSelect);
    bool CurIsSelectBoneOrCtrl() const { return !curSelectBones.empty(); }
    /// From the current view camera to `pos`.
    Vec3 GetDis(Vec3 pos) const;
    void UpdateBoneLimitInfo(BonePath /*path*/) {}
    void ResetPose() {}
    void SetIKLockStatus(bool isLock);
    /// Shows or hides the bound actor's skin; her bone handles show while it is hidden, whatever the mode.
    void OnUpdateSkinActive(bool isShow);

    // ---- Drawing

    /// Rebuilds the discs and rings in place, facing the current view; runs once a frame after all updates.
    void UpdateGeometry();
    /// The overlay of one camera.
    void RenderObject(Camera& camera, ImmediateBatch& batch);
    /// A letter beside a limb handle within a metre of the view, "L" or "R" by the handle's side.
    void RenderText(ImmediateBatch& batch, const BonePoint& point, bool isOn) const;
    /// 360 points of a circle about `p`'s up axis, one for each degree.
    static void AddCircle(Vec3 origin, Vec3 axisDirection, float radius, std::vector<Vec3>& resultsBuffer,
                          const Transform& p);

    // ---- Picking (the pointer side)

    /// The hit test of the `IKOrFK` control layer: a handle, the centre disc or the root ring under the point.
    bool IsSelect(Vec3 mousePos);
    /// The last IK handle whose ring the ray passes through, or else the FK bone under the point.
    Shared<BonePoint> GetNearestBone(Vec3 mousePos);
    /// The rig object for the centre disc, the root object for the root ring or a point on the floor inside it, or
    /// empty.
    Ref<Transform> GetNearestCircle(Vec3 mousePos);
    void onClickDown(Vec3 inputPos);
    void onClick(Vec3 /*pos*/) {}
    void onOneTouchBegin(Vec3 tpos);
    void onOneTouchEnd(Vec3 pos);
    /// Hands a point to the selection and the gizmo, with the gizmo modes that the handle allows.
    void OptBone(Shared<BonePoint> bp, bool updateCtrl, bool addHistory);
    /// Selects the actor by its rig object or root object.
    void OptCircle(Ref<Transform> circleTran, bool addHistory);
    /// The current selection as an undo object; empty when nothing is selected.
    std::any GetHistoryLastBone() const;
    /// Restores a selection from an undo object. It never starts a drag.
    void OnTranSelectHistory(const std::any& obj);
    /// The gizmo modes that a control refuses when the host selects it.
    std::vector<pb::SublineOptMode> GetMaskByIKCtrl(const IKCtrl& ctrl) const;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnSetBoneShowMode(const pb::SetBoneShowMode& request);
    IKComponent& Rig() const;
    bool IsVisible(const BonePoint& point) const;
    /// Whether an IK point can take a press: a control that may be operated, shown now.
    bool IsPickable(const BonePoint& point) const;
    /// The hand control whose palm lies under the pointer, the nearer of the two; empty for none.
    Shared<BonePoint> PalmAt(Vec3 mousePos, const Camera& view) const;
    /// Whether a bone under the pointer gives the press to the root ring, by which the figure moves whole.
    bool YieldsToTheRing(const BonePoint& point, Vec3 mousePos);
    /// Whether the pointer's ray meets the bone's box low, within `kFloorReach` of the root's floor.
    bool IsPressedNearTheFloor(const Transform& bone, Vec3 mousePos) const;
    /// Whether a point lies on the floor of the root ring, inside its outer edge.
    bool IsOnTheRingsFloor(Vec3 point) const;
    /// Whether the ray meets the floor of the root ring, inside its outer edge.
    bool IsInsideRootRing(const Ray& ray) const;
    /// The point of the bound rig that stands for the same bone or control as `point`.
    Shared<BonePoint> FindPoint(const BonePoint& point) const;
    void Select(const Shared<BonePoint>& point, bool isSelect);

    bool useRotateLimits = false;
    TweenHandle growIn_;
};

}  // namespace Kuvo3
