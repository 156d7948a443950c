#include "actor/materials/material_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void MaterialCom::RevertMateial(int, const pb::ArchiveNode&) { NotBuilt("MaterialCom::RevertMateial"); }

}  // namespace Kuvo3
