#include "core/not_built.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {

std::optional<pb::DIYPreposing> AssetsCom::AddPreposing(const std::string&, const std::string&) {
    NotBuilt("AssetsCom::AddPreposing");
    return {};
}

}  // namespace Kuvo3
