#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"

namespace platform {
class Camera;
class ImmediateBatch;
class Renderer;
}  // namespace platform

namespace Kuvo3 {

class ArchiveCamera;
class CameraAxisCube;

/// The overlays that are drawn over the scene. `SKYBOX` comes first, and the others follow in this order.
enum class GLRenderLayer { SCENE_LINE, BONE, MODEL_SUBLINE, Range, SKYBOX, BoundingBox };

/// Keeps the virtual cameras, knows which one the view looks through, and answers the host's camera commands.
///
/// A camera has two numbers: its `cameraIndex`, after which its object is named ("c_2"), and the entity index that
/// every scene object has. Camera 0 is the free view. It and camera 1 are in every scene and cannot be deleted.
class CameraCom final : public ComSingleton<CameraCom> {
public:
    /// Adds an overlay's shapes for one camera, or none if it is not meant for that camera.
    using Overlay = std::function<void(Camera& camera, ImmediateBatch& batch)>;

    /// Where the render cameras stand in a scene that has just been loaded.
    static constexpr Vec3 defaulCmaeraPos{-1.43419f, 2.06194f, 3.579867f};
    static constexpr Vec3 defaulCmaeraAngle{15.396f, 158.168f, 0};

    // ---- The current camera. There is none from a scene load until the first `SetVirtualCamera`.

    std::string curVCameraId = "null";  ///< The name of its object.
    Ref<ArchiveCamera> curArchive;

    /// An unknown id is logged and changes nothing.
    void SetVirtualCamera(const std::string& id);
    const std::string& GetCurVCameraID() const { return curVCameraId; }
    bool isCameraViewMode() const { return curCameraStyle == pb::SetViewMode::Camera; }
    /// Whether the main view, or the mini view, shows the timeline's cameras in turn.
    bool IsTimeView(bool isMini) const { return isMini ? isMiniTimeView : isTimeView; }
    /// The transform of the render camera that shows the view.
    Transform& curCameraTran() const;
    /// What it orbits; zero without a current camera.
    Vec3 targetPos() const;
    void SetTargetPos(Vec3 position);
    float targetDis() const;
    /// Whether it shows the grid plane of that bit of `gridState`.
    bool IsShowGrid(int axis) const;

    /// Gives the view the pose and the lens of a camera that came with a scene model.
    void SetCurCamera(const Camera& camera);
    /// Puts the current camera there at once, to orbit at the distance of the middle of `lookPos`.
    void AlignViewToTran2(Quat qua, Vec3 pos, const std::vector<Vec3>& lookPos);
    /// Gives the current camera the pose of the render camera that shows it.
    void UpdateArchiveCameraPos();
    /// After a gesture: lets an animated camera key its new pose.
    void OnCameraMoveEnd();
    /// Records the camera's move since `oldNd` in its own history.
    void AddCameraCommit2(Ref<ArchiveCamera> camera, const pb::ArchiveNode& oldNd);
    /// Records the current camera as it is now in its own history.
    void SaveVirtualCamera();
    /// Tells which camera the timeline plays. The views that follow the timeline cut to it.
    void SetTimerViewCamera(int index);

    // ---- Look-ups. Settings are the camera's own, for as long as it lives, and null when there is no such camera.

    /// By the name of its object, by its number, and by its entity index.
    static Ref<ArchiveCamera> FindCamera(std::string_view id);
    static Ref<ArchiveCamera> FindCamera(int cameraIndex);
    static Ref<ArchiveCamera> GetArchiveCamera(int index);
    pb::CameraNode* GetCameraNodeByIndex(int index) const;
    pb::CameraNode* GetDefaulCameraNode() const { return GetCameraNodeByIndex(0); }
    pb::CameraNode* GetCurVCameraNode() const;
    pb::CameraNode* GetCurCameraNode() const { return GetCurVCameraNode(); }
    /// Of the selected camera.
    pb::CameraNode* Get3DFoucusCameraNode() const;
    /// Of all cameras that are not hidden, with `is3DFocus` and `isCurUse` brought up to date.
    std::vector<pb::CameraNode*> GetCameraIds3() const;
    int GetCameraCount() const;
    /// One post effect; nothing for an unknown camera, or a kind that the engine does not draw.
    std::optional<Any> GetVolumeData(int cameraIndex, int mType) const;

    /// Puts the current camera there at once, to orbit a point 5 units ahead, and clears the selection.
    void AlignViewToTran(Quat qua, Vec3 pos);

    // ---- Looking through an object. The view jumps into its pose through a temporary camera, which carries the
    // object along until the end, when the object stays where the view left it.

    /// Queues a switch to that camera, and tells the front end the view mode that goes with it.
    void ChangeToView(const std::string& cId);
    /// Looks through the object with that entity index; the current camera itself does not count.
    void BeginAlignViewToSelected(int index);
    /// Lets the object go where the view has put it, and selects it.
    void EndAlignViewToSelected();
    Ref<Transform> alignViewtargetTran;
    Ref<Transform> alignViewtargetTranParent;
    int alignViewingIndex = -1;  ///< Meaningful while `IsAlignViewing`.
    bool IsAlignViewing = false;
    /// The temporary camera, from the begin until it is deleted after the end; a saved scene leaves it out.
    Ref<ArchiveCamera> AlignViewCamera() const { return tempCamera; }
    /// The camera that the end returns to.
    const std::string& CameraBeforeAlignView() const { return oldCameraId; }

    // ---- Hollow-out masks: each camera darkens the view outside a centred cut-out of a chosen proportion.

    using HollowOutMask = std::tuple<int, int, float, bool>;  ///< Width and height terms, opacity in percent, shown.
    /// Writes the mask of every camera with that number; nothing is sent and nothing recorded. A number that no
    /// camera has (-1 among them) changes nothing; the host's command with such a number is refused with an error.
    void SetHollowOutMaskInside(int index, int w, int h, float opacity, bool isOn);
    /// Of the current camera for -1, else of the camera with that number; all zero when there is none.
    HollowOutMask GetHollowOutMaskByIndex(int index) const;
    /// The entity indexes of the actors, props and scene models that show inside a centred rectangle of that many
    /// pixels of the view's target, actors first. Nothing when the view draws into no target.
    std::optional<std::vector<int>> IsInsideMask(float width, float height) const;

    // ---- Making and removing cameras. A new one takes the lowest free number.

    /// Makes cameras 0 and 1, unless the scene has them.
    void CreateDefaultCamera();
    /// At the current camera's pose. Returns the entity index.
    int CreateCamera(bool isTargetCam, bool isSelect);
    /// Selects the duplicate. Empty when there is no such camera.
    Ref<GoEntity> CopyCamera(int cameraIndex);
    /// Cameras 0 and 1 and the current camera are never deleted. Nothing is sent and nothing recorded.
    void DeleteCamera(const std::string& name);

    // ---- Display

    /// Chooses the layers that one camera, all of them or the mini view draws.
    void SetSwitchDisplay(const pb::SwitchDisplay& msg);
    /// Shows or hides the orientation cube of that camera's view.
    void SetAxisCube(bool isON, Ref<ArchiveCamera> cam);
    /// Whether the cube may be operated: there is none yet, or the current camera is the free view.
    bool CheckAxisCube() const;
    /// Keeps the bone handles out of a picture. However often they were hidden, one call brings them back.
    void HideFKShowByCamera();
    void RecoverFkShowByCamera();
    /// A layer has one overlay, which a later one replaces.
    void RegistGLRenderLayer(GLRenderLayer layer, Overlay callback);
    /// While false, the views draw their sky and ground grid but none of the overlays of editing: bones, gizmo, ranges
    /// and the selection's box marks. A video of the scene is filmed so.
    bool drawsEditingOverlays = true;
    void RemoveGLRenderLayer(GLRenderLayer layer) { RegistGLRenderLayer(layer, nullptr); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void ListenForCommands();
    void ResetCameraPos();
    void DrawOverlays(Camera& camera, ImmediateBatch& batch);
    void UpdateTimerViewState();
    /// Tells the front end the view mode that the camera now current goes with.
    static void AskForViewMode(pb::SetViewMode::ViewMode mode);
    static Ref<ArchiveCamera> SelectedCamera();
    /// Selects it and, for a target camera that is not current, its model as well.
    static void Select(Ref<GoEntity> entity);
    Ref<ArchiveCamera> CameraFor(const pb::EditCameraNode& request) const;

    void OnSetCamera(const pb::SetCamera& request);
    void OnSetViewMode(const pb::SetViewMode& request);
    void OnSelectObject(const pb::SelectObject& request);
    void OnUnSelectObject(const pb::UnSelectObject& request);
    void OnCreateCamera(const pb::CreateCamera& request);
    void OnViewOperation(const pb::ViewOperation& request);
    void OnSwitchDisplay(pb::SwitchDisplay request);
    void OnCopyCamera(const pb::CopyCamera& request);
    void OnGetCameraNodeList(pb::GetCameraNodeList request);
    void OnEditCameraNode(pb::EditCameraNode request, CommandSource source);
    void OnEditCameraPostEffects(pb::EditCameraPostEffects request, CommandSource source);
    void OnSetCameraShortcutViewType(const pb::SetCameraShortcutViewType& request);
    void OnSetCameraHollowOutMask(const pb::CameraHollowOutMask& request);
    void OnAlignViewToSelected(const pb::AlignViewToSelected& request);
    void OnOptTimeView(pb::OptTimeView request);
    void OnCameraCachePosOpt(pb::CameraCachePosOpt request);

    pb::SetViewMode::ViewMode curCameraStyle = pb::SetViewMode::None;
    std::map<std::string, pb::NodeTransform> cachePosDic;
    bool isMiniTimeView = false, isTimeView = false;
    int timeLineCurCameraIndex = 1;
    Ref<CameraAxisCube> axisCube;  // Found among the view's layers on first use.
    Ref<Camera> fkHiddenIn_;
    LayerMask oldCullingMask = 0;
    std::array<Overlay, 6> glRenderDir;

    // Align view
    std::string oldCameraId;
    bool isAlignViewBegun_ = false;  // A begin came, and no end since.
    Ref<ArchiveCamera> tempCamera;
    std::vector<std::pair<Ref<Renderer>, bool>> alignViewHidden_;  // Each renderer that it hid, and whether it showed.
};

}  // namespace Kuvo3
