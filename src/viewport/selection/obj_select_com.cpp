#include "viewport/selection/obj_select_com.h"

#include "core/not_built.h"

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

void ObjSelectCom::ClearSelectEntitys() { NotBuilt("ObjSelectCom::ClearSelectEntitys"); }

Shared<ObjTranInfo> ObjSelectCom::GetTransformInfo(const Transform&) const {
    NotBuilt("ObjSelectCom::GetTransformInfo");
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
