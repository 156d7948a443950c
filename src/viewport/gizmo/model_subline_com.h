#pragma once

#include "common/vocabulary/axis.h"
#include "core/world/com_singleton.h"
#include "messages/Common.pb.h"

namespace Kuvo3 {

class ArchiveBase;

/// Whether the gizmo lies along the axes of the world or of its target.
enum class TransformSpace { Global, Local };

/// The gizmo that moves, turns and scales the selection.
class ModelSublineCom final : public ComSingleton<ModelSublineCom> {
public:
    bool isChangeAxis = false;                           ///< Drags move the pivot alone.
    bool isGlobalUniformScale = false;                   ///< New objects scale evenly.
    Event<Ref<Transform>> onStartOpt;                    ///< A drag has begun to move its target.
    Event<Ref<Transform>, Vec3> onInOpt;                 ///< With the change of this frame.
    Event<Ref<Transform>, Vec3, float> onInOptByRotate;  ///< With this frame's axis in the world, and degrees.
    Event<Ref<Transform>> onEndOpt;
    Event<Ref<Transform>, Vec3> onInOptByScale;  ///< In a scale drag, with the change of the local scale,
    Event<Ref<Transform>, float> onInOptAmount;  ///< and then with the pointer's signed movement.

    pb::SublineOptMode transformType = pb::Move;
    bool isSkipUpdate = false;  ///< Move drags raise their events but leave the target where it is.
    bool isVertexMove = false;  ///< The target is a point of a mesh rather than an object.
    Vec3 pivotPoint;

    Ref<Transform> targetObj;
    Ref<ArchiveBase> targetArchive;  ///< The scene object that the target is, or belongs to.
    bool isTransforming = false;     ///< A drag is running.
    bool isRenderObject = true;      ///< The gizmo is drawn.

    Axis nearAxis = Axis::None;  ///< The handle that is under the pointer, or dragged.
    TransformSpace moveTranSpace = TransformSpace::Global;
    TransformSpace rotateTranSpace = TransformSpace::Local;
    TransformSpace scaleTranSpace = TransformSpace::Local;

    /// That of the present mode.
    TransformSpace transformSpace() const {
        return transformType == pb::Rotate ? rotateTranSpace
               : transformType == pb::Move ? moveTranSpace
                                           : scaleTranSpace;
    }

    bool IsTargetObj(Ref<const Transform> transform) const { return transform && transform.Get() == targetObj.Get(); }
    /// Points the gizmo at a transform, or at nothing. `list` holds the modes that it refuses.
    void SetTarget(Ref<Transform> target, std::vector<pb::SublineOptMode> list = {}, bool updatePos = true,
                   bool isVertexMove = false);
    /// Switches to moving, turning or scaling, and with `isNotice` tells the host.
    void SetOptType(pb::SublineOptMode mode, bool isNotice);
    /// Moves the gizmo onto its target.
    void UpdatePivotPoint();
    /// Moves the gizmo to the bone of an IK control, if that control is its target.
    void UpdatePivotPointByIk(Vec3 bonePosition, const Component& control) {
        if (IsTargetObj(control.GetTransform())) pivotPoint = bonePosition;
    }
    /// Has the target follow the touch that is in progress.
    void SetStartFollow();
    void StartTouchByUI() { SetStartFollow(); }
};

}  // namespace Kuvo3
