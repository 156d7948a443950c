#pragma once

#include <span>
#include <vector>

#include "platform/base/name.h"
#include "platform/graphics/texture.h"
#include "platform/math/mat4.h"

namespace platform {

enum class PropertyType { Float, Int, Vector, Color, Vectors, Matrices, Texture };

/// One named value of a shader.
struct Property {
    Name name;
    PropertyType type = PropertyType::Float;
    Vec4 value;               ///< A vector or a colour as it was given; a number is in x.
    int integer = 0;          ///< A number, truncated.
    std::vector<Vec4> array;  ///< Vectors, or the columns of matrices.
    Shared<Texture> texture;
    uint64_t hash = 0;  ///< Of the type and the numbers.
};

/// Values for a shader's uniforms, by name, and keywords. Setting the value that is already there is no change.
class Properties {
public:
    Properties() = default;
    Properties(const Properties&) = default;
    Properties(Properties&&) = default;
    Properties& operator=(const Properties&) = default;
    Properties& operator=(Properties&&) = default;
    virtual ~Properties() = default;

    void SetFloat(Name name, float value);
    void SetInt(Name name, int value);
    void SetVector(Name name, Vec4 value);
    /// Kept as given, and made linear on its way to the shader.
    void SetColor(Name name, Color value);
    void SetMatrix(Name name, const Mat4& value) { SetMatrices(name, {&value, 1}); }
    void SetVectors(Name name, std::span<const Vec4> values);
    void SetMatrices(Name name, std::span<const Mat4> values);
    /// An empty texture is drawn as the shader's default.
    void SetTexture(Name name, Shared<Texture> value);

    /// Where the shader samples `texture`: at uv * scale + offset.
    void SetTextureScale(Name texture, Vec2 scale);
    void SetTextureOffset(Name texture, Vec2 offset);
    Vec2 GetTextureScale(Name texture) const;
    Vec2 GetTextureOffset(Name texture) const;

    /// For a material, these also see what its shader declares. What is absent reads as zero or empty.
    bool Has(Name name) const { return FindOrDefault(name) != nullptr; }
    float GetFloat(Name name) const { return GetVector(name).x; }
    int GetInt(Name name) const;
    Vec4 GetVector(Name name) const;
    Color GetColor(Name name) const { return ToColor(GetVector(name)); }
    Shared<Texture> GetTexture(Name name) const;

    /// The values that have been set, in the order in which they first were.
    std::span<const Property> All() const { return values_; }
    /// One of `All`, or null. Valid until the next change.
    const Property* Find(Name name) const {
        for (const Property& property : values_) {
            if (property.name == name) return &property;
        }
        return nullptr;
    }

    /// Has the shader compiled with `#define keyword 1`.
    void SetKeyword(Name keyword, bool on);
    bool HasKeyword(Name keyword) const;
    std::span<const Name> Keywords() const { return keywords_; }

    void Remove(Name name);
    void Clear();
    bool IsEmpty() const { return values_.empty() && keywords_.empty(); }

    /// Differs whenever a value, a keyword or the content of one of the textures does.
    virtual uint64_t Fingerprint() const;

protected:
    virtual const Property* FindOrDefault(Name name) const { return Find(name); }
    virtual void OnChanged() {}

private:
    Property& Slot(Name name);
    void SetNumbers(Name name, PropertyType type, Vec4 value, int integer, std::span<const Vec4> array = {});
    Vec4 Tiling(Name texture) const;

    std::vector<Property> values_;
    std::vector<Name> keywords_;
};

/// The vector property that holds a texture's scale and offset.
inline Name TilingOf(Name texture) { return texture.Text() + "Tiling"; }

}  // namespace platform
