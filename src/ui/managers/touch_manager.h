#pragma once

#include <memory>

#include "common/models/base_manager.h"

namespace platform {
class GestureRecognizer;
class LongPressRecognizer;
}  // namespace platform

namespace KuvoLab {

/// The editor's own screen gestures: a long press opens the tools panel where the finger is and closes it when the
/// finger lifts, a tap picks the touched object into the model data, and drags of the gizmo are announced. Taps and
/// gizmo drags reach it through the handlers below, which whoever owns the tap recognizer or the gizmo attaches. The
/// engine's own navigation and selection do not pass through here.
class TouchManager final : public BaseManager {
public:
    TouchManager();
    ~TouchManager() override;

    /// Makes the long-press recognizer, which then watches the fingers for as long as the manager lives.
    void Init() override;
    void BindEvent() override;

    /// Posts "SHOW_TOOLS_PANEL": shown at the finger when the press is recognised, hidden when it ends.
    void LongPressGestureUpdated(const GestureRecognizer& recognizer);
    /// When a tap ends over a part of the interface that counts (see `IsOverCountedUi`), picks the object that the main
    /// camera sees under the finger, or clears the pick when it sees none.
    void OnTapPlayer(const GestureRecognizer& recognizer);
    /// Whether the interface under the point has an element that is tagged neither "home" nor "touch".
    static bool IsOverCountedUi(Vec2 screenPoint);
    /// The picked object, or none.
    void OnSelectedTarget(Ref<Transform> target);

    // The gizmo's drag notifications, announced without their arguments.
    void OnGizmoPostDragBegin(Ref<SceneObject> gizmo, int handleId);
    void OnGizmoPostDrag(Ref<SceneObject> gizmo, int handleId);
    void OnGizmoPostDragEnd(Ref<SceneObject> gizmo, int handleId);

    /// Takes the gizmo off the current model, if it has one.
    void ClearGizmo();

    // Gestures that the editor leaves to the engine.
    void EnablePhysic(bool /*isEnable*/) {}
    void PanGestureCallback(const GestureRecognizer& /*recognizer*/) {}
    void RotateUpdate(const GestureRecognizer& /*recognizer*/) {}
    void UpdateGidzmo() {}

private:
    std::unique_ptr<LongPressRecognizer> longPress_;
};

}  // namespace KuvoLab
