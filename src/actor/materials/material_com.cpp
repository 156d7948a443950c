#include "actor/materials/material_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void MaterialCom::RevertMateial(int, const pb::ArchiveNode&) { NotBuilt("MaterialCom::RevertMateial"); }

void MaterialCom::ChangeMat(int, const Shared<Material>&) { NotBuilt("MaterialCom::ChangeMat"); }

void MaterialCom::RestoreOriginMat(int) { NotBuilt("MaterialCom::RestoreOriginMat"); }

}  // namespace Kuvo3
