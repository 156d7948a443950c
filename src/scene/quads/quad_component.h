#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/base/bytes.h"
#include "platform/math/shapes.h"

namespace platform {
class Texture2D;
}

namespace Kuvo3 {

/// The size of the quad for a picture: a metre for 1000 pixels, and at most 3 m along the longer side, if it has one.
Vec3 QuadScaleFor(Vec2Int pixels);

/// Shows a quad's picture, on the mesh or on the screen image below it, and sizes the quad to match. It sits beside the
/// `ArchiveQuad`.
class QuadComponent final : public Component {
public:
    bool is3D = false;  ///< A plane in the scene, rather than a layer of the view.

    void Init3D(const std::string& path);
    /// Puts the quad above or below the render, at `rect` in the units of that layer.
    void Init2D(const std::string& path, bool isTop, const Rect& rect);
    bool Is3D() const { return is3D; }

    /// A missing file shows nothing, and leaves the size and the bytes as they are.
    void SetQuadTex(const std::string& path, bool onMesh);
    /// Does nothing without a texture.
    void SetQuadTex(const Shared<Texture2D>& texture, bool onMesh);
    /// Shows an encoded picture on the mesh. Throws when it is damaged.
    void SetQuadTexBytes(ByteView file);

    /// Shows nothing, but keeps the bytes.
    void RemoveTexture();
    /// Drops the bytes too.
    void ForgetTexture();

    /// The picture last set, as PNG; empty when there has been none.
    const Bytes& GetTextureBytes();

private:
    void Show(const Shared<Texture2D>& texture, bool onMesh);

    Shared<Texture2D> picture_;
    Bytes textureBytes;  // Encoded only when asked for: that takes far longer than showing the picture.
};

}  // namespace Kuvo3
