// Looking through an object, and putting the current camera into a given pose.

#include <numeric>

#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/cameras/look_through.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

// One key for the begin and the end step, so that an end within the delay cancels the begin.
constexpr std::string_view kAlignViewTimer = "CameraCom_OnAlignViewToSelected";
// By then the queued switch has made the temporary camera current, or the earlier one current again.
constexpr int kAlignViewDelay_ms = 50;

void ArmAlignViewTimer(std::function<void()> step) {
    World::Com<GlobalTimeCom>()->AddTimer(
        std::string(kAlignViewTimer), kAlignViewDelay_ms, 1, [step = std::move(step)](int) { step(); }, false,
        TimePauseType::All);
}

}  // namespace

void CameraCom::ChangeToView(const std::string& cId) {
    pb::SetCamera request;
    request.set_id(cId);
    ProtocalTools::QueueProtocal(pb::Command::SetCamera, request);
    const bool isFreeView = cId == ArchiveCamera::kFreeViewName;
    AskForViewMode(isFreeView ? pb::SetViewMode::Default : pb::SetViewMode::Camera);
}

void CameraCom::AskForViewMode(pb::SetViewMode::ViewMode mode) {
    if (EventManager::getInstance().ContainsEvent(MODEL_EVENT::UPDATE_VIEWMODE.text)) {
        return EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, mode);
    }
    // Where no editor sizes the view for the mode, the mode is switched here, with the camera view over the whole
    // screen: a host's free view would otherwise go on showing "c_0" while another camera is current, one that the
    // timeline cuts to or one looking through an object that is hidden meanwhile. A camera view stays as the host set
    // it. The free view is asked for even when it seems to be on, as a switch away from it may still wait in the queue.
    const pb::SetViewMode::ViewMode shown = World::Com<LayerCom>()->GetCurViewMode();
    const bool isOwnMode = shown == pb::SetViewMode::Default || shown == pb::SetViewMode::Camera;
    if (!isOwnMode || (shown == pb::SetViewMode::Camera && mode == pb::SetViewMode::Camera)) return;
    pb::SetViewMode switchMode;
    switchMode.set_mode(mode);
    ProtocalTools::QueueProtocal(pb::Command::SetViewMode, switchMode);
}

void CameraCom::OnAlignViewToSelected(const pb::AlignViewToSelected& request) {
    if (!request.isbegin()) {
        EndAlignViewToSelected();
        // Nothing to return from unless a begin came before; a scene opened since has taken the temporary camera,
        // and maybe the one to return to, with it, and then the view goes back to the free view.
        if (!std::exchange(isAlignViewBegun_, false)) return;
        ChangeToView(FindCamera(oldCameraId) ? oldCameraId : std::string(ArchiveCamera::kFreeViewName));
        if (!tempCamera) return;
        ArmAlignViewTimer([this, temp = tempCamera] {
            if (temp) DeleteCamera(temp->GetName());
        });
        return;
    }

    // An earlier align view, running or still on its way in or out, is completed first, so that no temporary camera
    // is left behind and the view returns to the camera from before the first begin.
    if (tempCamera) {
        EndAlignViewToSelected();
        if (curVCameraId == tempCamera->GetName()) SetVirtualCamera(oldCameraId);
        const std::string name = tempCamera->GetName();
        tempCamera = nullptr;
        DeleteCamera(name);
    }

    oldCameraId = curVCameraId;
    isAlignViewBegun_ = true;
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddCamera(ArchiveCamera::indexDic().GetId(0));
    tempCamera = entity->GetComponent<ArchiveCamera>();
    tempCamera->isHideInOverview = true;
    ChangeToView(tempCamera->GetName());
    // A scene opened meanwhile has taken the temporary camera, and the view is then no one's to carry an object with.
    ArmAlignViewTimer([this, index = request.index()] {
        if (tempCamera) BeginAlignViewToSelected(index);
    });
}

platform::ScopeExit<std::function<void()>> LendLookedThroughObject(const CameraCom& cameras) {
    const Ref<Transform> carried = cameras.IsAlignViewing ? cameras.alignViewtargetTran : nullptr;
    const Ref<Transform> carrier = carried ? carried->Parent() : nullptr;
    if (carried) carried->SetParent(cameras.alignViewtargetTranParent);
    return platform::ScopeExit<std::function<void()>>([carried, carrier] {
        if (carried && carrier) carried->SetParent(carrier);
    });
}

void CameraCom::BeginAlignViewToSelected(int index) {
    Ref<ArchiveBase> target;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        if (object.index == index && object.GetName() != curVCameraId) target = object;
    });
    if (!target || !curArchive) return;

    Transform& targetTran = target->GetTransform();
    alignViewtargetTran = targetTran;
    alignViewtargetTranParent = targetTran.Parent();

    alignViewHidden_.clear();
    for (const Ref<Renderer>& renderer : target->GetComponentsInChildren<Renderer>(Inactive::Include)) {
        alignViewHidden_.emplace_back(renderer, renderer->IsEnabled());
        renderer->SetEnabled(false);
    }
    if (const Ref<ArchiveLight> light = target->GetComponent<ArchiveLight>()) light->SetIsAlignView(true);

    AlignViewToTran(targetTran.Rotation(), targetTran.Position());
    curArchive->cameraNode().set_canlateraltilt(false);

    curArchive->GetTransform().SetParent(alignViewtargetTranParent);
    targetTran.SetParent(curArchive->GetTransform());
    alignViewingIndex = target->index;
    IsAlignViewing = true;
}

void CameraCom::EndAlignViewToSelected() {
    if (const Ref<Transform> target = std::exchange(alignViewtargetTran, nullptr)) {
        // Each renderer gets back the state that it had, so a skin that was hidden before stays hidden.
        for (const auto& [renderer, wasEnabled] : alignViewHidden_) {
            if (renderer) renderer->SetEnabled(wasEnabled);
        }
        if (const Ref<ArchiveLight> light = target->GetComponent<ArchiveLight>()) light->SetIsAlignView(false);
        target->SetParent(alignViewtargetTranParent);
        if (const Ref<GoEntity> entity = target->GetComponentInParent<GoEntity>(Inactive::Include)) {
            World::Com<InputCom>()->SelectTargetObject(entity, true, true, true);
        }
        alignViewingIndex = -1;
    }
    alignViewHidden_.clear();
    alignViewtargetTranParent = nullptr;
    IsAlignViewing = false;
}

void CameraCom::AlignViewToTran(Quat qua, Vec3 pos) {
    if (!curArchive) return;
    Transform& moved = curArchive->GetBindTran();
    moved.SetWorldPose({pos, qua});
    SetTargetPos(pos + moved.Forward() * 5.0f);
    InputCom& input = *World::Com<InputCom>();
    input.StopCameraOptCoroutine();
    curArchive->UpdateVirtualPosToCamera(false);
    input.UpdateCameraAngleData();
    input.UnSelectTargetObject(true);
}

void CameraCom::AlignViewToTran2(Quat qua, Vec3 pos, const std::vector<Vec3>& lookPos) {
    if (!curArchive || lookPos.empty()) return;
    const Vec3 center = std::accumulate(lookPos.begin(), lookPos.end(), Vec3{}) / static_cast<float>(lookPos.size());
    Transform& moved = curArchive->GetBindTran();
    moved.SetWorldPose({pos, qua});
    SetTargetPos(pos + moved.Forward() * Distance(pos, center));
    InputCom& input = *World::Com<InputCom>();
    input.StopCameraOptCoroutine();
    curArchive->UpdateVirtualPosToCamera(false);
    input.UpdateCameraAngleData();
}

}  // namespace Kuvo3
