#pragma once

#include <map>

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace KuvoLab {

class FKBone;
class FKPhysic;
class IKComponent;

/// The groups of bone handles that are shown and hidden together.
enum class FkShowType { None, MainBone, HairBone, ClothBone, OtherBone };

/// The handles of a model's bones.
class FKComponet final : public Component {
public:
    std::vector<Ref<FKPhysic>> physics;
    bool isHuman = true;
    std::map<FkShowType, std::vector<Ref<FKBone>>> allBoneDic;

    // In the world. A hand's box takes in its fingers.
    Bounds GetHeadBounds() const;
    Bounds GetLeftHandBounds() const;
    Bounds GetRightHandBounds() const;

    /// Builds the handles: of an actor's bones, or without `ik` of whatever bones the model has.
    void Init(Ref<IKComponent> ik, const std::string& actId);
    void SetAllFKActive(bool isShow);
    void ClearSelect();

    /// Rebuilds the handles in the preferred style.
    void UpdateBoneShow();

    /// The box around the actor, in the world.
    Bounds GetActorBounds() const;
};

}  // namespace KuvoLab
