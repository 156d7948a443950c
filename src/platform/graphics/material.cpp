/*
 * Pairs a shader with values that override its defaults. Both constructors and SetShader refuse an
 * empty shader, and the other methods rely on that and dereference shader_ unchecked.
 */
#include "platform/graphics/material.h"

#include "platform/base/hasher.h"

namespace platform {

Material::Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {
    if (!shader_) throw Error("There is no shader \"{}\"", shaderName);
    name = shader_->name;
}

Material::Material(Shared<Shader> shader) {
    SetShader(std::move(shader));
    name = shader_->name;
}

void Material::SetShader(Shared<Shader> shader) {
    if (!shader) throw Error("Material \"{}\" needs a shader", name);
    shader_ = std::move(shader);
    MarkChanged();
}

void Material::SetQueue(int queue) {
    // std::exchange yields the old number, so setting the same queue again is no change.
    if (std::exchange(queue_, queue) != queue) MarkChanged();
}

Name Material::MainTextureName() const {
    static const Name kBaseMap = "_BaseMap", kMainTex = "_MainTex";
    return shader_->Defaults().Has(kBaseMap) ? kBaseMap : kMainTex;
}

Name Material::MainColorName() const {
    static const Name kBaseColor = "_BaseColor", kColor = "_Color";
    return shader_->Defaults().Has(kBaseColor) ? kBaseColor : kColor;
}

uint64_t Material::Fingerprint() const {
    // The raw queue_ goes in, -1 while unset, next to the shader's version, since the inherited
    // part covers only the values and keywords set here.
    return Hasher().Add(Properties::Fingerprint(), shader_->Version(), queue_).Value();
}

const Property* Material::FindOrDefault(Name property) const {
    const Property* own = Find(property);
    return own ? own : shader_->Defaults().Find(property);
}

}  // namespace platform
