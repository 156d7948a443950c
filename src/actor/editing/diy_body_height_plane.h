#pragma once

#include "core/prelude.h"

namespace platform {
class SkinnedMeshRenderer;
class Text;
}  // namespace platform

namespace Kuvo3 {

class ArchiveActor;

/// The height ruler of the character edit mode: a level plate above the head, with a label that faces the viewer.
class DiyBodyHeightPlane final : public Component {
public:
    /// Makes a ruler that hangs from the actor's head. Throws, and leaves nothing, for an actor that is no humanoid.
    static Ref<DiyBodyHeightPlane> Create(ArchiveActor& actor);
    void Init(ArchiveActor& measured);

    /// In centimetres above the root of the skeleton, to one decimal.
    float GetHeight() const;
    /// Follows a change of the body's shape.
    void ResetHeightByBlendsha();
    /// Refreshes the label, and keeps the plate level and of one size. Runs every frame.
    void UpdateHeightShow();

private:
    void LateUpdate() override { UpdateHeightShow(); }
    void FindTopVertex();
    void PlaceAbove(Vec3 vertex, float gap);

    Ref<ArchiveActor> actor;
    Ref<Transform> actRoot;
    Ref<SkinnedMeshRenderer> binSmr;  // With the highest vertex; empty when none is above the floor.
    int binIndex = 0;
    Ref<Text> text;
    Ref<Transform> canvas;
    float shownHeight_ = -1;
};

void RegisterHeightRulerTemplate();

}  // namespace Kuvo3
