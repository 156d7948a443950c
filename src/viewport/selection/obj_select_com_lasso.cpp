// Selecting by dragging a rectangle over the view.

#include <algorithm>

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

namespace {

void SendLassoOperation(pb::OnLassoOperation::OperType type) {
    pb::OnLassoOperation notice;
    notice.set_opertype(type);
    ProtocalTools::SendProtocal(pb::Command::OnLassoOperation, notice);
}

Ref<RectTransform> Band() { return World::Com<LayerCom>()->selectBoxRect; }

}  // namespace

bool ObjSelectCom::IsInRect(Vec2 start, Vec2 end, Vec2 input) {
    return std::min(start.x, end.x) < input.x && input.x < std::max(start.x, end.x) &&
           std::min(start.y, end.y) < input.y && input.y < std::max(start.y, end.y);
}

Vec3 ObjSelectCom::GetPosByScreen(Vec3 worldPos) const {
    const LayerCom& layers = *World::Com<LayerCom>();
    const Ref<Camera> view = layers.mainCamera();
    if (!view) return {};
    const Vec3 point = view->WorldToScreenPoint(worldPos);
    const Rect& r = layers.OffsetRect();
    // The camera's picture is scaled and placed inside the view: undo what a touch goes through to reach it. Before
    // the view has been placed there is no such placement yet, and points stay as they are.
    if (!layers.IsViewModeCamera() || r.width == 0) return point;
    return {point.x / r.width + r.x, point.y / r.width + r.y, point.z};
}

void ObjSelectCom::OnLassoStart(std::optional<Vec2> corner) {
    const Vec2 p = corner.value_or(Input::PointerPosition());
    startLasso = true;
    oldSelects = selectTranList;
    ClearSelectEntitys();
    lassoStartPos = {p.x, p.y, 0};
    if (const Ref<RectTransform> band = Band()) {
        band->GetObject().SetActive(true);
        band->SetAnchoredPosition(p);
        band->SetSizeDelta({0, 0});
    }
    OnLassoing();
    // A finger held still starts the rectangle without a word otherwise: say what the drag that follows does.
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("框选：拖出方框，松开时选中原点在框里的物体"));
    SendLassoOperation(pb::OnLassoOperation::Start);
}

void ObjSelectCom::OnLassoing() {
    const Ref<RectTransform> band = Band();
    if (!band) return;
    const Vec2 d = Input::PointerPosition() - Vec2{lassoStartPos.x, lassoStartPos.y};
    // The start stays the fixed corner, whichever way the finger goes.
    if (d.x != 0 && d.y != 0) band->SetPivot({d.x > 0 ? 0.0f : 1.0f, d.y > 0 ? 0.0f : 1.0f});
    band->SetSizeDelta({std::abs(d.x), std::abs(d.y)});
}

void ObjSelectCom::OnLassoEnd() {
    const Vec2 m = Input::PointerPosition();
    if (const Ref<RectTransform> band = Band()) band->GetObject().SetActive(false);
    const std::string& inUse = World::Com<CameraCom>()->curVCameraId;
    const Vec2 start{lassoStartPos.x, lassoStartPos.y};

    for (const auto& [key, info] : selectTypeMap()) {
        if (std::ranges::find(selectTypes, key) == selectTypes.end()) continue;
        for (const Ref<ArchiveBase>& archive : Ring::Get().Collect<ArchiveBase>()) {
            if (!archive || archive->nodeType != info.nType || !IsShown(*archive)) continue;
            if (info.oType == ObjType::Camera && archive->GetName() == inUse && inUse != "c_0") continue;
            const Ref<Transform> part = BulkPart(*archive);
            const Vec3 screen = GetPosByScreen(part->Position());
            // A point behind the camera projects mirrored into the picture.
            if (screen.z <= 0 || !IsInRect(start, m, {screen.x, screen.y})) continue;
            AddSelect(part, info.oType);
        }
    }

    // Where a tap selects one object, the rectangle's one object is selected as a tap selects it, so that the rows
    // opened for it act on it; a group stands for no single object, nor does one tapped before the rectangle.
    // An empty rectangle lets go of the tapped one below, telling the host.
    if (selectMode == pb::SetSelectionMode::Single && !selectTranList.empty()) {
        Ring::Get().FindAndRemoveComponent<SelectedTarget>();
        if (selectTranList.size() == 1 && selectTranList.front()->archiveBase) {
            if (const Ref<GoEntity> entity = Ring::GetGoEntity(selectTranList.front()->archiveBase->GetObject())) {
                Ring::Get().AddGoComponent<SelectedTarget>(entity);
            }
        }
    }

    // Like a tap on another object, a rectangle that changes the selection ends a series of duplicates: the next copy
    // lies on what it caught, and does not step on from it.
    const auto object = [](const Shared<ObjTranInfo>& entry) { return entry->transform; };
    if (!std::ranges::is_permutation(oldSelects, selectTranList, {}, object, object)) ClearSmartData();

    startLasso = false;
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, selectTranList.empty()
                                                       ? std::string("框选：没有物体的原点在框里")
                                                       : fmt::format("框选：选中 {} 个物体", selectTranList.size()));
    // The one history step of the rectangle comes at the end.
    EndGroupSelection(/*recordUnselect=*/false);
    World::Com<InputCom>()->AddSelectHistory(oldSelects);
}

void ObjSelectCom::EndGroupSelection(bool recordUnselect) {
    if (selectTranList.empty()) {
        World::Com<InputCom>()->UnSelectTargetObject(recordUnselect);
        SendOnSelectChangeBy3D();
    } else {
        TargetGizmo(lassoIsAutoCtrl ? selectTranList.back()->transform : nullptr);
        SendSelectType();
    }
    UpdateOBB();
    UpdateHighlightShow(lassoIsAutoCtrl);
    SendLassoOperation(pb::OnLassoOperation::End);
}

}  // namespace Kuvo3
