#pragma once

#include "platform/assets/package_types.h"
#include "platform/graphics/material.h"

// Textures and materials as packages keep them. Nothing is lost on the way.

namespace platform {

StoredResource SaveTexture(Texture2D& texture);
Shared<Texture2D> LoadTexture(StoredResource stored);

StoredResource SaveCubemap(Cubemap& cubemap);
Shared<Cubemap> LoadCubemap(StoredResource stored);

/// The shader is kept by name, so both throw for one that `Shader::Find` does not know.
StoredResource SaveMaterial(Material& material);
Shared<Material> LoadMaterial(StoredResource stored);

}  // namespace platform
