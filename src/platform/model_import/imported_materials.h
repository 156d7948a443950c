#pragma once

#include "platform/graphics/material.h"
#include "platform/model_import/model_data.h"

namespace platform::ImportedMaterials {

/// The lit material of a part that its file gives none. Shared: copy it before changing it.
Shared<Material> Default();

/// A lit material with the file's base colour and picture and the light it gives off, cut out or blended as the file
/// says. VRM avatars get
/// theirs from here too. Main thread.
Shared<Material> Make(const ModelData::MaterialData& material, const std::vector<Shared<Texture2D>>& textures);

}  // namespace platform::ImportedMaterials
