#include "viewport/selection/obj_tran_info.h"

#include "common/utils/hierarchy.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

ObjTranInfo::ObjTranInfo(Transform& tran, ObjType type, std::vector<pb::SublineOptMode> mask)
    : maskOptList(std::move(mask)),
      objType(type),
      transform(tran),
      archiveBase(tran.GetComponentInParent<ArchiveBase>(Inactive::Include)) {
    if (archiveBase) pathName = KuvoUtils::GetPathNameInParent(tran, archiveBase->GetTransform());
}

}  // namespace Kuvo3
