// The host's commands for cameras, view modes and selection.

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/cameras/virtual_camera.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

/// The editor's edits come in streams while a slider is dragged, and become one step when it is let go; each of the
/// host's is a step of its own.
void RecordEdit(const ArchiveCamera& camera, pb::Command::Method method, const google::protobuf::Message& undo,
                const google::protobuf::Message& redo, CommandSource source) {
    // The commit carries one command twice, with the settings before and after, so both messages
    // must fit `method`. It is filed under `index`, the camera's number among the scene's objects,
    // not under `cameraIndex`, the number by which requests name cameras.
    World::Com<OperStackCom>()->AddEditCommit(
        MakeShared<OperArchiveCommit>(camera.index, method, Pack(undo), Pack(redo)), source);
}

// The shot is a square whose side is twice the screen's width, whatever its height: a screen 1920
// pixels wide asks for 3840 by 3840.
void QueueSquareShot() {
    const float side = 2 * static_cast<float>(Screen::Get().size.x);
    pb::CapturePainting shot;
    shot.mutable_size()->set_width(side);
    shot.mutable_size()->set_height(side);
    shot.set_showguides(true);
    shot.set_showbgcolor(true);
    shot.set_shottype(pb::CapturePainting::Shotcut);
    QueueProtocal(pb::Command::CapturePainting, shot);
}

}  // namespace

// A handler that takes its request by value fills that same message in and sends it back as the
// reply. Those that also take a `CommandSource` record what they change for undo.
void CameraCom::ListenForCommands() {
    Listen(pb::Command::SetCamera, &CameraCom::OnSetCamera);
    Listen(pb::Command::SetViewMode, &CameraCom::OnSetViewMode);
    Listen(pb::Command::SelectObject, &CameraCom::OnSelectObject);
    Listen(pb::Command::UnSelectObject, &CameraCom::OnUnSelectObject);
    Listen(pb::Command::CreateCamera, &CameraCom::OnCreateCamera);
    Listen(pb::Command::ViewOperation, &CameraCom::OnViewOperation);
    Listen(pb::Command::SwitchDisplay, &CameraCom::OnSwitchDisplay);
    Listen(pb::Command::CopyCamera, &CameraCom::OnCopyCamera);
    Listen(pb::Command::GetCameraNodeList, &CameraCom::OnGetCameraNodeList);
    Listen(pb::Command::EditCameraNode, &CameraCom::OnEditCameraNode);
    Listen(pb::Command::EditCameraPostEffects, &CameraCom::OnEditCameraPostEffects);
    Listen(pb::Command::SetCameraShortcutViewType, &CameraCom::OnSetCameraShortcutViewType);
    Listen(pb::Command::SetCameraHollowOutMask, &CameraCom::OnSetCameraHollowOutMask);
    Listen(pb::Command::AlignViewToSelected, &CameraCom::OnAlignViewToSelected);
    Listen(pb::Command::OptTimeView, &CameraCom::OnOptTimeView);
    Listen(pb::Command::CameraCachePosOpt, &CameraCom::OnCameraCachePosOpt);
}

// ---- Choosing the camera

void CameraCom::OnSetCamera(const pb::SetCamera& request) { SetVirtualCamera(request.id()); }

void CameraCom::OnSetViewMode(const pb::SetViewMode& request) {
    // Without a scene, the layer service has refused the mode.
    if (!World::Com<LayerCom>()->layers) return;
    // The free view is a view of its own beside the time view, as the editor's list of views offers them: choosing it
    // ends the time view, whose next cut would otherwise make a camera current that the free view's picture does not
    // show, leaving the view's moves to no one.
    if (request.mode() == pb::SetViewMode::Default) isTimeView = false;
    // The same mode again still puts the camera right: a scene loaded since may have made the free view current under
    // the camera view, whose picture it does not drive.
    const bool isFreeViewCurrent = curVCameraId == ArchiveCamera::kFreeViewName;
    // Whether the current camera fits the requested mode: the camera view needs one other than the
    // free view, the default mode needs the free view, and other modes accept either. With the
    // mode already Camera but the free view current, this is false, so the early return is passed
    // over and the switch to `c_1` below still happens.
    const bool agrees = request.mode() == pb::SetViewMode::Camera    ? !isFreeViewCurrent
                        : request.mode() == pb::SetViewMode::Default ? isFreeViewCurrent
                                                                     : true;
    if (request.mode() == curCameraStyle && agrees) return;
    curCameraStyle = request.mode();
    Log("SetCameraShowStyle  Rect:(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", request.mixedstartpos().x(),
        request.mixedstartpos().y(), request.mixedviewsize().width(), request.mixedviewsize().height());

    const bool isFreeView = curVCameraId == ArchiveCamera::kFreeViewName;
    // Only a camera that does not fit is replaced, so entering the camera view from `c_3` keeps
    // `c_3`, and `c_1` is the choice only when coming from the free view.
    if (curCameraStyle == pb::SetViewMode::Default && !isFreeView) SetVirtualCamera("c_0");
    if (curCameraStyle == pb::SetViewMode::Camera) {
        Log("摄像机模式 : {}", curVCameraId);
        if (isFreeView) SetVirtualCamera("c_1");
    }
    // Comes after the switches above, so that the input service works from the camera that was
    // finally chosen.
    World::Com<InputCom>()->UpdateCameraAngleData();
}

void CameraCom::OnOptTimeView(pb::OptTimeView request) {
    // A reference, so that reading and setting below work on the same flag, that of the small view
    // or of the main one.
    bool& follows = request.ismini() ? isMiniTimeView : isTimeView;
    if (request.opertype() == pb::OptTimeView::GetData) {
        request.set_optbool(follows);
        return SendProtocal(pb::Command::OptTimeView, request);
    }
    if (request.opertype() != pb::OptTimeView::SetData) return;
    follows = request.optbool();
    if (!follows) return;
    // Brings the view to the timeline's present camera at once. `SetTimerViewCamera` ignores a
    // repeated index, so without this call the view would stay where it is until the next cut.
    UpdateTimerViewState();
    // Only the main time view needs the camera mode; following in the small view leaves the main
    // picture's mode alone.
    if (!request.ismini()) AskForViewMode(pb::SetViewMode::Camera);
}

void CameraCom::SetTimerViewCamera(int index) {
    // Stores the index and compares the previous one in a single step: for 3, 3, 4 the second call
    // ends here and the third goes on. The index is kept even while neither view follows, which
    // lets `OnOptTimeView` start from the right camera later.
    if (std::exchange(timeLineCurCameraIndex, index) == index) return;
    Log("正在播放{}", index);
    UpdateTimerViewState();
}

void CameraCom::UpdateTimerViewState() {
    // The main view cuts by queuing the command that `OnSetCamera` handles, with index 3 becoming
    // the name `c_3`; the small view is given the bare index directly. Both may follow at once.
    if (isTimeView) {
        pb::SetCamera cut;
        cut.set_id(fmt::format("c_{}", timeLineCurCameraIndex));
        QueueProtocal(pb::Command::SetCamera, cut);
    }
    if (isMiniTimeView) World::Com<LayerCom>()->UpdateMiniViewByTimeView(timeLineCurCameraIndex);
}

// ---- Selection

void CameraCom::OnSelectObject(const pb::SelectObject& request) {
    // A number that belongs to no object is ignored, and the present selection stays.
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(request.object());
    if (!entity) return;
    Log("Selected Object[{}:{}] By Native!", request.object(), entity->GetName());
    Select(entity);
}

void CameraCom::OnUnSelectObject(const pb::UnSelectObject& request) {
    InputCom& input = *World::Com<InputCom>();
    // -1 stands for the whole selection, so no object is looked up.
    if (request.object() == -1) return input.UnSelectTargetObject(true);
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(request.object());
    if (!entity) return Log("UnSelectObject Cant Find : {}", request.object());

    Log("Unselected Object[{}:{}] By Native!", request.object(), entity->GetName());
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    // A host whose idea of the selection is out of date must not take away what the person chose instead.
    if (!selection.IsSelect(entity->GetTransform(), true)) return;
    // Taking away the only selected object empties the selection, so it goes the same way as -1.
    // `RemoveSelect` is used only while others remain selected.
    if (selection.selectTranList.size() == 1) return input.UnSelectTargetObject(true);
    selection.RemoveSelect(entity->GetTransform());
}

// ---- Making and listing cameras

void CameraCom::OnCreateCamera(const pb::CreateCamera& request) {
    // The camera is made before the reply is sent, since the reply's only content is the new
    // camera's index.
    pb::CreateCameraFinish reply;
    reply.set_cindex(CreateCamera(request.istargetcamera(), true));
    SendProtocal(pb::Command::CreateCameraFinish, reply);
}

void CameraCom::OnCopyCamera(const pb::CopyCamera& request) { CopyCamera(request.cameraindex()); }

void CameraCom::OnViewOperation(const pb::ViewOperation& request) {
    // The shot needs no current camera, so it is dealt with before the check that the other two
    // operations depend on.
    if (request.operation() == pb::ViewOperation::CopyView) return QueueSquareShot();
    if (!curArchive) return;
    if (request.operation() == pb::ViewOperation::ChooseView) Select(curArchive->GetComponent<GoEntity>());
    if (request.operation() == pb::ViewOperation::NewView) CopyCamera(curArchive->cameraIndex);
}

void CameraCom::OnGetCameraNodeList(pb::GetCameraNodeList request) {
    Log("获取相机集合");
    // The nodes are copied into the request's own list, after whatever the host put there, and the
    // request goes back as the reply.
    for (const pb::CameraNode* node : GetCameraIds3()) *request.add_nodelist() = *node;
    SendProtocal(pb::Command::GetCameraNodeList, request);
}

// ---- Settings

Ref<ArchiveCamera> CameraCom::CameraFor(const pb::EditCameraNode& request) const {
    // Null means that the request names no camera; `OnEditCameraNode` then answers a read without
    // a node and drops an edit. `DefaultView` is camera number 0.
    switch (request.ctype()) {
        case pb::EditCameraNode::OtherByIndex: return FindCamera(request.cameraindex());
        case pb::EditCameraNode::CurUse: return curArchive;
        case pb::EditCameraNode::CurFocus: return SelectedCamera();
        case pb::EditCameraNode::DefaultView: return FindCamera(0);
        default: return nullptr;
    }
}

void CameraCom::OnEditCameraNode(pb::EditCameraNode request, CommandSource source) {
    const Ref<ArchiveCamera> camera = CameraFor(request);
    if (request.opertype() == pb::EditCameraNode::GetData) {
        // Cleared first, so that a node sent along with the question cannot come back looking like
        // the settings of a camera that was not found.
        request.clear_node();
        if (camera) *request.mutable_node() = camera->cameraNode();
        return SendProtocal(pb::Command::EditCameraNode, request);
    }
    // The camera applies the request and returns the message that undoes it, while the request
    // itself serves as the redo.
    if (camera) RecordEdit(*camera, pb::Command::EditCameraNode, camera->OnEditCameraNode(request), request, source);
}

void CameraCom::OnEditCameraPostEffects(pb::EditCameraPostEffects request, CommandSource source) {
    // A copy of the request that takes on the effect as it is stored now. It is the reply to a
    // read and the undo step of an edit, so it has to be filled before `SetVolumeData` replaces
    // that effect.
    pb::EditCameraPostEffects present = request;
    if (const std::optional<Any> effect = GetVolumeData(request.cameraindex(), request.mtype())) {
        *present.mutable_msg() = *effect;
    }
    if (request.opertpye() == pb::EditCameraPostEffects::GetData) {
        return SendProtocal(pb::Command::EditCameraPostEffects, present);
    }
    const Ref<ArchiveCamera> camera = FindCamera(request.cameraindex());
    if (!camera) return;
    camera->SetVolumeData(request.mtype(), request.msg());
    RecordEdit(*camera, pb::Command::EditCameraPostEffects, present, request, source);
}

void CameraCom::OnSwitchDisplay(pb::SwitchDisplay request) {
    if (request.opertype() == pb::SwitchDisplay::SetData) return SetSwitchDisplay(request);
    if (request.opertype() != pb::SwitchDisplay::GetData) return;
    // The small view is asked for the mask its camera really draws with, the others for the mask
    // in their settings, which may be waiting to be used. If neither is found, the reply carries
    // the request's own value back.
    if (request.ismini()) {
        const Ref<Camera> mini = World::Com<LayerCom>()->cameraMini();
        if (mini) request.set_distype(static_cast<int>(mini->cullingMask));
    } else if (const pb::CameraNode* const node = GetCameraNodeByIndex(request.cameraindex())) {
        request.set_distype(node->cullingmask());
    }
    SendProtocal(pb::Command::SwitchDisplay, request);
}

void CameraCom::SetSwitchDisplay(const pb::SwitchDisplay& msg) {
    // Accepts a null camera, because the small view's camera may be absent.
    const auto show = [&](Ref<Camera> camera) {
        if (camera) camera->cullingMask = static_cast<LayerMask>(msg.distype());
    };
    // The small view's mask is put straight onto its camera; no archived camera's settings change.
    if (msg.ismini()) return show(World::Com<LayerCom>()->cameraMini());
    // Any negative number addresses all cameras. With 2, only the settings of camera 2 change, and
    // a render camera follows only if camera 2 is in use.
    const bool everyCamera = msg.cameraindex() < 0;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        if (!everyCamera && msg.cameraindex() != camera.cameraIndex) return;
        camera.cameraNode().set_cullingmask(msg.distype());
        // The deputy always shows camera 0; the main render camera shows only the camera in use, and another one's
        // layers wait in its settings until it is looked through.
        if (everyCamera || camera.cameraIndex == 0 || camera.IsUseCamera()) show(camera.CurCamera());
    });
}

// ---- Poses

void CameraCom::OnSetCameraShortcutViewType(const pb::SetCameraShortcutViewType& request) {
    // A view without an axis would put the camera onto the point that it orbits.
    if (!pb::ShortcutViewType_IsValid(request.stype())) throw Error("There is no shortcut view {}", +request.stype());
    const Ref<ArchiveCamera> camera = FindCamera(request.targetindex());
    if (!camera) return;
    // The type is stored before the question on the next line, which is put to the camera itself;
    // when the answer is no, the pose stays as it was.
    camera->SetShortcutViewType(request.stype());
    if (camera->IsShortcutViewType()) camera->GetComponent<VirtualCamera>()->SetCameraAngle(request.stype(), *camera);
}

void CameraCom::OnCameraCachePosOpt(pb::CameraCachePosOpt request) {
    // With no current camera there is no pose to save or restore, and a save request gets no reply
    // either.
    if (!curArchive) return;
    if (request.opertype() == pb::CameraCachePosOpt::SavePos) {
        // The key starts from the clock and counts up until it is free: if 1000 and 1001 are
        // taken, the pose goes under 1002. `try_emplace` leaves an existing entry untouched, so
        // two saves at the same reading both survive.
        int64_t key = KuvoUtils::GetCurTimerStr();
        while (!cachePosDic.try_emplace(std::to_string(key), curArchive->SavePos()).second) ++key;
        // The host must keep this string, as it is what a later `ReadPos` has to send to find the
        // pose.
        request.set_operstr(std::to_string(key));
        SendProtocal(pb::Command::CameraCachePosOpt, request);
    } else if (request.opertype() == pb::CameraCachePosOpt::ReadPos) {
        // An unknown key leaves the camera where it is. Poses are not tied to the camera that
        // saved them: a found one is applied to whichever camera is current now.
        const auto saved = cachePosDic.find(request.operstr());
        if (saved != cachePosDic.end()) curArchive->ReadPos(saved->second);
    }
}

}  // namespace Kuvo3
