#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

struct ResObject;
class ikView;

/// The editor's model tools: the current model, its rig's resets and switches, and new props from the content
/// server, which it queues as commands.
class ModelManager final : public BaseManager {
public:
    Ref<ikView> ikview;

    /// Reads the local file cache into the data model.
    void Init() override;
    void BindEvent() override;

    /// The root of `target`'s hierarchy becomes the current model.
    void SelectedTarget(Ref<Transform> target);
    /// `target`'s object becomes the current model and the actor view shows; without one it is cleared and hides.
    void OnSelectedTarget(Ref<Transform> target);
    /// Shows or hides the root of the current model.
    void OnShowHideActor();
    /// Queues an `AddProp` of the record's package in the local cache.
    void OnAddModel(const ResObject& resObj);
    void OnOpenCtrlView(bool isShow);
    /// Puts the current model's FK rig back in the pose that it was built with.
    void ResetTpose();
    /// Resets the selected FK bone's parent, the bone and every FK bone below it.
    void ResetBone();
    /// Shows or hides the extra FK bones of every actor.
    void SwitchBone(bool isShow);
    /// Gives the spine, head, hand-tip and heel-tip controls of every actor the preference `moreIK`.
    void SwitchSpine();
    void SwitchBonePhysic(bool isOpen);
    /// Shows the loading view with its first tip.
    void OnBeginLoad(int n);
    /// Removes the gizmo of the current model.
    void ClearGizmo();
    /// Whether no editor element lies under the screen point, which then falls on the 3D view.
    static bool IsOverSceneView(Vec2 screenPosition);
    /// Picks what lies under an ended tap, and aims the depth of field there when the tap is on the 3D view.
    void OnTapPlayer(Vec2 screenPosition);
    void EnablePhysic(bool /*isEnable*/) {}
};

}  // namespace KuvoLab
