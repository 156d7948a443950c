#pragma once

#include "platform/graphics/gl/context.h"
#include "platform/graphics/texture.h"

namespace platform::gl {

/// All that a texture unit is given.
struct TextureBinding {
    GLenum target = GL_TEXTURE_2D;
    GLuint texture = 0, sampler = 0;
    Vec2Int size{1, 1};
};

GLenum InternalFormat(PixelFormat format);

/// Uploads or resolves `texture` as needed for a sampler of that type, which may change any binding. When it is null,
/// or of a kind that the sampler cannot read, a flat one of colour `unset` stands in.
TextureBinding PrepareTexture(const Texture* texture, GLenum samplerType, Color unset);

}  // namespace platform::gl
