#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// One piece of clothing: an entry of a cloth package's "config.json".
struct ClothInfo {
    std::string id;
    std::string name;  ///< What its items in the package are called.
    std::string part;  ///< The place on the body that it takes.
    std::string path;
    std::optional<std::vector<std::string>> replace;  ///< Further parts that it leaves bare.
    std::string rendererName;                         ///< The body mesh that it is fitted to.
};

/// Lists the clothes that actors can wear.
class ClothChangingCom final : public ComSingleton<ClothChangingCom> {
public:
    /// The pieces in a package, which is loaded from `path` unless that is empty.
    std::vector<ClothInfo> GetClothInfosByID(const std::string& id, const std::string& path);
};

}  // namespace Kuvo3
