#include "import/service/model_import_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

std::string_view ModelImportCom::GetExtension(pb::ImportAssetType, bool) {
    NotBuilt("ModelImportCom::GetExtension");
    return {};
}

}  // namespace Kuvo3
