#include "actor/rig/morph/morph_component.h"

#include "core/not_built.h"

namespace KuvoLab {

auto ShapeNode::GetValue() const -> float {
    NotBuilt("ShapeNode::GetValue");
    return {};
}
auto ShapeNode::SetValue(float) -> void { NotBuilt("ShapeNode::SetValue"); }
auto MorphComponent::Init(const std::string&) -> void { NotBuilt("MorphComponent::Init"); }
auto MorphComponent::RefreshMorph() -> void { NotBuilt("MorphComponent::RefreshMorph"); }
auto MorphComponent::AddDazShapeNode(const std::string&, ShapeNode) -> void {
    NotBuilt("MorphComponent::AddDazShapeNode");
}
auto MorphComponent::BindEvent() -> void { NotBuilt("MorphComponent::BindEvent"); }
auto MorphComponent::UNBindEvent() -> void { NotBuilt("MorphComponent::UNBindEvent"); }
auto MorphComponent::GetActor() const -> Ref<KuvoActor> {
    NotBuilt("MorphComponent::GetActor");
    return {};
}
auto MorphComponent::GetArchiveActor() const -> Ref<ArchiveActor> {
    NotBuilt("MorphComponent::GetArchiveActor");
    return {};
}
auto MorphComponent::GetSkinConfig() -> const OrderedMap<std::string, SkinConfig>& {
    throw Error("{}MorphComponent::GetSkinConfig", kNotBuiltPrefix);
}
auto MorphComponent::GetShapeLables() const -> Names {
    NotBuilt("MorphComponent::GetShapeLables");
    return {};
}
auto MorphComponent::GetShapeListByType(const std::string&) const -> Names {
    NotBuilt("MorphComponent::GetShapeListByType");
    return {};
}
auto MorphComponent::GetShapeValue(const std::string&) const -> float {
    NotBuilt("MorphComponent::GetShapeValue");
    return {};
}
auto MorphComponent::SetShapeValue(const std::string&, const std::string&, float) -> void {
    NotBuilt("MorphComponent::SetShapeValue");
}
auto MorphComponent::SaveDefault() -> void { NotBuilt("MorphComponent::SaveDefault"); }
auto MorphComponent::ResetDefault() -> void { NotBuilt("MorphComponent::ResetDefault"); }
auto MorphComponent::ResetDefaultByCellName(const std::string&) -> void {
    NotBuilt("MorphComponent::ResetDefaultByCellName");
}
auto MorphComponent::GetShapeValue(const std::string&, const Names&) const -> float {
    NotBuilt("MorphComponent::GetShapeValue");
    return {};
}
auto MorphComponent::SetShapeValue(const std::string&, const std::string&, const Names&, float) -> void {
    NotBuilt("MorphComponent::SetShapeValue");
}
auto MorphComponent::GetShapeValueArea(const std::string&, const Names&) const -> std::array<int, 2> {
    NotBuilt("MorphComponent::GetShapeValueArea");
    return {};
}
auto MorphComponent::HasDiyShape(const std::string&) const -> std::optional<int> {
    NotBuilt("MorphComponent::HasDiyShape");
    return {};
}
auto MorphComponent::HasSlider(const std::string&, const std::string&) const -> bool {
    NotBuilt("MorphComponent::HasSlider");
    return {};
}
auto MorphComponent::UpdateMorph(Vec2, const Names&) -> void { NotBuilt("MorphComponent::UpdateMorph"); }
auto MorphComponent::UpdateMorphItem(const ShapePoint&, Vec2) -> void { NotBuilt("MorphComponent::UpdateMorphItem"); }
auto MorphComponent::GetFaceBs() const -> Names {
    NotBuilt("MorphComponent::GetFaceBs");
    return {};
}
auto MorphComponent::SaveFace() const -> pb::FaceFrame {
    NotBuilt("MorphComponent::SaveFace");
    return {};
}
auto MorphComponent::ReadFace(const pb::FaceFrame&) -> void { NotBuilt("MorphComponent::ReadFace"); }
auto MorphComponent::SetFace(FaceShapeType, float) -> void { NotBuilt("MorphComponent::SetFace"); }
auto MorphComponent::GetFaceShapeName(FaceShapeType) const -> std::optional<std::string> {
    NotBuilt("MorphComponent::GetFaceShapeName");
    return {};
}

}  // namespace KuvoLab
