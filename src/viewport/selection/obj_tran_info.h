#pragma once

#include "common/vocabulary/obj_type.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"

namespace Kuvo3 {

class ArchiveBase;

/// One selected object, bone or handle. The selection, its history and undo steps share it.
class ObjTranInfo final {
public:
    ObjTranInfo() = default;
    /// Finds the scene object that `tran` is or belongs to, and the path from there down to it.
    ObjTranInfo(Transform& tran, ObjType type, std::vector<pb::SublineOptMode> mask = {});

    std::vector<pb::SublineOptMode> maskOptList;  ///< The gizmo modes that are locked for it.
    ObjType objType = ObjType::None;
    Ref<Transform> transform;
    Ref<ArchiveBase> archiveBase;              ///< The scene object that it is, or belongs to.
    std::string pathName;                      ///< From there down to `transform`.
    Vec3 angleOrigin, scaleOrigin, posOrigin;  ///< As the transform was at the last `InitOffset`.

    /// Takes the transform as it is now as the origin of the offsets: the position in the world or, with `isLocal`,
    /// in its parent; angles and scale are always local.
    void InitOffset(bool isLocal);
    /// The change since `InitOffset`. The angles compare world angles unless `isLocal`; the scale is always local.
    Vec3 GetAngleOffset(bool isLocal) const;
    Vec3 GetPosOffset(bool isLocal) const;
    Vec3 GetScaleOffset() const;
};

/// One past selection of the bone overlay, for its own history.
struct ObjSelectHistoryInfo {
    ObjSelectHistoryInfo(Ref<Transform> tran, ObjType objType) : tran(std::move(tran)), objType(objType) {}
    ObjSelectHistoryInfo(Ref<Transform> tran, ObjType objType, std::vector<pb::SublineOptMode> maskMode,
                         pb::SublineOptMode mode, bool updatePos)
        : tran(std::move(tran)), objType(objType), maskMode(std::move(maskMode)), updatePos(updatePos), mode(mode) {}

    Ref<Transform> tran;
    ObjType objType;
    std::vector<pb::SublineOptMode> maskMode;  ///< The gizmo modes that were locked for it.
    bool updatePos = true;                     ///< Move the gizmo onto it when it is selected again.
    pb::SublineOptMode mode = pb::Move;        ///< The gizmo's mode at the time.
    bool gizmo = true;                         ///< Whether the gizmo stood on it: a figure picked whole has none.
};

}  // namespace Kuvo3
