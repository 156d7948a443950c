// Builds the handles and decides how they are displayed.

#include "actor/rig/fk/fk_componet.h"

#include "actor/asset/kuvo_actor.h"
#include "actor/asset/package_config.h"
#include "actor/binding/bones_tools.h"
#include "actor/rig/fk/bone_kinds.h"
#include "actor/rig/fk/fk_physic.h"
#include "actor/rig/fk/handle_style.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/models/mod_model.h"
#include "common/utils/hierarchy.h"
#include "common/utils/rig_maintenance.h"
#include "common/utils/value_mapping.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/cloth/cloth_collider.h"
#include "platform/humanoid/animator.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "scene/props/archive_prop.h"

namespace KuvoLab {
namespace {

// Puts handles on the bones of a model and files them in groups, which the display and style
// methods then walk. `Init` branches: with an IK rig it takes the bound skeleton, then hair and
// cloth, then what is left below the hips; otherwise it takes the bones of the skins. `allBoneDic`
// is the state shared by these steps, and `ForEachHandle` passes over handles that are gone. What
// gets displayed depends on the bits of `fkShowType`, on `isShow` and on the `allFK` preference.
// The style is asked of `HandleStyle::Preferred()` at each call, so a changed preference needs
// `UpdateBoneShow` to reach existing handles.
constexpr float kLeastSize = 0.1f, kGreatestSize = 6;

bool IsLeftHandOrToes(BonePath path) {
    using enum BonePath;
    return path == LeftHand || path == LeftToeBase || IsBetween(path, LeftHandIndex1, LeftHandThumb4) ||
           IsBetween(path, LeftFootIndex1, LeftFootExtraFinger4);
}

}  // namespace

void FKComponet::OnCreate() {
    RunIn(Phase::Animation, &FKComponet::RunExternalUpdate, std::numeric_limits<int>::max());
}

// One watcher at most gets `ExtraUpdate` per frame. On a tie the later one wins, because of `<=`:
// distances 3, 1, 1 pick the third. `shortestFK` is static, so all rigs share it, and it keeps its
// old value when this rig has no watcher.
void FKComponet::Update() {
    if (!canUpdate) return;
    Ref<FKPhysic> nearest;
    for (const Ref<FKPhysic>& watcher : physics) {
        if (watcher && (!nearest || watcher->currentDistance <= nearest->currentDistance)) nearest = watcher;
    }
    if (nearest) (FKPhysic::shortestFK() = nearest)->ExtraUpdate();
    UpdateEyeCtrlPos();
}

void FKComponet::RunExternalUpdate() {
    // `updateDel` may still be empty when a slider has moved, and calling an empty `std::function`
    // throws.
    if (isExternalUpdate && updateDel) updateDel();
}

Ref<KuvoActor> FKComponet::GetActor() const { return GetComponent<KuvoActor>(); }

// ---- Building

void FKComponet::Init(Ref<IKComponent> iKComponent, const std::string& id) {
    using enum FkShowType;
    actId = id;
    if (!iKComponent) isHuman = false;
    // Indexing also creates the entry of each group, so all five exist even if they stay empty.
    for (const FkShowType group : {None, MainBone, HairBone, ClothBone, OtherBone}) allBoneDic[group].clear();
    if (!isHuman) return BuildGenericHandles();

    // Must come before any handle is built, since `AddHandle` copies `ik` into it.
    ik = iKComponent;
    Guarded([&] { BuildHumanHandles(); });
    // Hair and cloth go before the rest: `BuildOtherHandles` takes every bone that has no handle
    // yet, and would otherwise file them under `OtherBone`.
    InitSim();
    BuildOtherHandles();
    UpdateBindPose();
    GenerateEye();
}

// `parentJoint` is found only if the direct parent already has its handle, so callers have to go
// from parents to children for a chain to be linked.
FKBone& FKComponet::AddHandle(Transform& bone, bool isSim, BonePath path) {
    FKBone& handle = *bone.GetObject().AddComponent<FKBone>();
    if (bone.Parent()) handle.parentJoint = bone.Parent()->GetComponent<FKBone>();
    handle.bonePath = path;
    if (path != BonePath::None) handle.humanType = BonesTools::GetHumanBoneType(path);
    handle.mat = boneMaterial();
    handle.ik = ik;
    handle.Init(*this, isSim);
    handle.UpdateBone();
    bone.GetObject().SetLayer(fkLM);
    return handle;
}

// Until the caller files the result in `allBoneDic`, `ForEachHandle` does not reach it, and so
// neither do the switches for display, size and style.
FKBone& FKComponet::AddSimHandle(Transform& bone) {
    FKBone& handle = AddHandle(bone, /*isSim=*/true);
    handle.SetFKActive(false);
    return handle;
}

// Handles of hair and cloth also enter `simBones`, where `GetSimBoneByName` looks. `InitSim` fills
// the groups directly instead, as it keeps the handles of spring bones in a list of their own.
void FKComponet::AddFkBoneToDic(FkShowType ft, Ref<FKBone> fb) {
    allBoneDic[ft].push_back(fb);
    if (ft == FkShowType::HairBone || ft == FkShowType::ClothBone) simBones.push_back(fb);
}

void FKComponet::BuildHumanHandles() {
    std::vector<Ref<Transform>> built;  // Two paths may lead to one bone.
    for (const auto& [path, bone] : fkNodes) {
        if (!bone || std::ranges::count(built, bone) > 0) continue;
        built.push_back(bone);
        SortHumanHandle(AddHandle(*bone, /*isSim=*/false, path));
    }
    // A child's path extends that of its parent, so ordering by length runs up the spine from the
    // hips. Equal lengths keep the order of `BonePath`.
    std::ranges::stable_sort(spineBones, {}, [&](const Ref<FKBone>& handle) {
        return KuvoUtils::GetPath(handle->bone, GetTransform()).size();
    });
    RecordTPose();
    // Has to follow the sorting above, because `Show` returns early while there are no main
    // handles. As `isShow` is now false, `SwitchBone` sets `canShow` but makes nothing visible.
    Show(false);
    SwitchBone(ModModel::Instance().isShowExtrafk);
}

void FKComponet::SortHumanHandle(FKBone& handle) {
    using enum HumanBone;
    const HumanBone kind = handle.humanType;
    const BonePath path = handle.bonePath;
    AddFkBoneToDic(FkShowType::MainBone, handle);

    // The name catches additional spine bones whose `humanType` is none of the three.
    if (kind == Spine || kind == Chest || kind == UpperChest || Contains(ToLower(handle.GetName()), "spine")) {
        spineBones.push_back(handle);
    }
    // Relies on the order of `BonePath`: whatever comes from `LeftToeBase` on counts as hand or
    // foot. `isRight` tells the side only together with `isFinger`; a handle of the body has false
    // on either side.
    handle.isFinger = path >= BonePath::LeftToeBase || IsBetween(path, BonePath::LeftHand, BonePath::RightHand);
    handle.isRight = handle.isFinger && !IsLeftHandOrToes(path);
    (handle.isFinger ? handfoot : bodyBones).push_back(handle);

    if (IsBetween(kind, LeftHand, RightToes)) {
        const Ref<FKPhysic> watcher = physics.emplace_back(handle.GetObject().AddComponent<FKPhysic>());
        watcher->fk = handle;
        watcher->isRight = kind == RightHand || kind == RightToes;
    }
}

// Poses the skeleton for a moment, reads it and puts it back. Without an animator the T-pose
// fields keep their defaults.
void FKComponet::RecordTPose() {
    const Ref<Animator> animator = HumanAnimator();
    if (!animator) return;
    std::vector<std::pair<Ref<Transform>, Quat>> pose;
    for (const HumanBone kind : kHumanBones) {
        if (const Ref<Transform> bone = animator->GetBone(kind)) pose.emplace_back(bone, bone->LocalRotation());
    }
    // Runs on every way out, exceptions included. It returns rotations only, hence the T-pose is
    // asked to leave the position of the hips alone.
    const ScopeExit restore([&] {
        for (const auto& [bone, rotation] : pose) bone->SetLocalRotation(rotation);
    });

    KuvoUtils::ForceToTPose(*animator, /*resetHipsPosition=*/false);
    for (const auto& [path, bone] : fkNodes) {
        if (bone && bone->Parent()) tPoseBoneParentRotation[path] = bone->Parent()->Rotation();
    }
    if (const Ref<Transform> hips = Node(BonePath::Hips)) {
        tposeHipsWorldPosition = hips->Position();
        tposeHipslocalRotation = hips->LocalRotation();
        tposeHipsForward = hips->Forward();
        tposeHipsRight = hips->Right();
        tposeHipsUp = hips->Up();
    }
}

void FKComponet::BuildOtherHandles() {
    const Ref<Transform> hips = Node(BonePath::Hips);
    if (!hips) return;
    for (const Ref<Transform>& node : hips->GetComponentsInChildren<Transform>()) {
        // A hat or a sword that hangs on the skeleton is no bone, and would vanish with the layer of the handles; nor
        // is the body that a model hangs on a bone for its physics, which would show as a bone sticking out of the
        // figure.
        if (node->GetComponent<FKBone>() || node->GetComponent<ClothCollider>() || node->GetComponent<Renderer>() ||
            node->GetComponent<Collider>()) {
            continue;
        }
        AddFkBoneToDic(FkShowType::OtherBone, AddSimHandle(*node));
    }
}

// The mask is read once. An empty result is kept as well, so a model without one is not searched
// again, and later changes to its source are not noticed.
const std::vector<std::string>& FKComponet::GetBoneMask() {
    if (boneMask) return *boneMask;
    std::vector<BoneMask> rows;
    if (const Ref<KuvoActor> actor = GetActor()) {
        rows = actor->GetConfig<BoneMask>("fkmask").value_or(rows);
    } else if (const Ref<ArchiveProp> prop = GetComponent<ArchiveProp>()) {
        rows = prop->bm;
    }
    boneMask.emplace();
    for (const BoneMask& row : rows) boneMask->push_back(row.bone_name);
    return *boneMask;
}

// Works in two passes because skins list bones in any order: a masked bone may turn up after its
// own descendants, so it must be known before the first handle is added.
void FKComponet::BuildGenericHandles() {
    std::vector<Ref<Transform>> bones, masked;
    for (const Ref<SkinnedMeshRenderer>& skin : GetComponentsInChildren<SkinnedMeshRenderer>()) {
        for (const Ref<Transform>& bone : skin->bones) {
            // Leaves out direct children of this transform, and bones that several skins share
            // after their first appearance. A mask entry for a bone dropped here has no effect.
            if (!bone || bone->Parent().Get() == &GetTransform() || std::ranges::count(bones, bone) > 0) continue;
            bones.push_back(bone);
            if (std::ranges::count(GetBoneMask(), bone->GetName()) > 0) masked.push_back(bone);
        }
    }
    for (const Ref<Transform>& bone : bones) {
        if (std::ranges::any_of(masked, [&](const Ref<Transform>& root) { return bone->IsChildOf(root); })) continue;
        AddFkBoneToDic(FkShowType::MainBone, AddHandle(*bone, /*isSim=*/true));
    }
}

// ---- Display

void FKComponet::Show(bool _isShow) {
    isShow = _isShow;
    if (MainBones().empty()) return;
    SetAllFKShow(isShow && PreferenceSettingCom::Values().allFK);
    // Only the watchers stop: they sit on the bones of the hands and the toes, whose objects also carry the bindings of
    // the IK controls there, and those must stay live for the controls to show and be picked without the bones.
    for (const Ref<FKPhysic>& watcher : physics) {
        // Follows `isShow` alone: with the `allFK` preference off, `Show(true)` hides the handles
        // yet still enables the watchers.
        if (watcher) watcher->SetEnabled(isShow);
    }
}

void FKComponet::UpdateFkShowByType(bool show) {
    ForEachHandle([&](FKBone& handle, FkShowType group) { handle.SetFKActive(show && IsDisplayed(group)); });
}

// Bit n stands for group n. The default 2 displays `MainBone` (1) only; 6, which is 2 + 4, adds
// `HairBone` (2); 18, which is 2 + 16, pairs `MainBone` with `OtherBone` (4).
void FKComponet::SetFkShowType(int v) {
    fkShowType = v;
    UpdateFkShowByType(true);
}

void FKComponet::SetAllFKShow(bool show) {
    ForEachHandle([&](FKBone& handle, FkShowType group) { handle.SetShow(show && IsDisplayed(group), false, false); });
}

// Bound bones are passed over. `canShow` is stored even while the rig is hidden, since `isShow`
// only affects the call to `SetShow`.
void FKComponet::SwitchBone(bool canShow) {
    for (const Ref<FKBone>& handle : MainBones()) {
        if (!handle || handle->CheckHumanBone()) continue;
        handle->canShow = canShow;
        handle->SetShow(canShow && isShow, false, false);
    }
}

void FKComponet::SetBody(bool canShow) {
    for (const Ref<FKBone>& handle : bodyBones) {
        if (handle) handle->SetShow(canShow && PreferenceSettingCom::Values().allFK, false, false);
    }
    if (!ik) return;
    for (const auto& [type, control] : ik->ikDict) {
        // The thighs and the head keep their controls whatever happens to the body, as do the
        // controls marked `isHandFoot`.
        const bool isLeftAlone = type == IKtype::LeftLegThigh || type == IKtype::RightLegThigh || type == IKtype::Head;
        if (control && !isLeftAlone && !control->isHandFoot) control->canShow = control->canOpt = canShow;
    }
}

void FKComponet::SetDectectHandFoot(bool isDectect) {
    for (const Ref<FKPhysic>& watcher : physics) {
        if (watcher) watcher->SetEnabled(isDectect);
    }
}

// ---- Style

Shared<Mesh> FKComponet::BoneModel() const { return Resources::Load<Mesh>(HandleStyle::Preferred().mesh); }

// Copies the style's material at first use, one copy per style, so that setting the opacity on it
// leaves the loaded resource and other rigs alone.
const Shared<Material>& FKComponet::boneMaterial() {
    Shared<Material>& own = PreferenceSettingCom::Values().IsAiBone ? aiBoneMat : sysBoneMat;
    if (!own) own = MakeShared<Material>(*Resources::Load<Material>(HandleStyle::Preferred().material));
    return own;
}

Shared<Material> FKComponet::select_boneMaterial() const {
    return Resources::Load<Material>(HandleStyle::Preferred().selectedMaterial);
}

// The value of `sizeType` serves as an index, so the `sizes` of each style must follow the order
// of `MeshSize`.
float FKComponet::BoneSize(MeshSize sizeType) const {
    return At(HandleStyle::Preferred().sizes, static_cast<int>(sizeType));
}

void FKComponet::UpdateBoneShow() {
    ForEachHandle([&](FKBone& handle, FkShowType) {
        handle.mat = boneMaterial();
        handle.render->materials = {handle.mat};
        handle.UpdateBone();
        // A rebuild draws the handle at its own size, and the size slider still shows the one chosen.
        if (fkSize != 1) handle.UpdateBoneSize(fkSize);
    });
}

int FKComponet::FkAlpha() const { return KuvoUtils::ToOneHundredInt(fkAlpha, 0, 1); }

// The handles share the material, so one write reaches them without a walk, unlike the size.
void FKComponet::SetFkAlpha(int v) {
    fkAlpha = KuvoUtils::ToLerp(v, 0, 1);
    boneMaterial()->SetFloat("_Alpha", fkAlpha);
}

int FKComponet::FKSize() const { return KuvoUtils::ToOneHundredInt(fkSize, kLeastSize, kGreatestSize); }

// The ends 0 and 100 give 0.1 and 6, so the natural size 1 lies near the low end of the slider,
// not at 50.
void FKComponet::SetFKSize(int v) {
    fkSize = KuvoUtils::ToLerp(v, kLeastSize, kGreatestSize);
    UpdateBoneSizeAndAlpha(fkSize);
}

// Does not store `scale`: the next `UpdateBoneShow` goes back to `fkSize`.
void FKComponet::UpdateBoneSizeAndAlpha(float scale) {
    ForEachHandle([&](FKBone& handle, FkShowType) { handle.UpdateBoneSize(scale); });
}

}  // namespace KuvoLab
