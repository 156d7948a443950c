// The bones of hair and cloth, which swing by themselves.

#include "actor/rig/fk/fk_componet.h"
#include "common/utils/rig_maintenance.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/cloth/bone_cloth.h"

namespace KuvoLab {
namespace {

// Gives handles to the bones that cloth and springs move, switches that motion on and off, and
// lists the bones as trees. `InitSim` fills `cloths`, `simBones` and `dyfkBones`, which the
// lookups and the listing read afterwards. `openSim` joins the actor's switch with the preference;
// nothing here watches the preference, so whoever changes it has to call `UpdateSimBoneState`.
template <class T>
Ref<T> FindByName(const std::vector<Ref<T>>& components, std::string_view name) {
    for (const Ref<T>& component : components) {
        if (component && component->GetName() == name) return component;
    }
    return nullptr;
}

bool HasHandle(const Ref<Transform>& bone) { return static_cast<bool>(bone->GetComponent<FKBone>()); }

}  // namespace

void FKComponet::InitSim() {
    const Ref<Transform> head = Node(BonePath::Head);
    const auto addHandle = [&](Transform& bone, std::vector<Ref<FKBone>>& list) {
        // Whatever hangs below the head counts as hair. Without a head bone everything goes to
        // `ClothBone`.
        const bool isHair = head && bone.IsChildOf(head);
        allBoneDic[isHair ? FkShowType::HairBone : FkShowType::ClothBone].push_back(
            list.emplace_back(AddSimHandle(bone)));
    };
    for (const Ref<BoneCloth>& cloth : KuvoUtils::GetClothComponents(GetTransform())) {
        AddClothToDic(cloth);
        for (const Ref<Transform>& root : cloth->rootBones) {
            if (!root) continue;
            for (const Ref<Transform>& bone : root->GetComponentsInChildren<Transform>()) addHandle(*bone, simBones);
        }
    }
    // A spring yields a handle for its own bone only, whereas a cloth root yields its whole
    // subtree.
    for (const Ref<SpringBone>& spring : GetComponentsInChildren<SpringBone>()) {
        addHandle(spring->GetTransform(), dyfkBones);
    }
}

bool FKComponet::openSim() const { return isOpenDynamics && PreferenceSettingCom::Values().isOpenFkPhysics; }

void FKComponet::SetIsSimBone(bool isSim) {
    // `std::exchange` stores the new value and returns the old, so an unchanged switch costs no
    // update.
    if (std::exchange(isOpenDynamics, isSim) != isSim) UpdateSimBoneState();
}

// The keyed physics switch of an actor is the same switch as the channel box's.
void FKComponet::SetIsRududeBone(bool isOn) { SetIsSimBone(isOn); }

// Springs are searched afresh, so later ones are included; a cloth has to be in `cloths` to be
// reached.
void FKComponet::UpdateSimBoneState() {
    for (const Ref<BoneCloth>& cloth : cloths) {
        if (cloth) cloth->SetEnabled(openSim());
    }
    for (const Ref<SpringBone>& spring : GetComponentsInChildren<SpringBone>()) spring->weight = openSim() ? 1 : 0;
}

void FKComponet::RebuildSims() {
    // Taken by reference, so that the replacement lands in the list itself.
    for (Ref<BoneCloth>& cloth : cloths) {
        if (cloth) cloth = KuvoUtils::RebuildCloth(*cloth);
    }
}

void FKComponet::AddClothToDic(Ref<BoneCloth> cloth) {
    if (!cloth || std::ranges::count(cloths, cloth) > 0) return;
    cloths.push_back(cloth);
    // A cloth that joins while physics is off must not start to swing.
    cloth->SetEnabled(openSim());
}

Ref<FKBone> FKComponet::GetSimBoneByName(std::string_view boneName) const {
    const Ref<FKBone> ofCloth = FindByName(simBones, boneName);
    return ofCloth ? ofCloth : FindByName(dyfkBones, boneName);
}

Ref<BoneCloth> FKComponet::GetBoneClothByName(std::string_view bcName) const { return FindByName(cloths, bcName); }

void FKComponet::GetSimBonesData(const SimBoneVisitor& cb) const {
    const auto listTrees = [&](const std::vector<Ref<Transform>>& roots) {
        for (const Ref<Transform>& root : roots) {
            if (!root) continue;
            cb(root->GetName(), 0, false);
            ScanSimBones(*root, 0, cb);
        }
    };
    for (const Ref<BoneCloth>& cloth : cloths) {
        if (cloth) listTrees(cloth->rootBones);
    }
    for (const Ref<FKBone>& handle : dyfkBones) {
        const Ref<Transform> parent = handle ? handle->bone->Parent() : nullptr;
        // Only the top of a spring chain starts a tree, or the lower links would be listed again.
        // The top itself is not reported: for A > B > C, B comes at depth 0 and C at depth 1.
        if (parent && !parent->GetComponent<SpringBone>()) listTrees(handle->bone->Children());
    }
}

void FKComponet::ScanSimBones(const Transform& root, int depth, const SimBoneVisitor& cb) {
    for (const Ref<Transform>& bone : root.Children()) {
        // A bone without a handle is not reported but still adds a level: below it, a handle two
        // steps from the root has depth 2. The leaf test looks at direct children only.
        if (HasHandle(bone)) cb(bone->GetName(), depth + 1, std::ranges::none_of(bone->Children(), HasHandle));
        ScanSimBones(*bone, depth + 1, cb);
    }
}

}  // namespace KuvoLab
