#include "actor/rig/fk/fk_componet.h"

#include "core/not_built.h"

namespace KuvoLab {

auto FKComponet::Init(Ref<IKComponent>, const std::string&) -> void { NotBuilt("FKComponet::Init"); }
auto FKComponet::AddSimHandle(Transform&) -> FKBone& { throw Error("{}FKComponet::AddSimHandle", kNotBuiltPrefix); }
auto FKComponet::AddFkBoneToDic(FkShowType, Ref<FKBone>) -> void { NotBuilt("FKComponet::AddFkBoneToDic"); }
auto FKComponet::BindEvent() -> void { NotBuilt("FKComponet::BindEvent"); }
auto FKComponet::UnBindEvent() -> void { NotBuilt("FKComponet::UnBindEvent"); }
auto FKComponet::GetActor() const -> Ref<KuvoActor> {
    NotBuilt("FKComponet::GetActor");
    return {};
}
auto FKComponet::GetBoneMask() -> const std::vector<std::string>& {
    throw Error("{}FKComponet::GetBoneMask", kNotBuiltPrefix);
}
auto FKComponet::Show(bool) -> void { NotBuilt("FKComponet::Show"); }
auto FKComponet::UpdateFkShowByType(bool) -> void { NotBuilt("FKComponet::UpdateFkShowByType"); }
auto FKComponet::SetFkShowType(int) -> void { NotBuilt("FKComponet::SetFkShowType"); }
auto FKComponet::SetAllFKShow(bool) -> void { NotBuilt("FKComponet::SetAllFKShow"); }
auto FKComponet::SwitchBone(bool) -> void { NotBuilt("FKComponet::SwitchBone"); }
auto FKComponet::SetBody(bool) -> void { NotBuilt("FKComponet::SetBody"); }
auto FKComponet::SetDectectHandFoot(bool) -> void { NotBuilt("FKComponet::SetDectectHandFoot"); }
auto FKComponet::BoneModel() const -> Shared<Mesh> {
    NotBuilt("FKComponet::BoneModel");
    return {};
}
auto FKComponet::boneMaterial() -> const Shared<Material>& {
    throw Error("{}FKComponet::boneMaterial", kNotBuiltPrefix);
}
auto FKComponet::select_boneMaterial() const -> Shared<Material> {
    NotBuilt("FKComponet::select_boneMaterial");
    return {};
}
auto FKComponet::BoneSize(MeshSize) const -> float {
    NotBuilt("FKComponet::BoneSize");
    return {};
}
auto FKComponet::UpdateBoneShow() -> void { NotBuilt("FKComponet::UpdateBoneShow"); }
auto FKComponet::FkAlpha() const -> int {
    NotBuilt("FKComponet::FkAlpha");
    return {};
}
auto FKComponet::SetFkAlpha(int) -> void { NotBuilt("FKComponet::SetFkAlpha"); }
auto FKComponet::FKSize() const -> int {
    NotBuilt("FKComponet::FKSize");
    return {};
}
auto FKComponet::SetFKSize(int) -> void { NotBuilt("FKComponet::SetFKSize"); }
auto FKComponet::UpdateBoneSizeAndAlpha(float) -> void { NotBuilt("FKComponet::UpdateBoneSizeAndAlpha"); }
auto FKComponet::GetNearestBone(Vec3) -> Ref<Transform> {
    NotBuilt("FKComponet::GetNearestBone");
    return {};
}
auto FKComponet::GetNearBone2(Vec3, HumanBone&) const -> Ref<Transform> {
    NotBuilt("FKComponet::GetNearBone2");
    return {};
}
auto FKComponet::OnBoneSelected(Ref<Transform>, bool) -> void { NotBuilt("FKComponet::OnBoneSelected"); }
auto FKComponet::UpdateSelectShow(bool) -> void { NotBuilt("FKComponet::UpdateSelectShow"); }
auto FKComponet::ClearSelect() -> void { NotBuilt("FKComponet::ClearSelect"); }
auto FKComponet::GetBone(HumanBone) const -> Ref<Transform> {
    NotBuilt("FKComponet::GetBone");
    return {};
}
auto FKComponet::GetBone(BonePath) const -> Ref<FKBone> {
    NotBuilt("FKComponet::GetBone");
    return {};
}
auto FKComponet::GetBonePathByName(std::string_view) const -> std::pair<BonePath, Ref<Transform>> {
    NotBuilt("FKComponet::GetBonePathByName");
    return {};
}
auto FKComponet::IsBone(Ref<Transform>) const -> bool {
    NotBuilt("FKComponet::IsBone");
    return {};
}
auto FKComponet::GetHeadBounds() const -> Bounds {
    NotBuilt("FKComponet::GetHeadBounds");
    return {};
}
auto FKComponet::GetLeftHandBounds() const -> Bounds {
    NotBuilt("FKComponet::GetLeftHandBounds");
    return {};
}
auto FKComponet::GetRightHandBounds() const -> Bounds {
    NotBuilt("FKComponet::GetRightHandBounds");
    return {};
}
auto FKComponet::GetActorBounds() const -> Bounds {
    NotBuilt("FKComponet::GetActorBounds");
    return {};
}
auto FKComponet::GetFKIKConfig() -> const std::map<BonePath, FK2IKConfig>& {
    throw Error("{}FKComponet::GetFKIKConfig", kNotBuiltPrefix);
}
auto FKComponet::GetFingerConfig() -> const std::vector<FingerConfig>& {
    throw Error("{}FKComponet::GetFingerConfig", kNotBuiltPrefix);
}
auto FKComponet::GetBoneLimit(BonePath) -> const BoneLimitData* {
    NotBuilt("FKComponet::GetBoneLimit");
    return {};
}
auto FKComponet::LoadLimitConfig() -> void { NotBuilt("FKComponet::LoadLimitConfig"); }
void FKComponet::SaveBonePos(bool includeHips) {
    bonePosDic.clear();
    for (const auto& [path, bone] : fkNodes) {
        if (bone && (includeHips || path != BonePath::Hips)) bonePosDic[path] = bone->LocalPosition();
    }
}

void FKComponet::LoadBonePos() {
    for (const auto& [path, position] : bonePosDic) fkNodes.at(path)->SetLocalPosition(position);
}
auto FKComponet::UpdateEulerAngles() -> void { NotBuilt("FKComponet::UpdateEulerAngles"); }
auto FKComponet::UpdateBindPose() -> void { NotBuilt("FKComponet::UpdateBindPose"); }
auto FKComponet::ResetOriginpose() -> void { NotBuilt("FKComponet::ResetOriginpose"); }
auto FKComponet::OnChangeFinger(FingerType, float, bool) -> void { NotBuilt("FKComponet::OnChangeFinger"); }
auto FKComponet::GetFingerValue(FingerType, bool) const -> float {
    NotBuilt("FKComponet::GetFingerValue");
    return {};
}
auto FKComponet::UpdateFingerValue() -> void { NotBuilt("FKComponet::UpdateFingerValue"); }
auto FKComponet::GetDriverHistory(int, FingerType, bool) const -> float {
    NotBuilt("FKComponet::GetDriverHistory");
    return {};
}
auto FKComponet::SetDriverHistory(int, FingerType, bool, float) -> void { NotBuilt("FKComponet::SetDriverHistory"); }
auto FKComponet::GetEyeCtrlAngle(bool) const -> Vec2 {
    NotBuilt("FKComponet::GetEyeCtrlAngle");
    return {};
}
auto FKComponet::SetEyeCtrlAngle(bool, float, float) -> void { NotBuilt("FKComponet::SetEyeCtrlAngle"); }
auto FKComponet::SetEyeCtrlAngle(bool, Vec3, float) -> void { NotBuilt("FKComponet::SetEyeCtrlAngle"); }
auto FKComponet::GetEyeCtrlPos() const -> Vec3 {
    NotBuilt("FKComponet::GetEyeCtrlPos");
    return {};
}
auto FKComponet::SetEyeCtrlPos(Vec3) -> void { NotBuilt("FKComponet::SetEyeCtrlPos"); }
auto FKComponet::UpdateEyeCtrlPos() -> void { NotBuilt("FKComponet::UpdateEyeCtrlPos"); }
auto FKComponet::ResetEyeCtrl() -> void { NotBuilt("FKComponet::ResetEyeCtrl"); }
auto FKComponet::openSim() const -> bool {
    NotBuilt("FKComponet::openSim");
    return {};
}
auto FKComponet::SetIsSimBone(bool) -> void { NotBuilt("FKComponet::SetIsSimBone"); }
auto FKComponet::UpdateSimBoneState() -> void { NotBuilt("FKComponet::UpdateSimBoneState"); }
auto FKComponet::RebuildSims() -> void { NotBuilt("FKComponet::RebuildSims"); }
auto FKComponet::AddClothToDic(Ref<BoneCloth>) -> void { NotBuilt("FKComponet::AddClothToDic"); }
auto FKComponet::GetSimBoneByName(std::string_view) const -> Ref<FKBone> {
    NotBuilt("FKComponet::GetSimBoneByName");
    return {};
}
auto FKComponet::GetBoneClothByName(std::string_view) const -> Ref<BoneCloth> {
    NotBuilt("FKComponet::GetBoneClothByName");
    return {};
}
auto FKComponet::GetSimBonesData(const SimBoneVisitor&) const -> void { NotBuilt("FKComponet::GetSimBonesData"); }
auto FKComponet::ScanSimBones(const Transform&, int, const SimBoneVisitor&) -> void {
    NotBuilt("FKComponet::ScanSimBones");
}
void FKComponet::OnCreate() {}
void FKComponet::Update() {}

}  // namespace KuvoLab
