#pragma once

#include "animation/curves/anim_chanel.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/base/engine_local.h"

namespace platform {
class BipedIk;
class FullBodyIk;
}  // namespace platform

namespace Kuvo3 {

/// The keyframe animation of one scene object.
class AnimCom final : public Component {
public:
    Ref<FullBodyIk> animateik;  ///< An actor's second solver, which keys drive. Empty until that is set up.
    Ref<BipedIk> bik;           ///< The rig's, for its pelvis constraint.
    bool isPlaying = false;

    /// Frames per second, for every animation.
    static int& frameRate() { return EngineLocal<Settings>().frameRate; }

    /// The animation of the scene object that `target` belongs to, added when it has none.
    static Ref<AnimCom> CheckAnimation(Transform& target);

    /// Loads the keys, `offset` frames later. `isSelf` says that they were made on this very object.
    void ReadAnim(const pb::KuvoAnim& anim, bool isClearOld, bool isSelf, int offset, AnimType animType, bool playNow);
    /// The base layer; nothing when there is none.
    std::optional<pb::KuvoAnim> SaveAnim();
    void DeleteAnim();
    /// Finds the object's rig.
    void InitAnimIK();
    /// Follows the timeline, also while the object is hidden.
    void BindGlobalEvent();
    /// Hears the editing events while its object is the one being posed.
    void BindEvent();
    void UnBindEvent();
    /// Lets the typed angles of all that has keys follow its rotation.
    void UpdateEulerAngles();
    /// Keys the present state, while automatic keying is on and the object is selected.
    void RecordSelf();

private:
    struct Settings {
        int frameRate = 24;
    };
};

}  // namespace Kuvo3
