/*
 * Hangs the bones of a worn piece on the body's bones and gives the bones of its cloth handles on
 * the actor's rig. The handles have to come first: InitBone searches below the piece, and
 * SetSyncBone then moves bones out of that hierarchy. For the same reason boneList remembers what
 * was moved, so that OnDestroy can remove it along with the piece.
 */
#include "actor/cloth/skin_bone_sync.h"

#include "actor/editing/edit_mode_com.h"
#include "actor/rig/fk/fk_componet.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/humanoid/animator.h"

namespace Kuvo3 {

void SkinBoneSync::SetSyncBone(const BonePairs& dic) {
    if (!World::Com<EditModeCom>()->isEditActor) InitBone();
    boneList.clear();
    for (const auto& [clothBone, bodyBone] : dic) {
        clothBone->SetParent(bodyBone, Keep::Local);
        clothBone->SetLocal({});
        boneList.push_back(clothBone);
    }
}

void SkinBoneSync::InitBone() {
    // The flag is set before the rig and the head are looked up, so a piece that lacks either is
    // not tried again.
    if (std::exchange(isInit, true)) return;
    const Ref<FKComponet> fk = GetTransform().Parent()->GetComponentInChildren<FKComponet>(Inactive::Include);
    const Ref<Animator> animator = GetComponent<Animator>();
    const Ref<Transform> head = animator ? animator->GetBone(HumanBone::Head) : nullptr;
    if (!fk || !head) return;

    for (const Ref<BoneCloth>& cloth : GetComponentsInChildren<BoneCloth>(Inactive::Include)) {
        fk->AddClothToDic(cloth);
        for (const Ref<Transform>& root : cloth->rootBones) {
            if (!root) continue;
            for (const Ref<Transform>& bone : root->GetComponentsInChildren<Transform>(Inactive::Include)) {
                if (bone->GetComponent<FKBone>()) continue;
                fk->AddFkBoneToDic(bone->IsChildOf(head) ? FkShowType::HairBone : FkShowType::ClothBone,
                                   fk->AddSimHandle(*bone));
            }
        }
    }
}

void SkinBoneSync::OnDestroy() {
    for (const Ref<Transform>& bone : boneList) {
        if (bone) bone->GetObject().DestroyNow();
    }
}

}  // namespace Kuvo3
