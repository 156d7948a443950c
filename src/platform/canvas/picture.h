#pragma once

#include "platform/canvas/graphic.h"

namespace platform {

/// A graphic that stretches a texture, tinted, over its rectangle; without one it is a patch of its colour.
class Picture : public Graphic {
public:
    /// Curves the corners, by at most half the shorter side.
    float cornerRadius = 0;

    /// Gives the rectangle one unit for each pixel shown, drawing its anchors together. Nothing without a texture.
    void SetNativeSize();

    std::optional<float> PreferredSize(int axis) const override;
    void Describe(Fields& fields) override;

protected:
    /// The part of the texture that is shown, in texture coordinates.
    virtual Rect Region() const = 0;

    void BuildMesh(GraphicMesh& mesh) override;
    void AddShape(Hasher& shape) const override;

private:
    std::optional<Vec2> NativeSize() const;
};

/// Shows any texture: a decoded picture, or a render target as it changes.
class RawImage : public Picture {
public:
    Shared<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    Shared<Texture> MainTexture() const override { return texture; }
    void Describe(Fields& fields) override;

private:
    Rect Region() const override { return uvRect; }
};

/// A piece of interface art: a texture, or a part of one.
class Sprite final : public Resource {
public:
    explicit Sprite(Shared<Texture> texture = nullptr, const Rect& uvRect = {0, 0, 1, 1})
        : texture(std::move(texture)), uvRect(uvRect) {}

    Shared<Texture> texture;
    Rect uvRect;

    void Describe(Fields& fields);
};

/// The usual background or icon.
class SpriteImage : public Picture {
public:
    Shared<Sprite> sprite;

    Shared<Texture> MainTexture() const override { return sprite ? sprite->texture : nullptr; }
    void Describe(Fields& fields) override;

private:
    Rect Region() const override { return sprite ? sprite->uvRect : Rect{0, 0, 1, 1}; }
};

}  // namespace platform
