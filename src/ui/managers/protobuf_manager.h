#pragma once

#include "common/models/base_manager.h"
#include "messages/Operation.pb.h"

namespace KuvoLab {

struct ResObject;

/// Turns the editor's quick actions into commands for the engine. Most of its listeners build one message and queue it
/// exactly as the host would, so it runs in a later frame through the engine's own handlers; undo, redo, the pose and
/// IK switches, the empty plane, show/hide and duplication call the services directly. It reads no reply.
///
/// Its listeners are added once, by `BindEvent`, and stay for the editor's life. The model manager listens to some of
/// the same keys; this manager is bound first, so it hears them first.
class ProtobufManager final : public BaseManager {
public:
    /// The temporary scene and capture, each appended to the data folder as it stands.
    static constexpr std::string_view kTmpScenePath = "/Tmp/TmpKuvoScene.kuvo3d";
    static constexpr std::string_view kTmpCapturePath = "/Tmp/TmpCaptureTo2D.png";

    void Init() override;
    void BindEvent() override;

    /// The view mode that was sent last.
    pb::SetViewMode::ViewMode mode = pb::SetViewMode::Default;

private:
    void OnClickAddActorQuick(const ResObject& resObject);
    void OnClickCapture();
    void OnUpdateGizmo(int value);
    void OnUpdateCoord(int value);
    void OnUpdateIK(int value);
    void OnUpdateViewMode(pb::SetViewMode::ViewMode m);
    void OnUpdateControlStyle(int value);
    void OnClickSaveKuvoScene();
    void OnClickLoadKuvoScene();
    void OnChangeViewHis(int value);
    void OnChangeCtrlHis(int value);
    void OnOpenManga();
    void OnClickDelActor();
    void OnClickShowHide();
    void OnSelectPainting(int index);
    void OnResetPose();
    void OnUpdateLockIK(bool isLock);
    void OnCreatePlane();
    void OnUpdateSkinActive(bool isShow);
    void OnClickCopyObj();
};

}  // namespace KuvoLab
