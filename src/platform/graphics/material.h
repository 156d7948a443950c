#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/base/name.h"
#include "platform/base/resource.h"
#include "platform/graphics/texture.h"
#include "platform/math/mat4.h"

namespace platform {

/// Values for a shader's uniforms, by name. Setting the value that is already there is no change.
class Properties {
public:
    void SetFloat(Name name, float value);
    void SetInt(Name name, int value);
    void SetVector(Name name, Vec4 value);
    /// Kept as given, and made linear on its way to the shader.
    void SetColor(Name name, Color value);
    void SetMatrix(Name name, const Mat4& value);
    void SetVectors(Name name, std::span<const Vec4> values);
    void SetMatrices(Name name, std::span<const Mat4> values);
    void SetTexture(Name name, Shared<Texture> value);

    bool Has(Name name) const;
    float GetFloat(Name name) const;
    Vec4 GetVector(Name name) const;
    Color GetColor(Name name) const;
    Shared<Texture> GetTexture(Name name) const;

    void Clear();

    /// Differs whenever a value or the content of one of the textures does.
    uint64_t Fingerprint() const;
};

/// A program of one or more passes with their render states and property defaults, compiled on first use.
class Shader final : public Resource {
public:
    /// By the name that its file declares, such as "Kuvo/Lit"; empty when there is none.
    static Shared<Shader> Find(std::string_view name);
};

inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kLastOpaqueQueue = 2500;
inline constexpr int kTransparentQueue = 3000;

/// A shader and values for its properties. A copy is independent. What is not set reads as the shader's default.
class Material final : public Resource, public Properties {
public:
    /// Throws when there is no shader of that name.
    explicit Material(std::string_view shaderName);

    const Shared<Shader>& GetShader() const;
    /// Properties of the same name keep their values.
    void SetShader(Shared<Shader> shader);

    /// Lower queues are drawn first. The shader's own, until one is set.
    int Queue() const;
    void SetQueue(int queue);

    /// Compiles the shader with `#define keyword` for this material.
    void SetKeyword(Name keyword, bool on);
};

}  // namespace platform
