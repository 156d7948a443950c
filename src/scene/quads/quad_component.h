#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/base/bytes.h"
#include "platform/math/shapes.h"

namespace google::protobuf {
class Any;
}
namespace platform {
class Texture2D;
}

namespace Kuvo3 {

/// The size of the quad for a picture: a metre for 1000 pixels, and at most 3 m along the longer side, if it has one.
Vec3 QuadScaleFor(Vec2Int pixels);

/// Shows a quad's picture, on the mesh or on the screen image below it. A plane takes its shape from the picture; a
/// layer's picture fills the rectangle that it was placed in. It sits beside the `ArchiveQuad`.
class QuadComponent final : public Component {
public:
    bool is3D = false;  ///< A plane in the scene, rather than a layer of the view.
    bool isTop = true;  ///< Over the render rather than under it, once `ToTopLayer` has placed it.

    void Init3D(const std::string& path);
    /// Puts the quad above or below the render, covering `rect` (its lower left corner and size, in the units of that
    /// layer).
    void Init2D(const std::string& path, bool isTop, const Rect& rect);
    bool Is3D() const { return is3D; }

    // ---- A layer of the view

    /// Whether it shows its picture as a layer of the view: made as one, and not turned into a plane since.
    bool IsViewLayer() const;
    /// Moves it onto the layer over or under the render, to cover `rect` there, keeping its picture.
    void PlaceInLayer(bool isTop, const Rect& rect);
    /// Whether it lies on the layer over the render. `isTop` may say otherwise: it follows only `ToTopLayer`.
    bool IsOverRender() const;
    /// Its rectangle in its layer.
    Rect LayerRect() const;

    /// A missing file shows nothing, and leaves the size and the bytes as they are.
    void SetQuadTex(const std::string& path, bool onMesh);
    /// Does nothing without a texture.
    void SetQuadTex(const Shared<Texture2D>& texture, bool onMesh);
    /// Shows an encoded picture, on the mesh or else on the layer's image. Throws when it is damaged.
    void SetQuadTexBytes(ByteView file, bool onMesh = true);

    /// Shows nothing, but keeps the bytes.
    void RemoveTexture();
    /// Drops the bytes too.
    void ForgetTexture();

    /// The picture last set, as PNG; empty when there has been none.
    const Bytes& GetTextureBytes();

    // ---- Turning a quad into another kind. A 3D quad becomes a 2D one, or the reverse, on a new object that keeps
    // the entity index; this component then belongs to an object on its way out.

    /// Acts on a packed `ModifyQuad` for this quad that is not a request for a new one: a new picture, a move between
    /// the layers and the scene, or else a report of its place.
    void Modify(const google::protobuf::Any& message);
    /// Makes it a layer of the view, over or under the render.
    void ToTopLayer(bool isTop);
    /// Makes it a plane in the scene that covers what it covered on the screen, just before or just short of the far
    /// end of the view.
    void To3D(bool isTop);
    /// Tells the host how large the quad is: on the screen for a 3D quad, in its layer for a 2D one.
    void ToModifyTex();
    /// Where a 3D quad's mesh appears in the main camera's view, in pixels.
    Rect ScreenRect() const;

private:
    int EntityId() const;
    void Report(int index, bool withSize);
    void Show(const Shared<Texture2D>& texture, bool onMesh);
    /// The quad takes the size of the picture as its file states it, which a texture shrunk to fit may not keep.
    void SetQuadTex(const Shared<Texture2D>& texture, bool onMesh, Vec2Int pixels);

    Shared<Texture2D> picture_;
    Bytes textureBytes;  // Encoded only when asked for: that takes far longer than showing the picture.
};

}  // namespace Kuvo3
