// A camera's making, its saved node, and undo.

#include "scene/cameras/archive_camera.h"

#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/line_renderer.h"
#include "posing/channel_box/channel_values.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/camera_post_tools.h"
#include "scene/cameras/virtual_camera.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

constexpr float kDefaultCullDistance = 0.3f;
constexpr int kDefaultCullingMask = 0x7FFFFFFF;

struct CameraNumbers : IdIndexDic {};

pb::Color256 Gray(int level) { return Color32ToColor256(Color::FromBytes(level, level, level)); }

float ViewAspect() {
    if (const Ref<Camera> camera = Camera::Main()) return camera->Aspect();
    const Vec2Int size = Screen::Get().size;
    return static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1));
}

pb::CameraNode DefaultSettings(int number, const std::string& name) {
    pb::CameraNode node;
    node.set_cameraindex(number);
    node.set_name(name);
    node.set_canlateraltilt(name != ArchiveCamera::kFreeViewName);

    node.set_near(ArchiveCamera::kNewNear);
    node.set_far(ArchiveCamera::kNewFar);
    node.set_area(20);
    node.set_aspectratio(ViewAspect());
    CameraPostTools::LensShot(node, pb::CameraNode::Standard);
    node.set_lensshadowsdis(10);
    node.set_culldistance(kDefaultCullDistance);
    node.set_cullingmask(kDefaultCullingMask);
    node.set_filterpath("Film/Bali");

    node.set_isshow3dtext(true);
    node.set_isshowaxiscube(true);
    node.set_isshowrangesubline(true);
    node.set_gridstate(1);

    *node.mutable_color() = Gray(0);
    node.set_isshowbg(true);
    node.set_bgtype(pb::CameraNode::FillColor);
    node.set_fillbgscale(30);
    *node.mutable_bgcolorstart() = Gray(71);
    *node.mutable_bgcolorend() = Gray(30);

    node.set_maskwidth(1);
    node.set_maskheight(1);
    node.set_maskopacity(85);
    return node;
}

/// Nothing, with an error in the log, for a node that holds no camera settings.
std::optional<pb::VirtualCameraExt> ReadExtension(const pb::ArchiveNode& node) {
    pb::VirtualCameraExt ext;
    if (node.ext().UnpackTo(&ext) && ext.has_node()) {
        NormalizeMaps(ext);
        return ext;
    }
    LogError("The node of camera \"{}\" has no settings", node.name());
    return std::nullopt;
}

}  // namespace

IdIndexDic& ArchiveCamera::indexDic() { return EngineLocal<CameraNumbers>(); }

ArchiveCamera::ArchiveCamera() { nodeType = pb::NodeType::Camera; }

void ArchiveCamera::Init(int number, Vec3 targetPoint) {
    cameraIndex = extIndex = number;
    tPos = targetPoint;
    cameraTran = GetTransform().Find("camera");
    cameraTran->GetObject().SetActive(GetName() != kFreeViewName);
    lineRenderer = GetTransform().Find("lineRenderer")->GetComponent<LineRenderer>();

    VolumeProfile defaults = *Resources::Load<VolumeProfile>("DefaultVolumeProfile");
    SetVolumeMap(GetVolumeMap(defaults));
}

void ArchiveCamera::OnDestroy() { indexDic().RemoveId(cameraIndex, 0); }

pb::CameraNode& ArchiveCamera::cameraNode() {
    if (!node_) node_ = DefaultSettings(cameraIndex, GetName());
    node_->set_object(index);
    return *node_;
}

// ---- Saving

pb::ArchiveNode ArchiveCamera::Archive() {
    if (IsUseCamera()) StoreNotes();
    return WriteNode();
}

pb::ArchiveNode ArchiveCamera::Snapshot() {
    pb::ArchiveNode node = WriteNode();
    ReadChannelValues(GetTransform(), *node.mutable_traninfo());  // As they stand, like every other short node.
    return node;
}

pb::ArchiveNode ArchiveCamera::WriteNode() {
    SyncTargetPoint();
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::NodeType::Camera);
    node.set_name(GetName());
    *node.mutable_root() = ArchiveLocalTransform(GetBindTran());
    // A target camera's model and locator are placed relative to its root, which then has to be kept as well.
    if (isTargetCamera()) *node.mutable_axisoffset() = ArchiveLocalTransform(GetTransform());

    *cameraNode().mutable_tpos() = Vector3ToStruct(tPos);
    // The marks of the current and the selected camera hold for every node written, not only for a list of cameras:
    // a host that takes this node from a notification would otherwise keep marks from the last list it asked for.
    cameraNode().set_iscuruse(IsUseCamera());
    cameraNode().set_is3dfocus(bool(GetComponent<SelectedTarget>()));
    if (IsUseCamera()) StoreBgQuad();

    pb::VirtualCameraExt ext;
    *ext.mutable_volumelist() = ShownVolumeMap();
    *ext.mutable_node() = cameraNode();
    node.mutable_ext()->PackFrom(ext);
    return node;
}

// ---- Restoring

void ArchiveCamera::Unpack(const pb::ArchiveNode& node) {
    const std::optional<pb::VirtualCameraExt> ext = ReadExtension(node);
    if (!ext) return;
    Log("读取到镜头 : {} ==> {}", node.name(), GetName());

    TakeSettings(ext->node());
    SetVolumeMap(ext->volumelist());
    if (!MapFind(ext->volumelist(), pb::EditCameraPostEffects::CameraNTScreenSpaceOutlineControlVolume)) {
        volumeProfile->GetOrAdd<ToonScreenOutline>().intensity.Override(1);
    }
    UnpackPlacement(node);

    // Making the attached objects sends snapshots, which read the target point from the locator, or move it there.
    const Ref<Transform> earlierTarget = std::exchange(targetTran, nullptr);
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    targetTran = earlierTarget;
    AdoptTargetLocator(node);
}

void ArchiveCamera::TakeSettings(const pb::CameraNode& stored) {
    node_ = stored;
    node_->set_name(GetName());
    node_->set_cameraindex(cameraIndex);
    if (stored.culldistance() == 0) node_->set_culldistance(kDefaultCullDistance);
    if (stored.cullingmask() == 0) node_->set_cullingmask(kDefaultCullingMask);
    if (stored.has_tpos()) tPos = StructToVector3(stored.tpos());
}

void ArchiveCamera::Place(const pb::ArchiveNode& node, bool isOfTargetCamera) {
    GetTransform().SetLocal({});
    cameraTran->SetLocal({});
    if (isOfTargetCamera) SetLocalTransform(node.axisoffset(), GetTransform());
    SetLocalTransform(node.root(), isOfTargetCamera ? *cameraTran : GetTransform());
    // A target camera's node holds the model's own scale, which may differ from the one that would undo the scale
    // above it: scaling a group that holds the camera leaves the model as it is.
    if (!isOfTargetCamera) OnScaleChange();
}

void ArchiveCamera::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) {
    switch (optKey) {
        case pb::Command::EditCameraNode: OnEditCameraNode(Kuvo3::Unpack<pb::EditCameraNode>(data)); return;
        case pb::Command::EditCameraPostEffects: {
            const auto edit = Kuvo3::Unpack<pb::EditCameraPostEffects>(data);
            return SetVolumeData(edit.mtype(), edit.msg());
        }
        case pb::Command::SetCameraShortcutViewType:
            return GetComponent<VirtualCamera>()->SetCameraAngle(
                Kuvo3::Unpack<pb::SetCameraShortcutViewType>(data).stype(), *this);
        case pb::Command::SetCameraHollowOutMask:
            return OnSetHollowOutMask(Kuvo3::Unpack<pb::CameraHollowOutMask>(data));
        case pb::Command::UpdateTran: return UndoMove(node);
        default: return Unpack(node);
    }
}

void ArchiveCamera::UndoMove(const pb::ArchiveNode& node) {
    const std::optional<pb::VirtualCameraExt> ext = ReadExtension(node);
    if (!ext) return;

    // The mode may have been switched since the move.
    const bool wasTargetCamera = ext->node().istargetcamera();
    Place(node, wasTargetCamera);
    if (wasTargetCamera && !isTargetCamera()) MovePoseToRoot();

    *cameraNode().mutable_tpos() = ext->node().tpos();
    tPos = StructToVector3(ext->node().tpos());
    if (isTargetCamera() && targetTran) targetTran->SetPosition(tPos);
    UpdateVirtualPosToCamera(true, [] { World::Com<InputCom>()->UpdateCameraAngleData(); });
}

// ---- Selection and the gizmo

void ArchiveCamera::OnArchiveSelect() {
    if (IsUseCamera()) World::Com<LayerCom>()->SetBgIsSelect(true);
    World::Com<ModelSublineCom>()->onInOptByScale.Add(this, &ArchiveCamera::OnInOptByScale);
}

void ArchiveCamera::OnArchiveUnSelect() {
    if (IsUseCamera()) World::Com<LayerCom>()->SetBgIsSelect(false);
    World::Com<ModelSublineCom>()->onInOptByScale.Remove(this, &ArchiveCamera::OnInOptByScale);
}

void ArchiveCamera::OnInOptByScale(Ref<Transform>, Vec3) { OnScaleChange(); }

void ArchiveCamera::OnScaleChange() { cameraTran->SetLocalScale(SafeReciprocal(GetTransform().WorldScale())); }

void ArchiveCamera::ResetAxis() {
    std::vector<std::pair<Ref<Transform>, Pose>> children;
    for (const Ref<Transform>& child : GetTransform().Children()) children.emplace_back(child, child->WorldPose());
    GetTransform().SetWorldPose(cameraTran->WorldPose());
    for (const auto& [child, pose] : children) child->SetWorldPose(pose);
}

}  // namespace Kuvo3
