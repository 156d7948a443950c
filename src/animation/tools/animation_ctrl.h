#pragma once

#include <vector>

#include "animation/curves/animation_node.h"
#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace platform {
class AnimationClip;
class Animator;
class ClipPlayer;
}  // namespace platform

namespace Kuvo3 {

/// The front end's handle on the clips of one model: its animator or clip player, the nodes that its timeline view
/// edits, and the clip that it shows. It keeps no keys of its own.
class AnimationCtrl final : public Component {
public:
    Ref<Animator> animator;
    Ref<ClipPlayer> animation;
    NodeMap node_dict;
    Shared<AnimationClip> _clip;  ///< The main clip; may be empty.
    bool isLegacy = true;
    std::vector<Shared<AnimationClip>> innerClips;  ///< Those built into the model.
    Ref<ClipPlayer> conroller;                      ///< What lists the model's built-in clips.
    std::vector<int> myKey;

    /// The controller of the model that `root` belongs to: the first below its top object, else the one on `root`,
    /// else a new one beside the model's first animator, or on `root` when it has none. Empty for no root.
    static Ref<AnimationCtrl> GetAnimationCtrl(Ref<Transform> root);

    /// The node of the target, made when missing. Null for no target; valid until a node is added.
    AnimationNode* GetNode(Ref<Transform> target);
    /// For a model that is not legacy: the main clip, or else its first built-in clip, which becomes the main clip.
    Shared<AnimationClip> GetMainClip(bool isLegacy);
    /// Ends the current object operation, and shows the rig's handles only outside IK mode.
    static void SetAnimationIK(bool isIkMode);

    // What the editor's timeline view tells the controller as it plays, scrubs and keys. The keys and their playback
    // belong to the objects' `AnimCom`s and the timeline, which hear the same through their own events, so none of
    // these changes anything here.
    void InitAnimation() {}
    void CreateNewClip() {}
    void AfterUpdate() {}
    void Play([[maybe_unused]] bool isPlay) {}
    void PlayInFrame([[maybe_unused]] int frame) {}
    void PlayInTime([[maybe_unused]] float time, [[maybe_unused]] bool isNormalized) {}
    void OnUpdate([[maybe_unused]] int frame) {}
    void DeleteKey([[maybe_unused]] Ref<Transform> bone, [[maybe_unused]] int frame) {}
    void OnAddKeyToCurve([[maybe_unused]] AnimationNode* node, [[maybe_unused]] const std::string& key,
                         [[maybe_unused]] const std::string& type, [[maybe_unused]] float value,
                         [[maybe_unused]] int frame) {}
    void OnKeyFrame([[maybe_unused]] Ref<Transform> bone, [[maybe_unused]] int frame) {}
    void OnChagneController([[maybe_unused]] Ref<ClipPlayer> controller) {}
    void OnChagneClip([[maybe_unused]] Shared<AnimationClip> clip) {}
};

}  // namespace Kuvo3
