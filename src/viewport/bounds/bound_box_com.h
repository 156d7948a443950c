#pragma once

#include <vector>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

class BoundBox;
class ObjTranInfo;

/// Puts an oriented box around each selected object, bones, handles, cameras and lights excepted, while the
/// `isOBB` preference is on. It keeps no list of its boxes: they are the `BoundBox` entities of ring 0.
class BoundBoxCom final : public ComSingleton<BoundBoxCom> {
public:
    std::vector<Ref<Transform>> tList;  ///< During a refresh: the targets that still need a box.

    /// Gives the boxable entries of the selection their boxes and frees the boxes of everything else.
    void InitBoundBoxShow(const std::vector<Shared<ObjTranInfo>>& list);
    /// Keeps every box in use with its target; called at each step of a gizmo drag.
    void DrawTargetBounds();
    /// Keeps every box in use on its target however that moved; once a frame, after the selection has followed the
    /// gizmo.
    void KeepInStep();
    /// A free box, made from "kuvo3/box/boxprefabs" when there is none.
    Ref<BoundBox> GetBoundBox();
    void ResetBoundBoxShow() {}
};

/// Registers the box template.
void RegisterBoundsResources();

}  // namespace Kuvo3
