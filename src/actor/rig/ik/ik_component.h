#pragma once

#include <map>

#include "common/vocabulary/bone_path.h"
#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"

namespace platform {
class Animator;
}

namespace KuvoLab {

class FKComponet;
class IKCtrl;
class MorphComponent;

/// The rig of an actor, on its model.
class IKComponent final : public Component {
public:
    Ref<Animator> animator;
    std::map<BonePath, Ref<Transform>> fkNodes;
    Ref<FKComponet> fk;
    Ref<MorphComponent> mpr;
    bool isMMD = false;       ///< Set before `InitFK`.
    bool isFKUpdate = false;  ///< Bones are moved directly, and the controls follow.

    /// Build the bone handles, and then the solvers and their controls.
    void InitFK(const std::string& id);
    void InitIK(const std::string& id);
    /// Starts the solvers afresh from the pose that an animation has left.
    void ReinitIKAnimation(bool isDelay, bool isLeg);

    /// Empty when the actor has no such bone.
    Ref<Transform> GetBindingNode(BonePath path) const;

    /// The actor's current pose.
    pb::Frame ArchivePose(pb::SaveKuvoPose::OperTarget operType);

    /// Empty when the rig has no such control.
    Ref<IKCtrl> GetIK(IKtype type) const;
    /// Keeps the pose that a constraint has dragged a control into.
    void EndCst();

    bool isAnimPlaying() const { return animPlaying_; }
    void SetIsAnimPlaying(bool isPlaying) { playEvt.Raise(animPlaying_ = isPlaying); }
    /// The listener hears each change of `isAnimPlaying` once, however often it is registered.
    void RegisteaarPlayingEvt(const Listener<bool>& act) {
        playEvt.Remove(act);
        playEvt.Add(act);
    }

private:
    Event<bool> playEvt;
    bool animPlaying_ = false;
};

}  // namespace KuvoLab
