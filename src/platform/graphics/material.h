#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics/properties.h"
#include "platform/graphics/shader.h"

namespace platform {

/// A shader and values for its properties. A copy is independent. What is not set reads as the shader's default.
class Material final : public Resource, public Properties {
public:
    /// Throws when there is no shader of that name. Main thread only.
    explicit Material(std::string_view shaderName);
    explicit Material(Shared<Shader> shader);

    const Shared<Shader>& GetShader() const { return shader_; }
    /// Properties of the same name keep their values. Throws when `shader` is empty.
    void SetShader(Shared<Shader> shader);

    /// Lower queues are drawn first. The shader's own, until one is set; a negative one goes back to that.
    int Queue() const { return queue_ < 0 ? shader_->Queue() : queue_; }
    void SetQueue(int queue);

    /// "_BaseMap" and "_BaseColor" where the shader declares those, otherwise "_MainTex" and "_Color".
    Name MainTextureName() const;
    Name MainColorName() const;
    Shared<Texture> MainTexture() const { return GetTexture(MainTextureName()); }
    void SetMainTexture(Shared<Texture> texture) { SetTexture(MainTextureName(), std::move(texture)); }
    Color MainColor() const { return GetColor(MainColorName()); }
    void SetMainColor(Color color) { SetColor(MainColorName(), color); }

    /// Covers the shader and the queue as well.
    uint64_t Fingerprint() const override;

private:
    const Property* FindOrDefault(Name property) const override;
    void OnChanged() override { MarkChanged(); }

    Shared<Shader> shader_;
    int queue_ = -1;
};

}  // namespace platform
