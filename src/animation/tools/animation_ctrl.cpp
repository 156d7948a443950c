/*
 * Finds the controller that a model's parts share, adding one when there is none, and serves the
 * nodes and the main clip that it stores. Nodes and clip are settled on first request and kept, so
 * later calls build on the earlier ones.
 */
#include "animation/tools/animation_ctrl.h"

#include "animation/tools/anim_tools.h"
#include "platform/humanoid/animator.h"
#include "scene/archive/archive_base.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

Ref<AnimationCtrl> AnimationCtrl::GetAnimationCtrl(Ref<Transform> root) {
    if (!root) return {};
    Transform& top = root->Root();
    // Inactive objects count too, so a hidden model's controller is found and no second one is
    // added.
    if (const Ref<AnimationCtrl> found = top.GetComponentInChildren<AnimationCtrl>(Inactive::Include)) return found;
    if (const Ref<AnimationCtrl> own = root->GetComponent<AnimationCtrl>()) return own;
    const Ref<Animator> animator = top.GetComponentInChildren<Animator>(Inactive::Include);
    SceneObject& holder = animator ? animator->GetObject() : root->GetObject();
    return holder.AddComponent<AnimationCtrl>();
}

AnimationNode* AnimationCtrl::GetNode(Ref<Transform> target) {
    if (!target) return nullptr;
    auto found = node_dict.find(target);
    if (found == node_dict.end()) {
        AnimationNode node;
        node.target = target;
        const Ref<ArchiveBase> archive = GetComponentInParent<ArchiveBase>(Inactive::Include);
        node.index = archive ? archive->index : 0;
        // Path and index are worked out only here, when the node is made; a target that is moved
        // later still gets its old node.
        node.relative_path = target.Get() == &GetTransform() ? "" : AnimTools::GetRelativePath(*target, GetTransform());
        found = node_dict.insert({target, std::move(node)}).first;
    }
    return &found.value();
}

Shared<AnimationClip> AnimationCtrl::GetMainClip(bool legacy) {
    // The choice is stored, so from then on a legacy request returns this clip too.
    if (!legacy && !_clip && !innerClips.empty()) _clip = innerClips.front();
    return _clip;
}

void AnimationCtrl::SetAnimationIK(bool isIkMode) {
    if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) selection->SetEndOptObj();
    if (const Ref<OptModelIkCom> handles = OptModelIkCom::Get()) handles->SetActive(!isIkMode);
}

}  // namespace Kuvo3
