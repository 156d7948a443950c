#pragma once

#include "common/vocabulary/obj_type.h"
#include "core/prelude.h"

namespace Kuvo3 {

class ArchiveBase;

/// One selected object, bone or handle. The selection and undo commits share it.
class ObjTranInfo final {
public:
    ObjTranInfo() = default;
    ObjTranInfo(Transform& tran, ObjType type, std::vector<pb::SublineOptMode> mask = {});

    std::vector<pb::SublineOptMode> maskOptList;  ///< The gizmo modes that are locked for it.
    ObjType objType = ObjType::None;
    Ref<Transform> transform;
    Ref<ArchiveBase> archiveBase;  ///< The scene object that it is, or belongs to.
    std::string pathName;          ///< From there down to `transform`.
    Vec3 angleOrigin, scaleOrigin, posOrigin;
};

}  // namespace Kuvo3
