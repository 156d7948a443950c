/*
 * Answers the controls of the property views in one of three ways. Tool switches write a line to
 * the log, and only when they turn on; deleting posts an event without naming an object; the group
 * view's buttons call the selection service. No view here keeps any state of its own.
 */
#include "ui/panels/objects/object_property_view.h"

#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "ui/editor_keys.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

void ObjectPropertyView::OnRelationTogChange(bool isOn) {
    if (isOn) Log("关系工具");
}

void ObjectPropertyView::OnPositionTogChange(bool isOn) {
    if (isOn) Log("位置工具");
}

void DeletableObjectView::BtnDel() { EventManager::Post(MODEL_EVENT::DEL_OBJ); }

void KuvoEffectView::OnAdjustBtnClick(bool isOn) {
    if (isOn) Log("调整");
}

namespace {
// Takes the method to call as a member pointer, so the four group buttons share one lookup and one
// null test: without a selection service, a press does nothing.
void WithSelection(void (ObjSelectCom::*align)()) {
    if (const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>()) ((*selection).*align)();
}
}  // namespace

void KuvoGroupView::OnAlignCenterBtnClick() { WithSelection(&ObjSelectCom::ResetAlignCenter); }
void KuvoGroupView::OnAlignXBtnClick() { WithSelection(&ObjSelectCom::ResetAlignX); }
void KuvoGroupView::OnAlignYBtnClick() { WithSelection(&ObjSelectCom::ResetAlignY); }
void KuvoGroupView::OnAlignZBtnClick() { WithSelection(&ObjSelectCom::ResetAlignZ); }

void KuvoQuadView::OnMapsBtnClick(bool isOn) {
    if (isOn) Log("贴图");
}
void KuvoQuadView::OnMatsBtnClick(bool isOn) {
    if (isOn) Log("材质");
}
void KuvoSceneView::OnActsBtnClick(bool isOn) {
    if (isOn) Log("动作库");
}
void KuvoSceneView::OnAnimsBtnClick(bool isOn) {
    if (isOn) Log("动画库");
}
void KuvoSceneView::OnMatsBtnClick(bool isOn) {
    if (isOn) Log("材质库");
}
void KuvoSceneView::OnBotanyTogChange(bool isOn) {
    if (isOn) Log("植物工具");
}
void KuvoSceneView::OnTerrainTogChange(bool isOn) {
    if (isOn) Log("地编工具");
}

}  // namespace KuvoLab
