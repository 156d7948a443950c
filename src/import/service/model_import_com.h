#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Imports the user's own models, motions and sounds.
class ModelImportCom final : public ComSingleton<ModelImportCom> {
public:
    /// The extension, without its dot, of the file that is imported or of the one that is kept.
    static std::string_view GetExtension(pb::ImportAssetType type, bool isImport);
};

}  // namespace Kuvo3
