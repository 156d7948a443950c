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

void ObjTranInfo::InitOffset(bool isLocal) {
    angleOrigin = transform->LocalEulerAngles();
    scaleOrigin = transform->LocalScale();
    posOrigin = isLocal ? transform->LocalPosition() : transform->Position();
}

Vec3 ObjTranInfo::GetAngleOffset(bool isLocal) const {
    return (isLocal ? transform->LocalEulerAngles() : transform->EulerAngles()) - angleOrigin;
}

Vec3 ObjTranInfo::GetPosOffset(bool isLocal) const {
    return (isLocal ? transform->LocalPosition() : transform->Position()) - posOrigin;
}

Vec3 ObjTranInfo::GetScaleOffset() const { return transform->LocalScale() - scaleOrigin; }

}  // namespace Kuvo3
