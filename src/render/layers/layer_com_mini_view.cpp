// The mini view: a second, small view through one chosen virtual camera.

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/resources/res_com.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {

void LayerCom::SetMiniViewRecv(const pb::SetMiniView& request) {
    if (!CanHandle(pb::Command::SetMiniView)) return;
    if (request.oper() == pb::SetMiniView::Open) isMiniVOpen = true;
    if (request.oper() == pb::SetMiniView::Close) {
        isMiniVOpen = false;
        SetMiniViewActive(false);
    }
    if (!isMiniVOpen) return;
    if (request.cameraindex() >= 0) {
        if (!ShowInMiniView(request.cameraindex())) return;
    } else if (miniCameraIndex >= 0 && miniCameraAimed_ != cameraMini()) {
        // A load has made the mini view again, blank: the camera that it kept is the new scene's camera of that
        // number. Should the scene have none, the error names it, and the mini view still goes where it was asked.
        ShowInMiniView(miniCameraIndex);
    } else if (IsMiniCameraDeleted()) {
        ShowInMiniView(0);
    }

    const pb::Position& frame = request.position();
    if (frame.z() > 0) StartRoutine(PlaceMiniViewLater({frame.x(), frame.y(), frame.z(), frame.w()}));
    UpdateMiniPostProcessing();
}

bool LayerCom::ShowInMiniView(int cameraIndex) {
    ResCom& resources = *World::Com<ResCom>();
    miniCameraIndex = cameraIndex;
    miniCameraAimed_ = cameraMini();
    layers->miniView->topCameraLayer->GetObject().SetActive(cameraIndex != 0);
    layers->miniView->bomCameraLayer->GetObject().SetActive(cameraIndex != 0);
    if (cameraIndex == 0) {
        CopyDeputy2MiniCamera();
        SetMiniCameraRT(resources.CreateDeputyMiniCameraRT());
    } else {
        if (!resources.miniCameraRT) ProvideCameraTargets();
        cameraMini()->target = resources.miniCameraRT;
        if (!World::Com<PaintingCom>()->IsDepthCut()) SetMiniCameraRT(resources.miniCameraRT);
        SetMainCameraActive(true);
    }
    ResizeMiniView();

    const std::string id = fmt::format("c_{}", cameraIndex);
    miniVCam = CameraCom::FindCamera(id);
    if (!miniVCam) {
        LogError("SetMiniView : 未找到对应的相机{}，请检查", id);
        return false;
    }
    miniVCameraID = id;
    miniVCamTrans = miniVCam->cameraTran;
    cameraMini()->GetTransform().SetWorldPose(miniVCamTrans->WorldPose());
    UpdateMiniCameraConfig();
    return true;
}

bool LayerCom::IsMiniCameraDeleted() const {
    // A load takes the mini camera along with the scene's cameras; that is no deletion.
    return miniVCam.InstanceId() != 0 && !miniVCam && miniCameraAimed_ == cameraMini();
}

// The free view is always there to turn to. The switch is queued, so that the page's mini view follows it too.
void LayerCom::LeaveDeletedMiniCamera() {
    if (!isMiniVOpen || !IsMiniCameraDeleted()) return;
    miniVCam = nullptr;
    UpdateMiniViewByTimeView(0);
}

// By the end of the frame, the painting service has had its say on which picture is to be fitted.
Routine LayerCom::PlaceMiniViewLater(Rect rect) {
    co_await EndOfFrame();
    if (layers) SetMiniViewRect(rect);
}

void LayerCom::UpdateMiniViewByTimeView(int cameraIndex) {
    pb::SetMiniView request;
    request.set_oper(isMiniVOpen ? pb::SetMiniView::Open : pb::SetMiniView::Close);
    request.set_cameraindex(cameraIndex);
    request.mutable_position();
    ProtocalTools::QueueProtocal(pb::Command::SetMiniView, request);
}

// ---- The frame

void LayerCom::SetMiniViewActive(bool b) {
    layers->miniView->GetObject().SetActive(b);
    layers->miniView->GetTransform().Parent()->GetObject().SetActive(b);
    cameraMini()->GetObject().SetActive(b);
}

void LayerCom::SetMiniViewRect(const Rect& rect) {
    RectTransform& frame = *layers->miniView->GetRect().Parent();
    if (rect.x >= 0) frame.SetAnchoredPosition(rect.Min());
    frame.SetSize(rect.Size());
    ResizeMiniView();
    SetMiniViewActive(isMiniVOpen);
    miniViewPlaced.Raise();
}

void LayerCom::ResizeMiniView() {
    const Shared<Texture> picture = GetMiniViewMainRT();
    if (!picture) return;
    Log("SetMiniViewRect : rt : {} w : {} h : {}", picture->name, picture->Width(), picture->Height());
    RectTransform& view = layers->miniView->GetRect();
    const RectTransform& render = layers->miniView->mainCameraLayer->GetRect();
    constexpr float kLeastShare = 1e-4f;
    const Vec2 whole =
        ToVec2(picture->Size()) / Max(render.AnchorMax() - render.AnchorMin(), Vec2{kLeastShare, kLeastShare});
    const Vec2 room = view.Parent()->Size() / whole;
    const Vec2 size = whole * std::min(room.x, room.y);
    Log("SetMiniViewRect : w : {} h : {}", size.x, size.y);
    view.SetSize(size);
}

void LayerCom::SetMiniCameraRT(Shared<Texture> rt, const Rect& area) {
    RawImage& render = *layers->miniView->mainCameraLayer;
    ShowTexture(render, std::move(rt));
    render.GetRect().SetAnchors(area.Min(), area.Max());
}

Shared<Texture> LayerCom::GetMiniViewMainRT() const {
    return layers ? layers->miniView->mainCameraLayer->texture : nullptr;
}

// ---- The camera

void LayerCom::UpdateMiniCameraConfig() {
    if (!miniVCam || !layers) return;
    Camera& camera = *cameraMini();
    camera.fieldOfView = miniVCam->FieldOfView();
    camera.nearPlane = KuvoUtils::ToLerp(miniVCam->CameraNear(), 0.3f, 10);
    camera.farPlane = KuvoUtils::ToLerp(miniVCam->CameraFar(), 11, 1000);
    camera.backgroundColor = ProtocalTools::Color256ToColor(miniVCam->cameraNode().color());
}

void LayerCom::UpdateMiniPostProcessing() {
    const Ref<ArchiveCamera> current = World::Com<CameraCom>()->curArchive;
    if (current && layers) SetMiniPostProcessing(current->cameraIndex == 0 || current->cameraIndex == miniCameraIndex);
}

void LayerCom::SetMiniPostProcessing(bool isOn) { cameraMini()->postProcessing = isOn; }
bool LayerCom::GetMiniPostProcessing() const { return layers && cameraMini()->postProcessing; }

void LayerCom::CopyMain2MiniCamera() {
    cameraMini()->GetTransform().SetWorldPose(cameraMain()->GetTransform().WorldPose());
}

void LayerCom::CopyDeputy2MiniCamera() {
    cameraMini()->GetTransform().SetWorldPose(cameraDeputy()->GetTransform().WorldPose());
}

Shared<Texture> LayerCom::MiniCameraBg() const {
    if (!isMiniVOpen || !miniVCam) return nullptr;
    const pb::CameraNode& node = miniVCam->cameraNode();
    const bool isShown =
        node.ishdrbg() ? !node.hdrbgname().empty() : !node.bgtexturepath().empty() && node.isshowbgtexture();
    return isShown ? miniVCam->bgTexture : nullptr;
}

// ---- The hollow-out mask

// Each frame while the mini view is open, so that it frames the camera that it shows as the main view does; the
// picture is made again only when the mask or the mini view's size has changed.
void LayerCom::CheckMiniViewHollowMask() {
    if (!layers) return;
    // The camera shown is at hand, but for a mini view that was last asked for a camera that the scene lacks.
    const Ref<ArchiveCamera> camera = miniVCam ? miniVCam : CameraCom::FindCamera(miniVCameraID);
    if (!camera) return;
    const pb::CameraNode& node = camera->cameraNode();
    // A frame with a side of 0 would leave nothing to see through.
    if (!node.maskison() || node.maskwidth() < 1 || node.maskheight() < 1) {
        if (shownMiniMask_.shown) CloseMiniHollowMaks();
        return;
    }
    ShownMask wanted{true, node.maskwidth(), node.maskheight(), node.maskopacity(), layers->miniView->GetRect().Size()};
    const auto& page = World::Com<PaintingCom>()->GetOpenPainting();
    if (page && miniVCameraID != ArchiveCamera::kFreeViewName) {
        wanted.page = {page->pagesize().width(), page->pagesize().height()};
    }
    if (wanted == shownMiniMask_) return;
    SetMiniHollowOutMask(wanted.w, wanted.h, wanted.opacity, miniVCameraID == ArchiveCamera::kFreeViewName);
    shownMiniMask_ = wanted;
}

void LayerCom::SetMiniHollowOutMask(int w, int h, float opacity, bool isDefault) {
    ShowMask(*layers->miniHollowOutImage,
             World::Com<PaintingCom>()->CreateMiniHollowOutImage(w, h, opacity / 100, isDefault));
}

void LayerCom::CloseMiniHollowMaks() {
    ShowMask(*layers->miniHollowOutImage, nullptr);
    shownMiniMask_ = {};
}

}  // namespace Kuvo3
