#include "viewport/selection/obj_tran_info.h"

#include "common/utils/euler_angles.h"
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
    if (!isLocal) return transform->EulerAngles() - angleOrigin;
    // A rotation has two readings, and the plain one changes over to the other as x passes a quarter turn. The
    // followers add the change to angles of their own, on which the other reading is a different turn, so the change
    // is read nearest to where the drag began.
    return KuvoUtils::CalculateEuler(angleOrigin, transform->LocalRotation()) - angleOrigin;
}

Vec3 ObjTranInfo::GetPosOffset(bool isLocal) const {
    return (isLocal ? transform->LocalPosition() : transform->Position()) - posOrigin;
}

Vec3 ObjTranInfo::GetScaleOffset() const { return transform->LocalScale() - scaleOrigin; }

}  // namespace Kuvo3
