#pragma once

#include <functional>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "platform/humanoid/human_bone.h"

namespace Kuvo3 {

class ArchiveBase;
class ObjTranInfo;

/// Who has a touch: the interface, the gizmo, the rig's handles, or else the camera.
enum class CtrlLayer { UI, Subline, IKOrFK, Camera };

/// What a tap does: select, or report something to bind to.
enum class InputMode { Standard, FindEntity, FindAdsorb, FindConstraint = FindEntity, FindPath = 4 };

/// Turns touches, the mouse and keys into camera moves and picks, and notices when the user has gone idle.
class InputCom final : public ComSingleton<InputCom> {
public:
    /// Tells whether a layer owner's handle lies under a mapped pointer position.
    using HitTest = std::function<bool(Vec3 position)>;
    Event<> tickTimeout;  ///< Once, when no touch and no command came for 60 frames.
    Event<> tickReset;    ///< Whenever the idle count starts again.

    InputMode inputMode = InputMode::Standard;
    bool canOptCamera = true;  ///< The master switch of all camera gestures and of picking.
    bool isShowGL = true;      ///< Whether the overlays are drawn: gizmo, handles, range lines and boxes.

    // One finger, outside the interface, with its position in the view.
    Event<Vec3> onClickDownEvt, onClickUpEvt, onOneTouchEndEvt;
    Event<Vec3> onOneTouchBeginEvt;       ///< A one-finger drag begins.
    Event<Vec3> onClickEvt;               ///< A confirmed single click, after click picking.
    Event<Vec3, Vec2> onOneTouchMoveEvt;  ///< Also with this frame's movement in pixels.

    CtrlLayer curCtrlLayer() const { return ctrlLayer_; }
    /// Hands the rest of the touch in progress to that layer.
    void SetCurCtrlLayer(CtrlLayer layer) { ctrlLayer_ = layer; }
    /// The owner's test for touch-downs; a later one for the same layer replaces it.
    void RegistCtrlLayer(CtrlLayer layer, HitTest isSelectEvent);
    /// The pointer (the mouse, or the first finger) in the view.
    Vec3 MousePosition() const;

    /// Restarts the idle counter at 60 frames.
    void SetTickCounting();
    /// Reads the view camera's angles again, after something else has turned it.
    void UpdateCameraAngleData();
    /// Turns the view to the point and, unless `dis` is 0, moves it to that distance.
    void DoLookAt(Vec3 tPos, float dis, std::function<void()> tback = {}, bool resetUp = false);
    /// Has the object follow the pointer over the ground grid, and calls `action` when it is put down.
    void StartGrabObj(Transform& target, std::function<void()> action);
    /// Makes the entity the selected one, as a tap does: alone in single mode, added or taken away in multi mode.
    /// The host hears of it as `SelectObject`; `isSendSelectEvt` is not read.
    void SelectTargetObject(Ref<GoEntity> entity, bool startOpt, bool isSendSelectEvt, bool isAddToHistory);
    /// Deselects everything and tells the host `UnSelectObject`. The caller reports the new selection.
    void UnSelectTargetObject(bool isAddToHistory);
    /// Records a selection step, from `oGe` to the selection as it is now.
    void AddSelectHistory(const std::vector<Shared<ObjTranInfo>>& oGe);
    /// Selects, or in a find mode binds, what is under a confirmed tap at `position` in the view.
    void CameraOnClick(Vec3 position);
    /// A find mode is on: a chosen object is reported to the host as a binding target instead of being selected.
    bool IsFind() const { return inputMode != InputMode::Standard; }
    /// Reports `hitTran`, chosen in a find mode, as a binding target. Returns whether a find mode was on.
    bool FindTargetState(Transform& hitTran, Vec3 hitPos);
    /// Sends `BindObject` with `BindResult` unless the object is selected itself.
    void SendBindResult(ArchiveBase& ab, Ref<Transform> hitTran, HumanBone hbb);
    /// Glides the view to a pose from which it looks at `tPos`.
    void DoLookAt(Vec3 cPos, Quat cRotate, std::function<void()> tback, Vec3 tPos);
    /// Takes a rotation for the angles from which orbiting goes on.
    void SetCameraAngleData(Quat rotation);
    /// Stops the routines that are moving the view.
    void StopCameraOptCoroutine();

private:
    void OnClickNullObj();
    void OnOptSelectHistory(const std::vector<Shared<ObjTranInfo>>& nInfo);

    CtrlLayer ctrlLayer_ = CtrlLayer::UI;
};

}  // namespace Kuvo3
