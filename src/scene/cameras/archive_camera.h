#pragma once

#include <functional>
#include <optional>

#include "common/tools/id_index_dic.h"
#include "messages/Operation.pb.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/camera_culling.h"

namespace platform {
class Camera;
class LineRenderer;
class Texture;
class VolumeProfile;
}  // namespace platform

namespace Kuvo3 {

class ArchiveLocator;

/// A virtual camera: a pose, a settings record and post effects of its own. Nothing is drawn through it. While it is
/// the *current* camera it drives one of the view's render cameras, and owns the scene's post-processing volumes, its
/// notes and its background picture.
///
/// A *free* camera's root carries its pose. A *target* camera's model (`cameraTran`) does, and aims at a locator.
class ArchiveCamera final : public ArchiveBase {
public:
    using Effect = pb::EditCameraPostEffects::MsgType;
    /// From an `Effect` to its packed message.
    using VolumeMap = google::protobuf::RepeatedPtrField<pb::VirtualCameraExt::VolumeListEntry>;

    /// Camera 0, the free view, whose model is never shown.
    static constexpr std::string_view kFreeViewName = "c_0";

    /// The camera numbers in use, under the key 0. A camera frees its number when it is destroyed.
    static IdIndexDic& indexDic();

    ArchiveCamera();

    /// The clipping planes of a new camera, on its 0 to 100 scales.
    static constexpr float kNewNear = 0, kNewFar = 50;
    int cameraIndex = 0;
    Ref<Transform> cameraTran;  ///< The model.
    Ref<Transform> targetTran;  ///< The locator's; empty for a free camera.
    Ref<ArchiveLocator> targetLocator;
    Ref<LineRenderer> lineRenderer;  ///< From the model to the locator.
    Vec3 tPos{0, 1, 0};              ///< What the camera orbits and frames.
    bool isCameraTweening = false;   ///< The render camera is on its way here.
    Shared<VolumeProfile> volumeProfile;
    Shared<Texture> bgTexture;

    using ArchiveBase::Init;
    /// Once, on a fresh copy of "kuvo3/Prop/camera" that already has its name.
    void Init(int number, Vec3 targetPoint);

    // ---- Settings. Lengths and angles are slider values from 0 to 100; the current camera shows a change at once.

    /// Made with the defaults on first use. Writing to it shows nothing before `UpdateCameraNode`.
    pb::CameraNode& cameraNode();
    bool isTargetCamera() { return cameraNode().istargetcamera(); }

    /// The field of view, of which each lens keeps its own.
    float CameraArea();
    void SetCameraArea(float area);
    /// The same in degrees, vertically.
    float FieldOfView();
    float CameraNear() { return cameraNode().near(); }
    void SetCameraNear(float near);
    float CameraFar() { return cameraNode().far(); }
    void SetCameraFar(float far);
    int CameraSafeBoxState() { return cameraNode().safeboxstate(); }
    void SetCameraSafeBoxState(int state);

    /// Applies one edit, and returns the edit that takes it back.
    pb::EditCameraNode OnEditCameraNode(const pb::EditCameraNode& edit);
    void OnSetHollowOutMask(const pb::CameraHollowOutMask& mask);

    // ---- Post effects

    /// All 18 effects of a profile, which gains those that it lacks.
    VolumeMap GetVolumeMap(VolumeProfile& profile);
    /// Replaces `volumeProfile`, and on the current camera switches the colour filter off.
    void SetVolumeMap(const VolumeMap& map);
    /// Nothing for a kind that the engine does not draw.
    std::optional<Any> GetVolumeData(Effect mType);
    /// On the current camera this also switches the colour filter off, so that the edit is seen. A message that is
    /// incomplete or of another kind gives a warning.
    void SetVolumeData(Effect mType, const Any& data);
    /// The same for a value that a key plays, which is no edit: a colour filter that is on stays on, and goes on
    /// showing in place of the camera's own effects.
    void PlayVolumeData(Effect mType, const Any& data);

    // ---- Target mode

    /// Makes or removes the locator. Paths and the gizmo move over to the new `GetBindTran`.
    void SwitchCameraMode(bool isTargetCam);
    /// Converts the pose for the other mode, and selects what then carries it.
    void OnReplace(bool isTCamera);
    /// Aims the model at the locator and stretches the line between them.
    void UpdateCameraAndTargetPos();
    /// What carries the pose: the model of a target camera, the root of a free one.
    Transform& GetBindTran();

    // ---- Shortcut views, which are not saved

    pb::ShortcutViewType GetShortcutViewType() const { return shortcutViewType; }
    void SetShortcutViewType(pb::ShortcutViewType type) { shortcutViewType = type; }
    bool IsShortcutViewType() const { return shortcutViewType != pb::DefaultView; }
    /// From the target point towards the camera; zero without a shortcut view.
    Vec3 GetDirByShortcutViewType() const;

    // ---- The view

    /// Whether this is the current camera.
    bool IsUseCamera() const;
    /// The render camera that shows it: the deputy for camera 0, the main one for all others.
    Ref<Camera> CurCamera() const;

    /// Takes over the view, after the camera has become the current one.
    void OnUsed();
    /// Takes its notes and background picture back into the settings, while it still is the current one.
    void OnUnUser();

    /// Applies the settings to the render camera, the grid and the background, when current.
    void UpdateCameraNode();
    /// Finds `bgTexture` and, when current, shows or hides the background picture.
    void UpdateBgTexture();
    void SetCameraBgTexture();
    /// When current and `filterIsOn`, shows "kuvo3/filter/Post/" + `fName` in place of the camera's own effects.
    void SetFilter(const std::string& fName);
    void UpdateLensShadows();

    /// Moves the render camera here and then calls back, when current.
    void UpdateVirtualPosToCamera(bool isAnim, std::function<void()> animCallback = {});
    /// Leaves the render camera where its move has got to, and calls back.
    void StopCameraTween();

    /// The pose in the world, with the target point in place of the scale.
    pb::NodeTransform SavePos();
    void ReadPos(const pb::NodeTransform& node);

    // ---- ArchiveBase

    pb::ArchiveNode Archive() override;
    pb::ArchiveNode Snapshot() override;
    /// The camera keeps its own number and name.
    void Unpack(const pb::ArchiveNode& node) override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;
    /// Moves the root onto the model, and nothing else.
    void ResetAxis() override;
    void OnArchiveSelect() override;
    void OnArchiveUnSelect() override;
    /// Keeps the model at its own size.
    void OnScaleChange() override;

private:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void UnpackPlacement(const pb::ArchiveNode& node) override { Place(node, isTargetCamera()); }

    void OnInOptByScale(Ref<Transform> transform, Vec3 offset);

    pb::ArchiveNode WriteNode();
    void TakeSettings(const pb::CameraNode& stored);
    void Place(const pb::ArchiveNode& node, bool isOfTargetCamera);
    void UndoMove(const pb::ArchiveNode& node);
    void ShowEdit(pb::EditCameraNode::OperType operType);

    void SetLens(const pb::CameraLensDistortion& lens);
    /// Stores the effect in `volumeProfile`, and a lens in the camera's settings.
    void StoreVolumeData(Effect mType, const Any& data);
    void ShowOwnEffects();
    /// The effects that the view shows while this camera is current, and otherwise its own.
    VolumeMap ShownVolumeMap();

    void EnsureTargetLocator();
    void SetTargetLocator(Ref<ArchiveLocator> locator);
    void AdoptTargetLocator(const pb::ArchiveNode& node);
    void RemoveTargetLocator();
    void ShowTargetAids(bool show);
    void SyncTargetPoint();
    void MovePoseToRoot();
    void MoveRootToOrigin();

    /// `CurCamera` while this is the current camera and the view exists; empty otherwise.
    Ref<Camera> DrivenCamera() const;
    /// Gives the lens to the mini view's camera too, while the mini view shows this camera.
    void ShowLensInMiniView();
    void UpdateSceneLines();
    void StoreNotes();
    void RestoreNotes();
    void StoreBgQuad();
    void RestoreBgQuad();

    pb::ShortcutViewType shortcutViewType = pb::DefaultView;
    std::function<void()> tweenFinishAct;
    std::optional<pb::CameraNode> node_;
    Shared<VolumeProfile> filter_;  // The last one that it showed.
    CameraCulling culling_;
};

}  // namespace Kuvo3
