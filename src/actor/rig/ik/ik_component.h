#pragma once

#include <map>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"

namespace platform {
class Animator;
}

namespace KuvoLab {

class FKComponet;
class MorphComponent;

/// The rig of an actor, on its model.
class IKComponent final : public Component {
public:
    Ref<Animator> animator;
    std::map<BonePath, Ref<Transform>> fkNodes;
    Ref<FKComponet> fk;
    Ref<MorphComponent> mpr;
    bool isMMD = false;  ///< Set before `InitFK`.

    /// Build the bone handles, and then the solvers and their controls.
    void InitFK(const std::string& id);
    void InitIK(const std::string& id);
    /// Starts the solvers afresh from the pose that an animation has left.
    void ReinitIKAnimation(bool isDelay, bool isLeg);

    /// Empty when the actor has no such bone.
    Ref<Transform> GetBindingNode(BonePath path) const;

    /// The actor's current pose.
    pb::Frame ArchivePose(pb::SaveKuvoPose::OperTarget operType);
};

}  // namespace KuvoLab
