#pragma once

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"

namespace Kuvo3 {

/// Who has a touch: the interface, the gizmo, the rig's handles, or else the camera.
enum class CtrlLayer { UI, Subline, IKOrFK, Camera };

/// What a tap does: select, or report something to bind to.
enum class InputMode { Standard, FindEntity, FindAdsorb, FindConstraint = FindEntity, FindPath = 4 };

/// Turns touches, the mouse and keys into camera moves and picks, and notices when the user has gone idle.
class InputCom final : public ComSingleton<InputCom> {
public:
    Event<> tickTimeout;  ///< Once, when no touch and no command came for 60 frames.
    Event<> tickReset;    ///< Whenever the idle count starts again.

    InputMode inputMode = InputMode::Standard;
    bool canOptCamera = true;  ///< The master switch of all camera gestures and of picking.
    bool isShowGL = true;      ///< Whether the overlays are drawn: gizmo, handles, range lines and boxes.

    // One finger, outside the interface, with its position in the view.
    Event<Vec3> onClickDownEvt, onClickUpEvt, onOneTouchEndEvt;
    Event<Vec3, Vec2> onOneTouchMoveEvt;  ///< Also with this frame's movement in pixels.

    CtrlLayer curCtrlLayer() const { return ctrlLayer_; }
    /// Hands the rest of the touch in progress to that layer.
    void SetCurCtrlLayer(CtrlLayer layer) { ctrlLayer_ = layer; }

    /// Restarts the idle counter at 60 frames.
    void SetTickCounting();
    /// Reads the view camera's angles again, after something else has turned it.
    void UpdateCameraAngleData();
    /// Turns the view to the point and, unless `dis` is 0, moves it to that distance.
    void DoLookAt(Vec3 tPos, float dis, std::function<void()> tback = {}, bool resetUp = false);
    /// Has the object follow the pointer over the ground grid, and calls `action` when it is put down.
    void StartGrabObj(Transform& target, std::function<void()> action);
    void SelectTargetObject(Ref<GoEntity> entity, bool startOpt, bool isSendSelectEvt, bool isAddToHistory);
    void UnSelectTargetObject(bool isAddToHistory);
    /// Glides the view to a pose from which it looks at `tPos`.
    void DoLookAt(Vec3 cPos, Quat cRotate, std::function<void()> tback, Vec3 tPos);
    /// Takes a rotation for the angles from which orbiting goes on.
    void SetCameraAngleData(Quat rotation);
    /// Stops the routines that are moving the view.
    void StopCameraOptCoroutine();

private:
    CtrlLayer ctrlLayer_ = CtrlLayer::UI;
};

}  // namespace Kuvo3
