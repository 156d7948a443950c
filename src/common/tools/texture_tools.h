#pragma once

#include "core/prelude.h"
#include "platform/graphics/texture.h"

/// Resizes textures in memory.
namespace KuvoLab::TextureTools {

/// Resizes in place, on all processors, and returns when it is done. A failure is logged and changes nothing.
void ThreadedScale(Texture2D& tex, int newWidth, int newHeight, bool useBilinear);
inline void Point(Texture2D& tex, int newWidth, int newHeight) { ThreadedScale(tex, newWidth, newHeight, false); }
inline void Bilinear(Texture2D& tex, int newWidth, int newHeight) { ThreadedScale(tex, newWidth, newHeight, true); }

/// A bilinear copy in the same format, at the size truncated to whole pixels.
Shared<Texture2D> ScaleTexture(const Texture2D& source, float targetWidth, float targetHeight);

constexpr Color ColorLerpUnclamped(Color c1, Color c2, float value) {
    return ToColor(LerpUnclamped(c1.RGBA(), c2.RGBA(), value));
}

/// The height of an upright 9 by 16 picture.
constexpr int Get16t9Height(int width) { return ToInt(width * 16.0 / 9); }

}  // namespace KuvoLab::TextureTools
