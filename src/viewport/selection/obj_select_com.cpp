#include "viewport/selection/obj_select_com.h"

#include "core/not_built.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {

void ObjSelectCom::UpdateOBB() { NotBuilt("ObjSelectCom::UpdateOBB"); }

void ObjSelectCom::UpdateBoxSelect(pb::UpdateBoxShow::ShowType, const std::string&, int) {
    NotBuilt("ObjSelectCom::UpdateBoxSelect");
}

void ObjSelectCom::OnOptSelect(Transform&, ObjType, std::vector<pb::SublineOptMode>, bool, bool) {
    NotBuilt("ObjSelectCom::OnOptSelect");
}

bool ObjSelectCom::IsSelect(const Transform&, bool) const {
    NotBuilt("ObjSelectCom::IsSelect");
    return false;
}

std::vector<pb::ArchiveNode> ObjSelectCom::GetCurSelectList() const {
    NotBuilt("ObjSelectCom::GetCurSelectList");
    return {};
}

void ObjSelectCom::ClearSelectEntitys() {
    selectTranList.clear();
    UpdateOBB();
}

void ObjSelectCom::ClearSelectIgnoreLast() {
    if (!selectTranList.empty()) selectTranList.erase(selectTranList.begin(), selectTranList.end() - 1);
    UpdateOBB();
}

void ObjSelectCom::SelectList(const OrderedMap<Ref<Transform>, ObjType>&) { NotBuilt("ObjSelectCom::SelectList"); }

void ObjSelectCom::RemoveSelect(Transform&) { NotBuilt("ObjSelectCom::RemoveSelect"); }

void ObjSelectCom::ResetRootPos() { NotBuilt("ObjSelectCom::ResetRootPos"); }

Shared<ObjTranInfo> ObjSelectCom::GetTransformInfo(const Transform& tran) const {
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        if (entry->transform.Get() == &tran) return entry;
    }
    return nullptr;
}

void ObjSelectCom::AddSelectEntitys(const std::vector<Shared<ObjTranInfo>>&) {
    NotBuilt("ObjSelectCom::AddSelectEntitys");
}

void ObjSelectCom::ClearAndAddSelectEntitys(const std::vector<Shared<ObjTranInfo>>&) {
    NotBuilt("ObjSelectCom::ClearAndAddSelectEntitys");
}

void ObjSelectCom::SendOnSelectChangeBy3D() { NotBuilt("ObjSelectCom::SendOnSelectChangeBy3D"); }

}  // namespace Kuvo3
