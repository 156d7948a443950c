/*
 * Keeps shader values in one list searched by name and keywords in another. The numeric setters
 * meet in SetNumbers, which hashes the new content and stops when the slot already holds the same
 * hash; textures are compared by pointer instead. A change ends in OnChanged, through which a
 * derived class learns of it. The getters read through the virtual FindOrDefault, so a derived
 * class can supply values that were not set here.
 */
#include "platform/graphics/properties.h"

#include "platform/base/hasher.h"

namespace platform {

// The reference holds only until another name is added, because emplace_back may move the
// elements.
Property& Properties::Slot(Name name) {
    const auto found = std::ranges::find(values_, name, &Property::name);
    return found != values_.end() ? *found : values_.emplace_back(Property{.name = name});
}

void Properties::SetNumbers(Name name, PropertyType type, Vec4 value, int integer, std::span<const Vec4> array) {
    // The type is hashed too: a float 1 and an int 1 both give {1, 0, 0, 0} and 1, yet are
    // different properties.
    const uint64_t hash = Hasher().Add(type, value, integer).AddBytes(array.data(), array.size_bytes()).Value();
    Property& property = Slot(name);
    if (property.hash == hash) return;
    property.type = type;
    property.value = value;
    property.integer = integer;
    property.array.assign(array.begin(), array.end());
    property.texture = nullptr;
    property.hash = hash;
    OnChanged();
}

void Properties::SetFloat(Name name, float value) {
    SetNumbers(name, PropertyType::Float, {value, 0, 0, 0}, ToInt(value));
}

void Properties::SetInt(Name name, int value) {
    SetNumbers(name, PropertyType::Int, {static_cast<float>(value), 0, 0, 0}, value);
}

void Properties::SetVector(Name name, Vec4 value) { SetNumbers(name, PropertyType::Vector, value, ToInt(value.x)); }

void Properties::SetColor(Name name, Color value) { SetNumbers(name, PropertyType::Color, value.RGBA(), 0); }

void Properties::SetVectors(Name name, std::span<const Vec4> values) {
    SetNumbers(name, PropertyType::Vectors, {}, 0, values);
}

void Properties::SetMatrices(Name name, std::span<const Mat4> values) {
    static_assert(sizeof(Mat4) == 4 * sizeof(Vec4));
    SetNumbers(name, PropertyType::Matrices, {}, 0, {reinterpret_cast<const Vec4*>(values.data()), 4 * values.size()});
}

void Properties::SetTexture(Name name, Shared<Texture> value) {
    Property& property = Slot(name);
    // The type is checked as well because a new slot is a Float with a null texture; without that,
    // setting an empty texture under a new name would not be recorded.
    if (property.type == PropertyType::Texture && property.texture == value) return;
    // Replacing the whole property also puts its hash back to 0, so a number set later under this
    // name is not compared with the one from before the texture.
    property = {.name = name, .type = PropertyType::Texture, .texture = std::move(value)};
    OnChanged();
}

Vec4 Properties::Tiling(Name texture) const {
    const Property* tiling = FindOrDefault(TilingOf(texture));
    return tiling ? tiling->value : Vec4{1, 1, 0, 0};
}

void Properties::SetTextureScale(Name texture, Vec2 scale) {
    // Scale and offset share one vector, so the other half is read first. With nothing set or
    // declared, a scale of (2, 2) stores {2, 2, 0, 0}.
    const Vec2 offset = GetTextureOffset(texture);
    SetVector(TilingOf(texture), {scale.x, scale.y, offset.x, offset.y});
}

void Properties::SetTextureOffset(Name texture, Vec2 offset) {
    const Vec2 scale = GetTextureScale(texture);
    SetVector(TilingOf(texture), {scale.x, scale.y, offset.x, offset.y});
}

Vec2 Properties::GetTextureScale(Name texture) const {
    const Vec4 tiling = Tiling(texture);
    return {tiling.x, tiling.y};
}

Vec2 Properties::GetTextureOffset(Name texture) const {
    const Vec4 tiling = Tiling(texture);
    return {tiling.z, tiling.w};
}

int Properties::GetInt(Name name) const {
    const Property* property = FindOrDefault(name);
    return property ? property->integer : 0;
}

Vec4 Properties::GetVector(Name name) const {
    const Property* property = FindOrDefault(name);
    return property ? property->value : Vec4{};
}

Shared<Texture> Properties::GetTexture(Name name) const {
    const Property* property = FindOrDefault(name);
    return property ? property->texture : nullptr;
}

void Properties::SetKeyword(Name keyword, bool on) {
    if (HasKeyword(keyword) == on) return;
    if (on) {
        keywords_.push_back(keyword);
    } else {
        std::erase(keywords_, keyword);
    }
    OnChanged();
}

bool Properties::HasKeyword(Name keyword) const { return std::ranges::find(keywords_, keyword) != keywords_.end(); }

void Properties::Remove(Name name) {
    if (std::erase_if(values_, [name](const Property& property) { return property.name == name; })) OnChanged();
}

void Properties::Clear() {
    if (IsEmpty()) return;
    values_.clear();
    keywords_.clear();
    OnChanged();
}

uint64_t Properties::Fingerprint() const {
    Hasher hasher;
    for (const Property& property : values_) {
        hasher.Add(property.name, property.hash);
        // A texture property's own hash stays 0, so what identifies its content and sampling is
        // added here.
        if (const Texture* texture = property.texture.get()) {
            hasher.Add(texture->Version(), texture->filter, texture->wrap);
        }
    }
    for (const Name keyword : keywords_) hasher.Add(keyword);
    return hasher.Value();
}

}  // namespace platform
